#pragma once
// Daily login rewards: cycles of days, repeating once all are claimed.

#include <cstdint>
#include <vector>

#include "config/RecordRef.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class DailyRewardsConfiguration : public Kelvo::JSON::IFeedback
{
  public:
    static constexpr const char* NoCyclesText = "DailyRewardsConfiguration has no daily reward cycles!";

    class DailyRewards
    {
      public:
        class DayItem
        {
          public:
            // The rewards of that day.
            std::vector<Data::RecordRef<Data::DropEntity>> rewards;

            KELVO_RECORD(DayItem, KELVO_FIELD(rewards))
        };

        // Rolled for a day reward slot that names no table.
        Data::RecordRef<Data::DropEntity> defaultEntity;
        std::vector<DayItem> days;

        KELVO_RECORD(DailyRewards, KELVO_FIELD(defaultEntity), KELVO_FIELD(days))
    };

    // One per cycle.
    std::vector<DailyRewards> dailyRewards;

    // The cycle at position cycles modulo the number of cycles (a negative
    // count counts back from the last); none, after an error, without cycles.
    const DailyRewards* GetDailyRewardsByCycles(int32_t cycles) const;

    // Reports content without cycles (logged, left as read).
    void Deserialized() override;

    KELVO_RECORD(DailyRewardsConfiguration, KELVO_FIELD(dailyRewards))
};

} // namespace Ravik
