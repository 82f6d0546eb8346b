#pragma once
// The achievements' record of the save document (key "achievements"): the
// chest points earned, the `count` of the last achievement chest claimed, and
// per achievement that has received progress its next level to claim ("lvl")
// and its experience towards it ("exp"), surplus of earlier claims included.
//
// Achievements count the same player actions as the daily tasks, for the whole
// game: only the first configured achievement of a task type counts it, and
// its experience grows without limit. A level claim rolls the level's reward,
// grants it, then moves one level up keeping the surplus and earns the level's
// chest points; the chests are claimed one at a time, the first claimable in
// list order. A claim changes the record only once its reward was granted.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/enums/PlayerTaskType.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Ravik
{
class AchievementInfo;
class AchievementsConfiguration;
} // namespace Ravik

namespace Ravik::ProgressRecords
{

class Achievements
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* NoProgressText =
        "Achievement with id[{0}] has NO progress or no such achievement!";
    static constexpr const char* NotFoundText = "Achievement with id[{0}] was NOT found!";
    static constexpr const char* NoSuchLevelText = "Achievement with id[{0}] does NOT have {1} levels, only [{2}]!";
    static constexpr const char* LevelNotReachedText = "Achievement with id[{0}] level {1} NOT reached[{2}/{3}]!";
    static constexpr const char* DroppedNothingText = "Achievement with id[{0}] at level[{1}] dropped nothing!";
    static constexpr const char* ChestDroppedNothingText = "Achievements.claimChest no item was dropped!";
    static constexpr const char* NoNextChestText = "Progress.Achievements.NextChestExperience NO item found!";
    static constexpr const char* AddBadTypeText = "Achievements.AddTaskProgress({0}, {1}) type is bad!";
    static constexpr const char* AddNegativeText = "Achievements.AddTaskProgress({0}, {1}) the value is negative!";

    class AchievementProgress
    {
      public:
        // Index of the next level to claim: the number of levels claimed.
        int32_t levelIndex = 0;
        // Experience towards that level.
        int32_t experience = 0;

        KELVO_RECORD(AchievementProgress, KELVO_FIELD(levelIndex, KeyName("lvl")),
                     KELVO_FIELD(experience, KeyName("exp"), NonNegative()))
    };

    // --- Static values and operations on the current document ---
    static int32_t ChestExperience();
    // The `count` of the nearest chest above the last one claimed (the first
    // in list order on a tie); 0 (logged) when none is left.
    static int32_t NextChestExperience();
    static bool HasUnclaimedChests();
    // Some configured achievement, displayable or not, has a level to claim.
    static bool HasUnclaimedAchievements();
    static bool HasUnclaimedAny() { return HasUnclaimedChests() || HasUnclaimedAchievements(); }
    // False with 0 and 0 for an achievement without progress.
    static bool GetAchievementProgress(std::string_view id, int32_t& levelIndex, int32_t& exp);
    // Claims the next level of `id` once its experience is reached: rolls and
    // grants its reward, moves one level up, earns its chest points, sends
    // the analytics event and saves. False (logged), nothing changed, when the
    // level is not reached, does not exist or drops nothing.
    static bool ClaimAchievementLevel(std::string_view id, std::vector<ItemPtr>& rewards);
    // Claims the first claimable chest in list order and saves; false,
    // nothing changed, when none is claimable (silently) or it drops nothing.
    static bool ClaimChest(std::vector<ItemPtr>& rewards);

    // Counts an action for the first achievement of `type`; false for None,
    // a count below 1 (both logged) or a type no achievement counts.
    bool AddProgress(PlayerTaskType type, int32_t count);

    int32_t ChestPoints() const { return chestPoints; }
    int32_t ChestPointsClaimed() const { return chestPointsClaimed; }
    const Kelvo::JSON::Dictionary<std::string, AchievementProgress>& Entries() const { return achievements; }

  private:
    static const AchievementsConfiguration* Configuration();
    static const AchievementInfo* Find(const AchievementsConfiguration* configuration, std::string_view id);
    // The next level of `id` can be claimed; `log` reports why not (an
    // achievement without progress only when `logNoProgress`).
    bool IsDone(std::string_view id, bool log, bool logNoProgress) const;
    // The index of the first claimable chest, or -1.
    int32_t ClaimableChest(const AchievementsConfiguration* configuration) const;

    int32_t chestPoints = 0;
    int32_t chestPointsClaimed = 0;
    Kelvo::JSON::Dictionary<std::string, AchievementProgress> achievements;

    KELVO_RECORD(Achievements, KELVO_FIELD(chestPoints, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(chestPointsClaimed, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(achievements, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
