#pragma once
// The idle gold chest's record of the save document (key "afkChestRewards").
// Until the chest's own state is kept here, the chest stays at level 1: its
// rate is goldPerMinute of the first entry of the configured
// afkChestSettings.levels, which is what gold tokens are valued by.

#include <cstdint>

#include "foundation/json/Record.h"

namespace Ravik::ProgressRecords
{

class AFKRewards
{
  public:
    // The chest's level, from 1.
    static int32_t Level();
    // goldPerMinute of the current level's entry; 0 when the configuration has none.
    static int32_t CurrentGoldPerMinute();
    // floor(seconds x gold per minute / 60).
    static int32_t CalculateGoldForTime(int32_t seconds);

    bool refresh() { return false; }
    // A completed level may start the chest's first opening date; until the
    // chest keeps its state here there is nothing to start.
    void TryRefreshOpenDate() {}
    KELVO_RECORD(AFKRewards)
};

} // namespace Ravik::ProgressRecords
