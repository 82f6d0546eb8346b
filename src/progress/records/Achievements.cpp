/*
 * Counts player actions into achievement experience and pays it out in levels, whose points in
 * turn open chests. AddProgress raises the experience, IsDone tests it against the current level,
 * and ClaimAchievementLevel takes the required amount off, steps the level and adds to
 * chestPoints. Claiming a chest does not reduce chestPoints; it raises chestPointsClaimed to that
 * chest's count. Both claims grant the item before they change the record and save afterwards,
 * while AddProgress leaves saving to its caller.
 */
#include "progress/records/Achievements.h"

#include <limits>

#include "config/AchievementsConfiguration.h"
#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "foundation/services/Analytics.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

const AchievementsConfiguration* Achievements::Configuration()
{
    auto configuration = RootSettings::Configuration();
    return configuration ? configuration->general.achievementsConfiguration.get() : nullptr;
}

const AchievementInfo* Achievements::Find(const AchievementsConfiguration* configuration, std::string_view id)
{
    if (!configuration) return nullptr;
    for (const auto& achievement : configuration->achievements)
        if (achievement.id == id) return &achievement;
    return nullptr;
}

// A true answer guarantees an entry, a configured achievement and a valid level index.
// ClaimAchievementLevel relies on this when it uses at(), Find and the index without checks of its
// own.
bool Achievements::IsDone(std::string_view id, bool log, bool logNoProgress) const
{
    const auto entry = achievements.find(std::string(id));
    if (entry == achievements.end())
    {
        if (log && logNoProgress) Engine::Log::Error(Engine::Format(NoProgressText, id));
        return false;
    }
    const AchievementInfo* info = Find(Configuration(), id);
    if (!info)
    {
        if (log) Engine::Log::Error(Engine::Format(NotFoundText, id));
        return false;
    }
    const AchievementProgress& progress = entry->second;
    const int32_t levels = static_cast<int32_t>(info->levels.size());
    // After the last level is claimed the index equals the level count, so a finished achievement
    // also ends here: with 3 levels, index 3 answers false.
    if (progress.levelIndex >= levels || progress.levelIndex < 0)
    {
        if (log) Engine::Log::Error(Engine::Format(NoSuchLevelText, id, progress.levelIndex, levels));
        return false;
    }
    const int32_t required = info->levels[size_t(progress.levelIndex)].experience;
    if (progress.experience < required)
    {
        if (log)
            Engine::Log::Error(
                Engine::Format(LevelNotReachedText, id, progress.levelIndex, progress.experience, required));
        return false;
    }
    return true;
}

int32_t Achievements::ClaimableChest(const AchievementsConfiguration* configuration) const
{
    if (!configuration) return -1;
    for (size_t i = 0; i < configuration->chestLevels.size(); ++i)
    {
        const int32_t count = configuration->chestLevels[i].count;
        // The first match in list order wins, so the counts need to ascend. With counts 10, 20 and
        // 30, 25 points and 10 claimed, the answer is index 1. Taking a larger count first would
        // lift chestPointsClaimed past the smaller ones and make them unclaimable.
        if (chestPoints >= count && chestPointsClaimed < count) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Achievements::ChestExperience()
{
    return Progress::instance().achievements().chestPoints;
}

int32_t Achievements::NextChestExperience()
{
    const Achievements& self = Progress::instance().achievements();
    const AchievementsConfiguration* configuration = Configuration();
    const AchievementChestInfo* next = nullptr;
    if (configuration)
        for (const auto& chest : configuration->chestLevels)
        {
            const int64_t difference = int64_t(chest.count) - self.chestPointsClaimed;
            // Keeps the smallest count above chestPointsClaimed, whatever the list order.
            // chestPoints plays no part: with 10 claimed, the chest at 20 is the next one even
            // when its points are already collected.
            if (difference > 0 && (!next || difference < int64_t(next->count) - self.chestPointsClaimed))
                next = &chest;
        }
    if (!next)
    {
        Engine::Log::Error(NoNextChestText);
        return 0;
    }
    return next->count;
}

bool Achievements::HasUnclaimedChests()
{
    return Progress::instance().achievements().ClaimableChest(Configuration()) >= 0;
}

bool Achievements::HasUnclaimedAchievements()
{
    const Achievements& self = Progress::instance().achievements();
    const AchievementsConfiguration* configuration = Configuration();
    if (!configuration) return false;
    // Logging is off because unfinished achievements are the normal case in this scan.
    for (const auto& achievement : configuration->achievements)
        if (self.IsDone(achievement.id, false, false)) return true;
    return false;
}

bool Achievements::GetAchievementProgress(std::string_view id, int32_t& levelIndex, int32_t& exp)
{
    const Achievements& self = Progress::instance().achievements();
    const auto entry = self.achievements.find(std::string(id));
    if (entry == self.achievements.end())
    {
        // The outputs are written on this path too, so a false answer leaves zeros and not the
        // caller's old values.
        levelIndex = 0;
        exp = 0;
        return false;
    }
    levelIndex = entry->second.levelIndex;
    exp = entry->second.experience;
    return true;
}

bool Achievements::ClaimAchievementLevel(std::string_view id, std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    Progress& progress = Progress::instance();
    // An achievement without progress is refused silently; the other refusals are logged.
    if (!progress.achievements().IsDone(id, true, false)) return false;
    const std::string key(id);
    const int32_t levelIndex = progress.achievements().achievements.at(key).levelIndex;
    const AchievementInfo::Level& level = Find(Configuration(), id)->levels[size_t(levelIndex)];
    const int32_t required = level.experience;
    const int32_t points = level.rewardPoints;
    auto configuration = RootSettings::Configuration();
    ItemPtr item;
    if (const auto& table = level.dropEntity.Get(); table && configuration)
        item = table->Evaluate(*configuration, 0, 0, 1);
    // Without a drop the claim ends before anything has changed, so the level stays claimable.
    if (!item)
    {
        Engine::Log::Error(Engine::Format(DroppedNothingText, id, levelIndex));
        return false;
    }
    // Granted first: a refused grant leaves the level to claim again. The grant
    // may count actions into this record, so the entry is looked up after it.
    if (!progress.AddItems(nullptr, {item})) return false;
    Achievements& self = progress.achievements();
    AchievementProgress& entry = self.achievements.at(key);
    entry.levelIndex += 1;
    // Subtracting, not resetting, carries over the surplus and whatever the grant added: 130 with
    // 100 required leaves 30 for the next level. One call claims one level, even if the rest would
    // pay for another.
    entry.experience -= required;
    self.chestPoints += points;
    rewards.push_back(item);
    // The index is already raised, so claiming the first level reports 1.
    Analytics::AchievementComplete(id, entry.levelIndex);
    progress.Save();
    return true;
}

bool Achievements::ClaimChest(std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    Progress& progress = Progress::instance();
    const AchievementsConfiguration* achievementsConfiguration = Configuration();
    const int32_t index = progress.achievements().ClaimableChest(achievementsConfiguration);
    if (index < 0) return false;
    const AchievementChestInfo& chest = achievementsConfiguration->chestLevels[size_t(index)];
    auto configuration = RootSettings::Configuration();
    ItemPtr item;
    if (const auto& table = chest.dropEntity.Get(); table && configuration)
        item = table->Evaluate(*configuration, 0, 0, 1);
    if (!item)
    {
        Engine::Log::Error(ChestDroppedNothingText);
        return false;
    }
    if (!progress.AddItems(nullptr, {item})) return false;
    // Stores this chest's own count and not chestPoints, so no reached chest is skipped: with 35
    // points and chests at 10, 20 and 30, three calls hand out one each.
    progress.achievements().chestPointsClaimed = chest.count;
    rewards.push_back(item);
    progress.Save();
    return true;
}

bool Achievements::AddProgress(PlayerTaskType type, int32_t count)
{
    if (type == PlayerTaskType::None)
    {
        Engine::Log::Error(Engine::Format(AddBadTypeText, type, count));
        return false;
    }
    // A positive count is also what keeps the subtraction in the cap below from overflowing.
    if (count <= 0)
    {
        Engine::Log::Error(Engine::Format(AddNegativeText, type, count));
        return false;
    }
    const AchievementsConfiguration* configuration = Configuration();
    if (!configuration) return false;
    for (const auto& achievement : configuration->achievements)
    {
        if (achievement.taskType != type) continue;
        // Creates the entry on the first progress. The first configured achievement of this type
        // takes the whole count, and the search ends with it.
        AchievementProgress& entry = achievements[achievement.id];
        // Experience has no cap of its own; it stops at the largest count.
        constexpr int32_t most = std::numeric_limits<int32_t>::max();
        // Compares before adding, since the sum itself could overflow: 2,147,483,640 plus 10 is
        // over the limit and stores 2,147,483,647.
        entry.experience = entry.experience > most - count ? most : entry.experience + count;
        return true;
    }
    return false;
}

} // namespace Ravik::ProgressRecords
