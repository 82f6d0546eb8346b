/*
 * Hands out one reward per calendar day along a cycle of days and rolls new rewards for the next
 * cycle. daysFinished is both the number of days claimed and the index of the next one, and
 * roundsFinished selects the cycle in DailyRewardsStorage. A claim checks availability, grants the
 * items, then calls Consume to advance the day and saves. Once the last day is claimed nothing
 * more is available until CheckRoundFinished opens the next cycle.
 */
#include "progress/records/DailyRewards.h"

#include <algorithm>

#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "progress/Progress.h"
#include "progress/storage/DailyRewardsStorage.h"

namespace Ravik::ProgressRecords
{

namespace
{
bool SameDate(const Engine::DateTime& a, const Engine::DateTime& b)
{
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}
} // namespace

DailyRewards& DailyRewards::Current()
{
    return Progress::instance().dailyRewards();
}

// -1 means that no cycle exists for this round, which keeps it distinct from a cycle with zero
// days; the latter counts as finished at once.
int32_t DailyRewards::CycleDays() const
{
    const auto* cycle = DailyRewardsStorage::Cycle(roundsFinished);
    return cycle ? static_cast<int32_t>(cycle->days.size()) : -1;
}

bool DailyRewards::_CycleFinished() const
{
    const int32_t days = CycleDays();
    return days >= 0 && daysFinished >= days;
}

bool DailyRewards::_NewRewardAvailable() const
{
    if (CycleDays() < 0 || _CycleFinished()) return false;
    return !SameDate(Kelvo::NetworkDateTime::Now(), lastDateFinished);
}

int32_t DailyRewards::DaysFinished()
{
    return Current().daysFinished;
}

int32_t DailyRewards::RoundsFinished()
{
    return Current().roundsFinished;
}

bool DailyRewards::CycleFinished()
{
    return Current()._CycleFinished();
}

bool DailyRewards::NewRewardAvailable()
{
    return Current()._NewRewardAvailable();
}

int32_t DailyRewards::TimeLeftToNextReward()
{
    const DailyRewards& self = Current();
    if (self.CycleDays() < 0 || self._CycleFinished()) return 0;
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    // Counts to the next midnight whether or not today's reward was claimed: at 22:30:00 the
    // result is 5400 seconds.
    const int64_t left = Engine::TimeSpan::TicksPerDay - now.TimeOfDay().Ticks();
    return static_cast<int32_t>(left / Engine::TimeSpan::TicksPerSecond);
}

// With daysFinished at 2, indexes 0 and 1 are received, 3 and above are locked, and 2 is unlocked
// unless a day was already claimed today.
DailyRewardState DailyRewards::GetRewardState(int32_t index)
{
    const DailyRewards& self = Current();
    if (index < self.daysFinished) return DailyRewardState::Received;
    if (index > self.daysFinished) return DailyRewardState::Locked;
    return self._NewRewardAvailable() ? DailyRewardState::Unlocked : DailyRewardState::Locked;
}

bool DailyRewards::Consume()
{
    if (!_NewRewardAvailable()) return false;
    const Engine::DateTime now = Kelvo::NetworkDateTime::Now();
    daysFinished += 1;
    // 00:00:01 of the claim's local day; a fraction of a second stays.
    const int64_t wholeSeconds = now.TimeOfDay().Ticks() / Engine::TimeSpan::TicksPerSecond;
    // At 15:20:10.25 wholeSeconds is 55210, so 55209 seconds are taken off and 00:00:01.25 of the
    // same date remains.
    lastDateFinished = now.AddTicks((1 - wholeSeconds) * Engine::TimeSpan::TicksPerSecond);
    return true;
}

bool DailyRewards::ClaimCurrentReward()
{
    std::vector<ItemPtr> rewards;
    return ClaimCurrentReward(rewards);
}

bool DailyRewards::ClaimCurrentReward(std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    Progress& progress = Progress::instance();
    DailyRewards& self = progress.dailyRewards();
    if (!self._NewRewardAvailable())
    {
        Engine::Log::Error(NoItemText);
        return false;
    }
    const int32_t index = self.daysFinished;
    // The day is consumed only once its items reached the player, so a
    // refused grant leaves it to claim again.
    const bool rolled = index < DailyRewardsStorage::RewardsCount();
    std::vector<ItemPtr> granted;
    if (rolled)
        for (const auto& item : DailyRewardsStorage::GetRewards(index))
            if (item) granted.push_back(std::make_shared<ProgressItems::Item>(*item));
    // A rolled day without items skips the grant and is still consumed, so an empty day cannot
    // block the cycle.
    if (!rolled || (!granted.empty() && !progress.AddItems(nullptr, granted)))
    {
        Engine::Log::Error(AddFailedText);
        return false;
    }
    if (!self.Consume())
    {
        Engine::Log::Error(ConsumeFailedText);
        return false;
    }
    rewards = granted;
    // Consume has already advanced daysFinished, so both numbers count from 1: the very first
    // claim reports day 1 of round 1.
    Analytics::ClaimDailyReward(self.daysFinished, self.roundsFinished + 1);
    progress.Save();
    return true;
}

// lastDateFinished is kept, so when the last day was claimed today, the new cycle's first day
// opens only on the next date.
bool DailyRewards::CheckRoundFinished()
{
    if (!_CycleFinished()) return false;
    roundsFinished += 1;
    daysFinished = 0;
    // The days rolled for the cycle just finished would otherwise be paid
    // again in every later cycle: the new cycle rolls all its days afresh.
    DailyRewardsStorage::ClearStorage();
    DailyRewardsStorage::RefreshAndSave(roundsFinished);
    return true;
}

void DailyRewards::Deserialized()
{
    // SameDate compares year, month and day as they stand, so the loaded time must be in the same
    // local zone as the clock's.
    lastDateFinished = lastDateFinished.ToLocalTime();
}

} // namespace Ravik::ProgressRecords
