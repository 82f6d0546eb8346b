/*
 * Records which monsters were discovered and pays a gem reward for a monster after checking its
 * claimed flag. The static calls work on the current progress document and reach their flags
 * through Entry, except HasUnclaimedRewards, which walks the existing entries. Amounts and the
 * list of monsters come from the bestiary configuration, and a claim sets its flag after the grant
 * succeeds.
 */
#include "progress/records/Monsters.h"

#include "config/Configuration.h"
#include "config/Monster.h"
#include "config/RootSettings.h"
#include "config/levels/BestiaryConfiguration.h"
#include "config/levels/StaticConfiguration.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

// Null when any link of the chain is missing; callers check for it.
const BestiaryConfiguration* Monsters::Bestiary()
{
    auto configuration = RootSettings::Configuration();
    const auto& statics = configuration ? configuration->general.staticConfiguration : nullptr;
    return statics ? statics->bestiary.get() : nullptr;
}

std::shared_ptr<Data::Monster> Monsters::LoadMonster(std::string_view mid)
{
    return Kelvo::ResourceManager::Load<Data::Monster>(mid, Kelvo::ResourceType::Monster);
}

Monsters::MonsterInfo& Monsters::Entry(std::string_view mid)
{
    // Indexing inserts a default entry for an unknown id, so even the read-only queries can grow
    // the dictionary.
    return monsters[std::string(mid)];
}

bool Monsters::HasUnclaimedRewards()
{
    const Monsters& self = Progress::instance().monsters();
    const BestiaryConfiguration* bestiary = Bestiary();
    if (!bestiary) return false;
    // The HasMonster test skips recorded monsters that the bestiary does not list.
    for (const auto& [id, info] : self.monsters)
        if (info.discovered && !info.rewardClaimed && bestiary->HasMonster(id)) return true;
    return false;
}

bool Monsters::IsMonsterDiscovered(std::string_view mid)
{
    return Progress::instance().monsters().Entry(mid).discovered;
}

void Monsters::SetMonsterDiscovered(std::string_view mid)
{
    Progress& progress = Progress::instance();
    MonsterInfo& info = progress.monsters().Entry(mid);
    if (info.discovered) return;
    info.discovered = true;
    progress.Save();
}

bool Monsters::IsMonsterRewardClaimed(std::string_view mid)
{
    return Progress::instance().monsters().Entry(mid).rewardClaimed;
}

bool Monsters::ClaimRewardForMonster(std::string_view mid, std::vector<ItemPtr>& rewards)
{
    // Cleared up front, so a refused claim leaves the caller an empty list and not old items.
    rewards.clear();
    Progress& progress = Progress::instance();
    if (progress.monsters().Entry(mid).rewardClaimed)
    {
        Engine::Log::Message(Engine::Format(AlreadyClaimedText, mid));
        return false;
    }
    const BestiaryConfiguration* bestiary = Bestiary();
    // A missing bestiary becomes -1 and so shares the refusal below with a reward of zero or less.
    // LoadMonster is passed so that the bestiary can fetch the definition by id.
    const int32_t gems = bestiary ? bestiary->GetBestiaryMonsterRewardGemsCount(mid, LoadMonster) : -1;
    if (gems <= 0)
    {
        Engine::Log::Error(Engine::Format(NotFoundText, mid));
        return false;
    }
    std::vector<ItemPtr> granted{Progress::Items::GenerateGemItem(gems)};
    if (!granted.front() || !progress.AddItems(nullptr, granted))
    {
        Engine::Log::Error(AddFailedText);
        return false;
    }
    // The grant may have added entries: look the monster up again.
    progress.monsters().Entry(mid).rewardClaimed = true;
    rewards = granted;
    progress.Save();
    return true;
}

void Monsters::UnlockAllMonsters()
{
    const BestiaryConfiguration* bestiary = Bestiary();
    if (!bestiary) return;
    for (const auto& chapter : bestiary->chapters)
    {
        // SetMonsterDiscovered saves for each newly discovered monster, so repeating the unlock
        // saves nothing more.
        if (const auto& boss = chapter.boss.Get()) SetMonsterDiscovered(boss->id);
        for (const auto& ref : chapter.monsters)
            if (const auto& monster = ref.Get()) SetMonsterDiscovered(monster->id);
    }
}

// Changes memory alone; the caller has to save. The discovered flags stay, so listed monsters
// already met count as unclaimed again.
void Monsters::resetRewardsClaimed()
{
    for (auto& [id, info] : monsters) info.rewardClaimed = false;
}

} // namespace Ravik::ProgressRecords
