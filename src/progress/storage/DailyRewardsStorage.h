#pragma once
// The rewards of the daily-reward calendar's days, rolled in advance so the
// daily-rewards screen shows the exact items; kept on the device only in
// "dailyRewards.txt". Entry d holds the items of day d (from 0); the list grows
// by whole days. Items are stored without their `id`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Ravik
{

class DailyRewardsStorage
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    static constexpr const char* FileName = "dailyRewards.txt";

    std::vector<std::vector<ItemPtr>> rewards;

    static DailyRewardsStorage& instance();
    static std::string FilePath();
    static std::shared_ptr<DailyRewardsStorage> Load();
    bool Save() const;
    static void ClearStorage();

    // Days rolled so far.
    static int32_t RewardsCount();
    // The items of day `index`; std::out_of_range outside the rolled days.
    static const std::vector<ItemPtr>& GetRewards(int32_t index);
    // Rolls the days still missing for the current cycle and writes the file
    // when it rolled any. The calendar's rolling belongs to the daily rewards;
    // until they run it, it rolls nothing.
    static void RefreshAndSave();

  private:
    static std::shared_ptr<DailyRewardsStorage>& Held();

    KELVO_RECORD(DailyRewardsStorage, KELVO_FIELD(rewards))
};

} // namespace Ravik
