#pragma once
// The rewards of the daily-reward calendar's days, rolled in advance so the
// daily-rewards screen shows the exact items; kept on the device only in
// "dailyRewards.txt". Entry d holds the items of day d (from 0); the list grows
// by whole days. Items are stored without their `id`.
//
// Loading rolls the days the current cycle still lacks. A day whose roll
// drops nothing is logged and left for a later roll (with the days after it),
// so one broken drop table never stops the game.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/DailyRewardsConfiguration.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Ravik
{

class DailyRewardsStorage
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    static constexpr const char* FileName = "dailyRewards.txt";
    static constexpr const char* NullItemText = "Null Item Dropped in Daily Rewards!";

    std::vector<std::vector<ItemPtr>> rewards;

    static DailyRewardsStorage& instance();
    static std::string FilePath();
    static std::shared_ptr<DailyRewardsStorage> Load();
    // Writes the kept storage at the end of the frame (once however often it
    // changed in it).
    void Save() const;
    static void ClearStorage();

    // Days rolled so far.
    static int32_t RewardsCount();
    // The items of day `index`; std::out_of_range outside the rolled days.
    static const std::vector<ItemPtr>& GetRewards(int32_t index);
    // Rolls the days still missing for the current cycle and writes the file
    // when it rolled any.
    static void RefreshAndSave();
    // The same for the cycle that follows `roundsFinished` finished cycles.
    static void RefreshAndSave(int32_t roundsFinished);

    // The configured cycle after `roundsFinished` finished cycles (counted
    // round the configured list); null without configuration or cycles.
    static const DailyRewardsConfiguration::DailyRewards* Cycle(int32_t roundsFinished);

  private:
    static std::shared_ptr<DailyRewardsStorage>& Held();
    // Appends the missing days; true when any was appended.
    bool Refresh(int32_t roundsFinished);

    KELVO_RECORD(DailyRewardsStorage, KELVO_FIELD(rewards))
};

} // namespace Ravik
