#pragma once
// The AFK chest's record of the save document (key "afkChestRewards"): the
// chest's level, the drop rounds collected towards the next level and the start
// of the current fill. From that start the chest fills for fillDuration
// seconds; gold accrues per whole minute at the level's rate and the fill is
// divided into dropRounds drop rounds. Every value is computed from the stored
// start and the network UTC clock; until the feature's unlocking level is first
// completed the start is the earliest date and the chest reads full.
//
// A stored level outside the configured levels is read as the nearest one
// (with an error in the log). The claim hands out what the chest holds now (a
// forced refresh of the rewards storage), and only a granted claim restarts the
// fill and advances the level. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Ravik
{
class AFKChestSettings;
}

namespace Ravik::ProgressRecords
{

class AFKRewards
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* LevelOutOfRangeText =
        "AFKRewards: the stored level {0} is outside 1 to {1}; level {2} is used";

    // --- Static values and operations on the current document ---
    static int32_t Level();
    static bool IsMaxLevel();
    // clamp(levelRounds / the level's totalDropRoundsForLevelUp, 0, 1).
    static float LevelProgress();
    // Whole seconds of the fill so far, at most fillDuration.
    static int32_t Time();
    static int32_t TimeLeftToFull();
    static float FillProgress();
    static int32_t RoundsReached();
    static int32_t GoldAccumulated();
    // More than openCooldown seconds since the fill started.
    static bool CanBeOpened();
    // goldPerMinute of the current level; 0 without configured levels.
    static int32_t CurrentGoldPerMinute();
    static float CalculateGoldForTimeAsFloat(float seconds);
    // (seconds x gold per minute) div 60.
    static int32_t CalculateGoldForTime(int32_t seconds);
    // Hands out the accumulated rewards, restarts the fill and adds the
    // reached rounds to the level progress; false when nothing is reached or
    // the grant is refused (then nothing changes).
    static bool ClaimRewards(std::vector<ItemPtr>& rewards);
    // The rewarded video's bundle; the fill is not touched.
    static bool ExtraRewards(std::vector<ItemPtr>& rewards);
    // Moves the fill start back by adsRewardsTimeSeconds.
    static bool Boost();

    // While the fill start is still unset (year 1) and this is the current
    // document's record, starts the fill at the completion date of the level
    // whose quest unlocks the feature AFKRewards; nothing without such a rule
    // or level.
    void TryRefreshOpenDate();
    // The same with that date given.
    void RefreshOpenDate(Engine::DateTime unlockLevelCompleted);

    bool refresh() { return false; }

    // Instance values (the static ones read these on the current document).
    int32_t _Level() const;
    float _LevelProgress() const;
    int64_t WholeSeconds() const;
    float _FillProgress() const;
    int32_t _TimeLeftToFull() const;
    int32_t _RoundsReached() const;
    int32_t _GoldAccumulated() const;
    const Engine::DateTime& OpenStartTimeUTC() const { return openStartTimeUTC; }

  private:
    static AFKRewards& Current();
    static const AFKChestSettings* Settings();
    // The time since the fill start; never below 0.
    int64_t ElapsedTicks() const;
    double ElapsedSeconds() const;

    int32_t level = 1;
    float levelRounds = 0;
    Engine::DateTime openStartTimeUTC;

    KELVO_RECORD(AFKRewards, KELVO_FIELD(level, Private, KeyName(), NonNegative()), KELVO_FIELD(levelRounds, Private, KeyName(), NonNegative()),
                 Field("openStartTime", &AFKRewards::openStartTimeUTC, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
