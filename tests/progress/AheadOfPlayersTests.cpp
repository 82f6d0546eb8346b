/*
 * Checks the share of players that the current one is ahead of, which is worked out from a
 * leaderboard rank, kept in the stored settings and asked for again after an interval. A fake
 * leaderboard holds its queries until the test answers them, so a request can be examined while it
 * is still running. The tests count the callbacks given to Request to see when they run.
 */
#include "progress/SampleProgressFixture.h"

#include "platform/PlatformInfo.h"
#include "platform/storage/SettingsStore.h"
#include "progress/AheadOfPlayers.h"

using namespace ProgressTest;
using Ravik::AheadOfPlayers;
using Engine::DateTime;
using Engine::StoredSettings;
using Engine::TimeSpan;

namespace
{

// A leaderboard that keeps each rank query until the test answers it.
class RankOnline : public FakeOnline
{
  public:
    std::vector<std::function<void(bool, int32_t, int32_t)>> queries;
    std::vector<std::pair<int32_t, int32_t>> asked;

    void PullPlayerRank(int32_t power, int32_t playerType, std::function<void(bool, int32_t, int32_t)> cb) override
    {
        asked.emplace_back(power, playerType);
        queries.push_back(std::move(cb));
    }
    void Answer(bool success, int32_t rank, int32_t count)
    {
        // Answers the oldest query; at least one must be waiting. It leaves the list before it is
        // called, so a callback that asks again finds the list already in order.
        auto query = std::move(queries.front());
        queries.erase(queries.begin());
        query(success, rank, count);
    }
};

struct AheadOfPlayersTest : SampleProgressFixture
{
    std::shared_ptr<RankOnline> rank = std::make_shared<RankOnline>();
    const DateTime start{2025, 2, 1, 9, 0, 0, Engine::DateTimeKind::Utc};
    int calls = 0;

    // The constructor runs before SetUp, so the base SetUp already finds this fake in `online`.
    AheadOfPlayersTest() { online = rank; }
    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        AheadOfPlayers::ForgetRunState();
        At(start);
    }
    void TearDown() override
    {
        AheadOfPlayers::ForgetRunState();
        Engine::PlatformInfo::Reset();
        SampleProgressFixture::TearDown();
    }
    static void At(DateTime utc) { Kelvo::NetworkDateTime::SetSynchronizedUtc(utc); }
    std::function<void()> Count()
    {
        return [this] { ++calls; };
    }
};

} // namespace

TEST_F(AheadOfPlayersTest, CallsWhileARequestRunsAllWaitForItsAnswer)
{
    AheadOfPlayers::Request(Count());
    AheadOfPlayers::Request(Count());
    ASSERT_EQ(rank->queries.size(), 1u);
    EXPECT_EQ(rank->asked[0], std::make_pair(Ravik::Progress::PlayerPower(), int32_t(Ravik::PlayerType::Live)));
    EXPECT_EQ(calls, 0);
    rank->Answer(true, 1, 100);
    EXPECT_EQ(calls, 2);
    // The share is 1 - rank / count, here 1 - 1 / 100.
    EXPECT_FLOAT_EQ(AheadOfPlayers::Ahead(), 0.99f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "Pulled player ahead rank[1/100].ahead[0.99]"));
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat(AheadOfPlayers::ShareKey), 0.99f);
    EXPECT_EQ(StoredSettings::GetString(AheadOfPlayers::LastRequestKey), std::to_string(start.Ticks()));

    // Within the hour the callbacks run at once, without asking; a new run
    // reads the last request back and does not ask either.
    At(start + TimeSpan::FromSeconds(AheadOfPlayers::RequestIntervalSeconds));
    AheadOfPlayers::Request(Count());
    AheadOfPlayers::ForgetRunState();
    AheadOfPlayers::Request(Count());
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(rank->queries.empty());
    EXPECT_FLOAT_EQ(AheadOfPlayers::Ahead(), 0.99f);
    At(start + TimeSpan::FromSeconds(AheadOfPlayers::RequestIntervalSeconds + 1));
    AheadOfPlayers::Request(Count());
    EXPECT_EQ(rank->queries.size(), 1u);
}

TEST_F(AheadOfPlayersTest, AFailedAnswerOrNoPlayersKeepsTheShareAndTheNextCallAsksAgain)
{
    AheadOfPlayers::Request(Count());
    rank->Answer(true, 25, 100);
    ASSERT_FLOAT_EQ(AheadOfPlayers::Ahead(), 0.75f);
    // The interval is over by now, so both requests in the loop do ask. A count of 0 would mean
    // dividing by zero, so it is treated like a failure; the callbacks run in both cases.
    At(start + TimeSpan::FromHours(2));
    for (auto answer : {std::make_tuple(false, 1, 100), std::make_tuple(true, 0, 0)})
    {
        AheadOfPlayers::Request(Count());
        ASSERT_EQ(rank->queries.size(), 1u);
        rank->Answer(std::get<0>(answer), std::get<1>(answer), std::get<2>(answer));
        EXPECT_FLOAT_EQ(AheadOfPlayers::Ahead(), 0.75f);
        EXPECT_FLOAT_EQ(StoredSettings::GetFloat(AheadOfPlayers::ShareKey), 0.75f);
    }
    EXPECT_EQ(calls, 3);
    // The clock has not moved since the failed answers. This call asks at once because they did
    // not count as a last request.
    AheadOfPlayers::Request(Count());
    EXPECT_EQ(rank->queries.size(), 1u);
}

TEST_F(AheadOfPlayersTest, TheEditorAlwaysAsksAndClearForgetsBoth)
{
    AheadOfPlayers::Request(Count());
    rank->Answer(true, 3, 4);
    // The clock still stands at the first request, where a repeat would normally be answered
    // without asking. The editor asks anyway, and the share goes from 1 - 3 / 4 to 1 - 1 / 4.
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    AheadOfPlayers::Request(Count());
    EXPECT_EQ(rank->queries.size(), 1u);
    rank->Answer(true, 1, 4);
    EXPECT_FLOAT_EQ(AheadOfPlayers::Ahead(), 0.75f);

    AheadOfPlayers::Clear();
    EXPECT_FALSE(StoredSettings::HasKey(AheadOfPlayers::ShareKey));
    EXPECT_FALSE(StoredSettings::HasKey(AheadOfPlayers::LastRequestKey));
    EXPECT_FLOAT_EQ(AheadOfPlayers::Ahead(), 0.0f);
}
