/*
 * Checks the daily rewards: one claim per local day, a cycle of seven days, and the next cycle
 * after it. Progress lives in two places that must agree: the player document holds the days and
 * rounds finished and the last claim date, while DailyRewardsStorage keeps the rolled items of the
 * current cycle in a file of its own. A claim pays from the rolled items and advances the day; a
 * refresh closes a finished cycle and rolls the next. The tests move the local clock and edit the
 * drop tables to drive both.
 */
#include "progress/SampleProgressFixture.h"

#include <filesystem>

#include "config/DailyRewardsConfiguration.h"
#include "config/DropEntity.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeZone.h"
#include "progress/storage/DailyRewardsStorage.h"

namespace
{

using Daily = Ravik::Progress::DailyRewards;
using Ravik::DailyRewardsStorage;
using State = Ravik::ProgressRecords::DailyRewardState;

struct DailyRewardsTest : ProgressTest::LocalTimeProgressFixture<2>
{
    void SetUp() override
    {
        LocalTimeProgressFixture::SetUp();
        // The rolled cycle is kept outside the player document, so a new player alone does not
        // remove it. Without clearing it here and in TearDown, a test could start with the items
        // rolled by another.
        DailyRewardsStorage::ClearStorage();
        log.Clear();
    }
    void TearDown() override
    {
        DailyRewardsStorage::ClearStorage();
        LocalTimeProgressFixture::TearDown();
    }
    static Ravik::DailyRewardsConfiguration& Settings()
    {
        return *Config()->general.dailyRewardsConfiguration;
    }
    const Ravik::Analytics::Event* LastEvent(const std::string& name) const
    {
        const Ravik::Analytics::Event* found = nullptr;
        for (const auto& event : analytics->events)
            if (event.name == name) found = &event;
        return found;
    }
    // Claims one day per local day from 1 March 2025 on, `count` times.
    static void ClaimDays(int first, int count)
    {
        // The first argument is the day of the month: ClaimDays(11, 6) claims at noon on 11 to 16
        // March. Claims must fall on different local days, since a second one on the same day is
        // refused.
        for (int i = 0; i < count; ++i)
        {
            AtLocal(2025, 3, first + i, 12, 0, 0);
            ASSERT_TRUE(Daily::ClaimCurrentReward()) << "day " << first + i;
        }
    }
};

TEST_F(DailyRewardsTest, OneClaimPerLocalDayAcrossMidnight)
{
    AtLocal(2025, 3, 10, 23, 59, 59);
    std::vector<ItemPtr> rewards;
    ASSERT_TRUE(Daily::ClaimCurrentReward(rewards));
    EXPECT_EQ(rewards.size(), DailyRewardsStorage::GetRewards(0).size());
    EXPECT_EQ(Daily::DaysFinished(), 1);
    EXPECT_FALSE(Daily::NewRewardAvailable());
    EXPECT_EQ(Daily::GetRewardState(0), State::Received);
    EXPECT_EQ(Daily::GetRewardState(1), State::Locked);

    // Same local day: refused, nothing consumed.
    EXPECT_FALSE(Daily::ClaimCurrentReward());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Daily::NoItemText));
    EXPECT_EQ(Daily::DaysFinished(), 1);

    // One second after the first claim, but a new local day: the date decides, not the time passed
    // since the claim.
    AtLocal(2025, 3, 11, 0, 0, 0);
    EXPECT_TRUE(Daily::NewRewardAvailable());
    EXPECT_EQ(Daily::GetRewardState(1), State::Unlocked);
    ASSERT_TRUE(Daily::ClaimCurrentReward());
    EXPECT_EQ(Daily::DaysFinished(), 2);

    const auto* event = LastEvent(Ravik::Analytics::ClaimDailyRewardEvent);
    ASSERT_TRUE(event);
    ASSERT_EQ(event->parameters.size(), 2u);
    EXPECT_EQ(event->parameters[0].key, Ravik::Analytics::DayParam);
    // Day and round are reported counting from 1: this is the second day claimed, with no round
    // finished yet.
    EXPECT_EQ(std::get<int64_t>(event->parameters[0].value), 2);
    EXPECT_EQ(event->parameters[1].key, Ravik::Analytics::RoundParam);
    EXPECT_EQ(std::get<int64_t>(event->parameters[1].value), 1);
}

TEST_F(DailyRewardsTest, LastClaimDateIsStoredAsUtcAndReadBackLocal)
{
    AtLocal(2025, 3, 10, 18, 30, 0);
    ASSERT_TRUE(Daily::ClaimCurrentReward());
    // The claim keeps the day but not its time: 18:30 becomes 00:00:01 local. With the fixture's
    // offset of two hours, the document stores 22:00:01 UTC of 9 March, and reading it back must
    // give the local value again.
    const Engine::DateTime expected(2025, 3, 10, 0, 0, 1, Engine::DateTimeKind::Local);
    const auto& claimed = P().dailyRewards().LastDateFinished();
    EXPECT_EQ(claimed.Kind(), Engine::DateTimeKind::Local);
    EXPECT_EQ(claimed.Ticks(), expected.Ticks());

    auto document = P().ToJSON();
    const auto stored = document["dailyRewards"];
    EXPECT_EQ(stored["lastDateFinished"]->AsLong(),
              expected.Ticks() - OffsetHours * Engine::TimeSpan::TicksPerHour);
    EXPECT_EQ(stored["daysFinished"]->AsInt(), 1);

    Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
    const auto& read = P().dailyRewards().LastDateFinished();
    EXPECT_EQ(read.Kind(), Engine::DateTimeKind::Local);
    EXPECT_EQ(read.Ticks(), expected.Ticks());
    EXPECT_FALSE(Daily::NewRewardAvailable());
}

TEST_F(DailyRewardsTest, TimeLeftCountsToLocalMidnightUntilTheCycleEnds)
{
    AtLocal(2025, 3, 10, 18, 30, 0);
    // From 18:30 to midnight is 5.5 hours, or 19800 seconds. The claim does not change it, but
    // once the seventh day is claimed on 16 March there is no next reward to count down to.
    EXPECT_EQ(Daily::TimeLeftToNextReward(), 19800);
    ASSERT_TRUE(Daily::ClaimCurrentReward());
    EXPECT_EQ(Daily::TimeLeftToNextReward(), 19800);
    ClaimDays(11, 6);
    EXPECT_TRUE(Daily::CycleFinished());
    EXPECT_EQ(Daily::TimeLeftToNextReward(), 0);
}

TEST_F(DailyRewardsTest, FirstAccessRollsTheCurrentCycleIntoTheFile)
{
    ASSERT_FALSE(std::filesystem::exists(DailyRewardsStorage::FilePath()));
    // Asking for the count is what rolls the cycle, as no file exists before it. StorageWritten
    // has to come before the file check, because the write may still be under way when the call
    // returns.
    EXPECT_EQ(DailyRewardsStorage::RewardsCount(), 7);
    ProgressTest::StorageWritten();
    EXPECT_TRUE(std::filesystem::exists(DailyRewardsStorage::FilePath()));
    auto reread = DailyRewardsStorage::Load();
    ASSERT_EQ(reread->rewards.size(), 7u);
    for (const auto& day : reread->rewards)
    {
        ASSERT_EQ(day.size(), Settings().dailyRewards[0].days[0].rewards.size());
        EXPECT_TRUE(day[0]->Id().empty());
    }
}

TEST_F(DailyRewardsTest, AFinishedCycleStartsTheNextOneOnTheNextDay)
{
    ASSERT_EQ(Settings().dailyRewards.size(), 2u);
    // The first days of the two cycles differ in their number of rewards, so the size of day 0
    // tells further down which cycle was rolled.
    ASSERT_NE(Settings().dailyRewards[0].days[0].rewards.size(),
              Settings().dailyRewards[1].days[0].rewards.size());
    ClaimDays(1, 7);
    EXPECT_TRUE(Daily::CycleFinished());
    EXPECT_FALSE(Daily::NewRewardAvailable());
    EXPECT_EQ(Daily::GetRewardState(6), State::Received);

    // The seventh claim only finishes the cycle; the refresh resets the days and counts the round.
    // Day 0 of the new cycle stays locked, because 7 March has already had its claim.
    Ravik::Progress::Refresh();
    EXPECT_EQ(Daily::DaysFinished(), 0);
    EXPECT_EQ(Daily::RoundsFinished(), 1);
    EXPECT_FALSE(Daily::CycleFinished());
    EXPECT_EQ(Daily::GetRewardState(0), State::Locked);
    // The second cycle's own tables, rolled afresh.
    ASSERT_EQ(DailyRewardsStorage::RewardsCount(), 7);
    EXPECT_EQ(DailyRewardsStorage::GetRewards(0).size(), Settings().dailyRewards[1].days[0].rewards.size());

    AtLocal(2025, 3, 8, 0, 0, 0);
    EXPECT_EQ(Daily::GetRewardState(0), State::Unlocked);
    ClaimDays(8, 7);
    // Two rounds are now finished and two cycles are configured, so the choice wraps around: 2
    // modulo 2 is 0.
    Ravik::Progress::Refresh();
    EXPECT_EQ(Daily::RoundsFinished(), 2);
    // The third cycle is the first configured one again.
    ASSERT_EQ(DailyRewardsStorage::RewardsCount(), 7);
    EXPECT_EQ(DailyRewardsStorage::GetRewards(0).size(), Settings().dailyRewards[0].days[0].rewards.size());
    EXPECT_EQ(LastEvent(Ravik::Analytics::ClaimDailyRewardEvent)->parameters[1].value,
              Ravik::Analytics::Value(int64_t(2)));
}

TEST_F(DailyRewardsTest, ADayThatDropsNothingWaitsForALaterRoll)
{
    auto& day = Settings().dailyRewards[0].days[2].rewards[0];
    const auto kept = day;
    // An empty drop entity yields no item. Rolling stops at that day, index 2, so only the two
    // days before it are kept, and a later roll with the entry restored brings the count to 7.
    day = Data::RecordRef<Data::DropEntity>(std::make_shared<Data::DropEntity>());
    EXPECT_NO_THROW(Ravik::Progress::Refresh());
    EXPECT_EQ(DailyRewardsStorage::RewardsCount(), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, DailyRewardsStorage::NullItemText));

    day = kept;
    DailyRewardsStorage::RefreshAndSave();
    EXPECT_EQ(DailyRewardsStorage::RewardsCount(), 7);
    EXPECT_EQ(DailyRewardsStorage::Load()->rewards.size(), 7u);
}

TEST_F(DailyRewardsTest, AClaimWithoutItsRolledDayKeepsTheDay)
{
    AtLocal(2025, 3, 10, 12, 0, 0);
    auto& day = Settings().dailyRewards[0].days[0].rewards[0];
    const auto kept = day;
    day = Data::RecordRef<Data::DropEntity>(std::make_shared<Data::DropEntity>());
    // With day 0 failing to roll, no day is stored. The claim must then fail without advancing, so
    // that the same day can still be claimed once its items exist.
    EXPECT_EQ(DailyRewardsStorage::RewardsCount(), 0);
    EXPECT_FALSE(Daily::ClaimCurrentReward());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Daily::AddFailedText));
    EXPECT_EQ(Daily::DaysFinished(), 0);
    EXPECT_TRUE(Daily::NewRewardAvailable());

    day = kept;
    DailyRewardsStorage::RefreshAndSave();
    EXPECT_TRUE(Daily::ClaimCurrentReward());
    EXPECT_EQ(Daily::DaysFinished(), 1);
}

TEST_F(DailyRewardsTest, WithoutCyclesNothingIsClaimableAndTheRefreshChangesNothing)
{
    const auto kept = Settings().dailyRewards;
    Settings().dailyRewards.clear();
    Ravik::Progress::Refresh();
    EXPECT_EQ(Daily::RoundsFinished(), 0);
    // Zero days done out of zero must not count as a finished cycle, or each refresh would add a
    // round.
    EXPECT_FALSE(Daily::CycleFinished());
    EXPECT_FALSE(Daily::NewRewardAvailable());
    EXPECT_EQ(Daily::TimeLeftToNextReward(), 0);
    EXPECT_EQ(Daily::GetRewardState(0), State::Locked);
    EXPECT_FALSE(Daily::ClaimCurrentReward());
    EXPECT_EQ(DailyRewardsStorage::RewardsCount(), 0);
    Settings().dailyRewards = kept;
}

} // namespace
