/*
 * Holds the AFK chest's pending rewards in one shared object, loaded from its file on first use
 * and brought up to date from the chest's progress. A refresh keeps one gold entry equal to the
 * accumulated gold and rolls item drops for each round reached since the last one. The static
 * functions go through instance(), so the first of them to run triggers the load and a refresh.
 */
#include "progress/storage/AFKChestRewardsStorage.h"

#include <stdexcept>

#include "config/AFKChestSettings.h"
#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/RootSettings.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"
#include "progress/storage/RewardStorageFile.h"

namespace Ravik
{

std::shared_ptr<AFKChestRewardsStorage>& AFKChestRewardsStorage::Held()
{
    static std::shared_ptr<AFKChestRewardsStorage> held;
    return held;
}

AFKChestRewardsStorage& AFKChestRewardsStorage::instance()
{
    auto& held = Held();
    if (!held)
    {
        // The object must be held before it is refreshed, because Refresh may call Save, and Save
        // passes on whatever Held() contains.
        held = Load();
        held->Refresh(false);
    }
    return *held;
}

std::string AFKChestRewardsStorage::FilePath()
{
    return RewardStorageFile::FullPath(FileName);
}

std::shared_ptr<AFKChestRewardsStorage> AFKChestRewardsStorage::Load()
{
    return RewardStorageFile::Load<AFKChestRewardsStorage>(FileName);
}

void AFKChestRewardsStorage::Save() const
{
    RewardStorageFile::SaveLater(FileName, Held());
}

void AFKChestRewardsStorage::ClearStorage()
{
    // Dropping the object makes the next instance() call load again. References handed out earlier
    // must not be used after this.
    Held().reset();
    RewardStorageFile::Delete(FileName);
}

int32_t AFKChestRewardsStorage::RewardsCount()
{
    return static_cast<int32_t>(instance().rewards.size());
}

int32_t AFKChestRewardsStorage::LastRound()
{
    return instance().lastRound;
}

AFKChestRewardsStorage::ItemPtr AFKChestRewardsStorage::GetReward(int32_t index)
{
    const auto& rewards = instance().rewards;
    if (index < 0 || size_t(index) >= rewards.size())
        throw std::out_of_range("AFKChestRewardsStorage.GetReward(" + std::to_string(index) + ")");
    return rewards[size_t(index)];
}

// This is the live list, not a copy. Changes made through it alter the held rewards, and saving
// them is up to the caller.
std::vector<AFKChestRewardsStorage::ItemPtr>& AFKChestRewardsStorage::LoadRewardsFromStorage()
{
    return instance().rewards;
}

bool AFKChestRewardsStorage::RefreshAndSave(bool force)
{
    return instance().Refresh(force);
}

bool AFKChestRewardsStorage::Refresh(bool force)
{
    Progress& progress = Progress::instance();
    const auto& chest = progress.afkRewards();
    bool changed = false;
    // Unless forced, gold is updated only when the time left is a multiple of 60: 120 and 0 pass,
    // 119 does not.
    if (force || chest._TimeLeftToFull() % 60 == 0)
    {
        const int32_t gold = chest._GoldAccumulated();
        ItemPtr goldItem;
        for (const auto& item : rewards)
            if (item)
                if (auto source = Progress::Items::Source(*item); source && source->type == Data::ItemType::Gold)
                {
                    goldItem = item;
                    break;
                }
        if (!goldItem)
        {
            if (auto generated = Progress::Items::GenerateGoldItem(gold))
            {
                generated->SetId({});
                rewards.push_back(generated);
                changed = true;
            }
        }
        else if (goldItem->Count() != gold)
        {
            goldItem->SetCount(gold);
            changed = true;
        }
    }
    const int32_t reached = chest._RoundsReached();
    // A lower count also enters here. If it falls from 5 to 0, the loop rolls nothing, but
    // lastRound becomes 0 and later rounds count again.
    if (reached != lastRound)
    {
        auto configuration = RootSettings::Configuration();
        const auto* settings = configuration ? configuration->general.afkChestSettings.get() : nullptr;
        const int32_t level = chest._Level();
        if (configuration && settings && level >= 1 && level <= settings->MaxLevel())
        {
            // Levels count from 1, so level 1 reads entry 0.
            const auto& info = settings->levels[size_t(level - 1)];
            // Going from round 2 to 4 handles rounds 3 and 4; a drop with 3 rolls per round is
            // then evaluated 6 times.
            for (int32_t round = lastRound + 1; round <= reached; ++round)
                for (const auto& drop : info.dropEntities)
                    if (const auto& table = drop.dropEntity.Get())
                        for (int32_t roll = 0; roll < drop.rounds; ++roll)
                            if (auto item = table->Evaluate(*configuration, 0, 0, 1))
                            {
                                item->SetId({});
                                rewards.push_back(item);
                            }
            // One pass merges each drop into the first equal stackable entry,
            // as stacking them one by one would.
            ProgressUtils::Stack(rewards);
        }
        // The round moves on even when no settings matched, so those rounds are not rolled later.
        // This save also covers a gold change made above.
        lastRound = reached;
        Save();
        return true;
    }
    if (changed) Save();
    return changed;
}

} // namespace Ravik
