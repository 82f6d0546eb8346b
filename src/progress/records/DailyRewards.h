#pragma once
// The daily login calendar's record of the save document (key
// "dailyRewards"): the cycles completed, the days of the current cycle
// claimed, and 00:00:01 of the local day of the last claim. One day may be
// claimed per local calendar day of the network clock; a cycle ends with its
// last claim and the document's next refresh starts the next configured cycle
// (after the last one, the first again), whose first day opens on the next
// local day. The days' items are rolled ahead into DailyRewardsStorage.
//
// Without a configured cycle nothing is claimable and the refresh changes
// nothing. A claim consumes the day only once its items were granted. Main
// thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Ravik::ProgressRecords
{

enum class DailyRewardState : int32_t
{
    Locked = 0,
    Unlocked = 1,
    Received = 2,
};

class DailyRewards : public Kelvo::JSON::IFeedback
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    static constexpr const char* NoItemText = "Progress.DailyRewards_GetCurrentReward() no item to receive.";
    static constexpr const char* ConsumeFailedText =
        "Progress.DailyRewards_GetCurrentReward() couldn't consume daily item.";
    static constexpr const char* AddFailedText =
        "Progress.DailyRewards_GetCurrentReward() couldn't add item.";

    // --- Static values and operations on the current document ---
    static int32_t DaysFinished();
    static int32_t RoundsFinished();
    static bool CycleFinished();
    static bool NewRewardAvailable();
    // Whole seconds from the network local now to the next local midnight; 0
    // once the cycle is finished.
    static int32_t TimeLeftToNextReward();
    static DailyRewardState GetRewardState(int32_t index);
    // Grants today's day of the calendar and saves; false (logged) when none
    // is claimable or the grant is refused (then the day stays open).
    static bool ClaimCurrentReward();
    // The same, handing out what was granted.
    static bool ClaimCurrentReward(std::vector<ItemPtr>& rewards);

    // Starts the next cycle once every day of the current one is claimed
    // (the storage is rolled afresh for it); false otherwise.
    bool CheckRoundFinished();
    bool refresh() { return CheckRoundFinished(); }

    // Instance values (the static ones read these on the current document).
    int32_t _DaysFinished() const { return daysFinished; }
    int32_t _RoundsFinished() const { return roundsFinished; }
    bool _CycleFinished() const;
    bool _NewRewardAvailable() const;
    const Engine::DateTime& LastDateFinished() const { return lastDateFinished; }

    // Number of days of the current cycle; -1 without a configured cycle.
    int32_t CycleDays() const;

    void Deserialized() override;

  private:
    static DailyRewards& Current();
    bool Consume();

    int32_t roundsFinished = 0;
    int32_t daysFinished = 0;
    Engine::DateTime lastDateFinished;

    KELVO_RECORD(DailyRewards, KELVO_FIELD(roundsFinished, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(daysFinished, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(lastDateFinished, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
