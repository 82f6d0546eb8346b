/*
 * Keeps one rolled list of daily rewards in memory and tops it up from the configuration. The
 * first access through `instance()` reads the file and rolls the missing days for the
 * finished-cycle count of the current progress, so even a plain count or lookup can roll and mark
 * a write. Refreshing only appends: stored days are not rolled again, and a save is asked for only
 * when a day was added.
 */
#include "progress/storage/DailyRewardsStorage.h"

#include <stdexcept>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "platform/Log.h"
#include "progress/Progress.h"
#include "progress/storage/RewardStorageFile.h"

namespace Ravik
{

std::shared_ptr<DailyRewardsStorage>& DailyRewardsStorage::Held()
{
    static std::shared_ptr<DailyRewardsStorage> held;
    return held;
}

DailyRewardsStorage& DailyRewardsStorage::instance()
{
    auto& held = Held();
    if (!held)
    {
        held = Load();
        auto document = Progress::Current();
        held->Refresh(document ? document->dailyRewards()._RoundsFinished() : 0);
    }
    return *held;
}

std::string DailyRewardsStorage::FilePath()
{
    return RewardStorageFile::FullPath(FileName);
}

std::shared_ptr<DailyRewardsStorage> DailyRewardsStorage::Load()
{
    return RewardStorageFile::Load<DailyRewardsStorage>(FileName);
}

void DailyRewardsStorage::Save() const
{
    RewardStorageFile::SaveLater(FileName, Held());
}

void DailyRewardsStorage::ClearStorage()
{
    Held().reset();
    RewardStorageFile::Delete(FileName);
}

int32_t DailyRewardsStorage::RewardsCount()
{
    return static_cast<int32_t>(instance().rewards.size());
}

const std::vector<DailyRewardsStorage::ItemPtr>& DailyRewardsStorage::GetRewards(int32_t index)
{
    const auto& rewards = instance().rewards;
    // The negative check comes first because the cast to `size_t` would turn -1 into a huge index.
    // The reference returned points into the live list, so it must not be kept across a refresh,
    // which may move the days, or a clear.
    if (index < 0 || size_t(index) >= rewards.size())
        throw std::out_of_range("DailyRewardsStorage.GetRewards(" + std::to_string(index) + ")");
    return rewards[size_t(index)];
}

void DailyRewardsStorage::RefreshAndSave()
{
    auto document = Progress::Current();
    instance().Refresh(document ? document->dailyRewards()._RoundsFinished() : 0);
}

void DailyRewardsStorage::RefreshAndSave(int32_t roundsFinished)
{
    auto& held = Held();
    // Loads directly instead of through `instance()`, which would first roll days for the progress
    // document's own count rather than for `roundsFinished`.
    if (!held) held = Load();
    held->Refresh(roundsFinished);
}

const DailyRewardsConfiguration::DailyRewards* DailyRewardsStorage::Cycle(int32_t roundsFinished)
{
    auto configuration = RootSettings::Configuration();
    const auto* daily = configuration ? configuration->general.dailyRewardsConfiguration.get() : nullptr;
    // Content without cycles was reported when it was read.
    if (!daily || daily->dailyRewards.empty()) return nullptr;
    return daily->GetDailyRewardsByCycles(roundsFinished);
}

bool DailyRewardsStorage::Refresh(int32_t roundsFinished)
{
    const auto* cycle = Cycle(roundsFinished);
    auto configuration = RootSettings::Configuration();
    if (!cycle || !configuration) return false;
    bool appended = false;
    while (rewards.size() < cycle->days.size())
    {
        // The list has no gaps, so its size is the index of the next day: with 3 days stored and a
        // cycle of 7, the loop rolls days 3 to 6.
        const auto& day = cycle->days[rewards.size()];
        std::vector<ItemPtr> items;
        bool dropped = true;
        for (const auto& ref : day.rewards)
        {
            auto table = ref.Get();
            // Only a null reference takes the cycle's default table. One that is set but does not
            // resolve leaves `table` null and fails the whole day.
            if (!table && ref.IsNull()) table = cycle->defaultEntity.Get();
            std::shared_ptr<ProgressItems::Item> item;
            if (table) item = table->Evaluate(*configuration, 0, 0, 1);
            if (!item)
            {
                dropped = false;
                break;
            }
            item->SetId({});
            items.push_back(item);
        }
        if (!dropped)
        {
            // The day (and the ones after it) is rolled again on a later
            // refresh; the days before it stay as rolled.
            Engine::Log::Error(NullItemText);
            break;
        }
        rewards.push_back(std::move(items));
        appended = true;
    }
    // Also reached after a failed day, so the days rolled before it are still written.
    if (appended) Save();
    return appended;
}

} // namespace Ravik
