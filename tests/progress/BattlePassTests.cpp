/*
 * Checks the battle pass against the sample configuration: which season a player gets, how kills
 * and gems move the reached step, how the free and paid tracks are claimed, and which seasons of a
 * master list overlap. The tests set the network clock and edit the loaded configuration, then
 * call the static pass functions, which work on the installed player document. A refresh or a new
 * document makes the choice of season run again. Results are read from those functions, the raw
 * saved text, the log and the recorded analytics.
 */
#include "progress/SampleProgressFixture.h"

#include "config/BattlePassMaster.h"
#include "platform/Guid.h"

namespace
{

using Pass = Ravik::Progress::BattlePass;
using Season = Ravik::BattlePass;

struct BattlePassTest : ProgressTest::SampleProgressFixture
{
    static Ravik::BattlePassMaster& Master() { return *Config()->general.battlePassMaster; }
    static Season& SeasonOf(const std::string& id)
    {
        // The result is a reference into the loaded configuration, so a change made through it is
        // what the pass works with afterwards. An unknown id throws instead of returning null.
        for (auto& season : Master().battlePasses)
            if (season.id == id) return season;
        throw std::logic_error("no season " + id);
    }
    static void At(int64_t ticks) { Kelvo::NetworkDateTime::SetSynchronizedUtc(Engine::DateTime(ticks, Engine::DateTimeKind::Utc)); }
    static void At(int year, int month, int day)
    {
        Kelvo::NetworkDateTime::SetSynchronizedUtc(Engine::DateTime(year, month, day, Engine::DateTimeKind::Utc));
    }
    // A new player's document installed now (its refresh picks the season).
    static void NewPlayer() { Ravik::Progress::Set(std::make_shared<Ravik::Progress>(), false); }
    // The sample's battle pass opens with chapter 1's third Normal level.
    static void UnlockPass()
    {
        for (const char* level : {"c01_normal_01", "c01_normal_02", "c01_normal_03"})
            Ravik::Progress::Quests::MarkLevelCompleted(level);
        ASSERT_TRUE(Ravik::Progress::Unlocks::IsFeatureUnlocked(Data::UnlockFeature::BattlePass));
    }
    static int32_t Total() { return P().battlePass().KillsCountTotal(); }
    std::vector<const Ravik::Analytics::Event*> Events(const std::string& name) const
    {
        std::vector<const Ravik::Analytics::Event*> found;
        for (const auto& event : analytics->events)
            if (event.name == name) found.push_back(&event);
        return found;
    }
    static Ravik::Analytics::Value Param(const Ravik::Analytics::Event& event, const std::string& key)
    {
        for (const auto& parameter : event.parameters)
            if (parameter.key == key) return parameter.value;
        return std::string("<none>");
    }
};

// Step 0 needs no kills: a new player has already reached index 0 and works on index 1, which asks
// for 10 kills. Both received indexes start at -1, one below the first step, so a reward is
// waiting at once.
TEST_F(BattlePassTest, ANewPlayerStartsTheActiveSeasonWithStepZeroClaimable)
{
    ASSERT_TRUE(Pass::IsSeasonStarted());
    EXPECT_EQ(Pass::Pass()->id, "season_02");
    EXPECT_TRUE(Pass::IsAnySeasonActive());
    EXPECT_TRUE(Pass::IsStartedSeasonActual());
    EXPECT_FALSE(Pass::IsSeasonEnded());
    EXPECT_EQ(Pass::LevelIndexReached(), 0);
    EXPECT_EQ(Pass::LevelIndex(), 1);
    EXPECT_EQ(Pass::KillsMax(), 10);
    EXPECT_TRUE(Pass::HasNewRewards());
    EXPECT_NE(Ravik::Progress::GetRaw().find(
                  R"("battlePass":{"lastStartedBattlePassID":"season_02","reachedLevelIndex":0,)"
                  R"("receivedIndexFree":-1,"receivedIndexPaid":-1,"killsCount":0,"killsCountTotal":0})"),
              std::string::npos)
        << Ravik::Progress::GetRaw();
}

TEST_F(BattlePassTest, TheLastInstantIsStillActiveWhateverTheStoredKindAndOneTickLaterKillsAreRefused)
{
    UnlockPass();
    // The ticks alone must decide, so the same dates are tried under three kinds. The end is
    // inclusive: at dateEnd.ticks one kill counts, while at dateEnd.ticks + 1 the three kills are
    // dropped and the total stays at before + 1.
    for (auto kind : {Engine::DateTimeKind::Utc, Engine::DateTimeKind::Local, Engine::DateTimeKind::Unspecified})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        Season& season = SeasonOf("season_02");
        season.dateEnd.kind = kind;
        season.dateStart.kind = kind;
        At(season.dateEnd.ticks);
        EXPECT_TRUE(Pass::IsAnySeasonActive());
        EXPECT_FALSE(Pass::IsSeasonEnded());
        const int32_t before = Total();
        Pass::AddKill(1);
        EXPECT_EQ(Total(), before + 1);
        At(season.dateEnd.ticks + 1);
        EXPECT_FALSE(Pass::IsAnySeasonActive());
        EXPECT_TRUE(Pass::IsSeasonEnded());
        EXPECT_FALSE(Pass::IsStartedSeasonActual());
        Pass::AddKill(3);
        EXPECT_EQ(Total(), before + 1);
    }
}

TEST_F(BattlePassTest, SeasonChoiceOfANewPlayer)
{
    // Two active seasons: the earlier in the list wins.
    SeasonOf("season_01").dateEnd = SeasonOf("season_02").dateEnd;
    NewPlayer();
    EXPECT_EQ(Pass::Pass()->id, "season_01");

    // None active: the one that ended last, step 0 claimable, kills refused.
    At(2025, 4, 1);
    // Both ends were made equal above, so taking one tick off makes season_02 the one that ended
    // last.
    SeasonOf("season_01").dateEnd.ticks = SeasonOf("season_02").dateEnd.ticks - 1;
    NewPlayer();
    // A locked pass refuses kills as well. Unlocking it first ties the refusal below to the ended
    // season, whose step 0 can still be claimed.
    UnlockPass();
    ASSERT_EQ(Pass::Pass()->id, "season_02");
    Pass::AddKill(5);
    EXPECT_EQ(Total(), 0);
    std::vector<ItemPtr> items;
    EXPECT_TRUE(Pass::ConsumeReward(0, true, items));
    EXPECT_EQ(items.size(), 1u);

    // No season at all: logged, nothing started, every query 0 or false.
    Master().battlePasses.clear();
    log.Clear();
    NewPlayer();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Pass::NoPreviousSeasonText));
    EXPECT_FALSE(Pass::IsSeasonStarted());
    EXPECT_EQ(Pass::Pass(), nullptr);
    EXPECT_EQ(Pass::Level(), 0);
    EXPECT_EQ(Pass::KillsMax(), 0);
    EXPECT_FLOAT_EQ(Pass::LevelFraction(), 0);
    EXPECT_FALSE(Pass::HasNewRewards());
    EXPECT_FALSE(Pass::IsUnlockedAtIndex(0));
    P().general()._AddGems(1000);
    const int32_t gems = Ravik::Progress::General::Gems();
    Pass::AddKill(2);
    Pass::SkipWithGems();
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems);
    // The list still holds the item of the claim above, so this also checks that a refused claim
    // empties it.
    EXPECT_FALSE(Pass::ConsumeReward(0, true, items));
    EXPECT_TRUE(items.empty());
}

// A null master list differs from an empty one: no error is logged. IsStartedSeasonActual is true
// here even though no season is active, and kills and skips leave the pass at 0.
TEST_F(BattlePassTest, AConfigurationWithoutAMasterListHasNoPassAndNoMessage)
{
    Config()->general.battlePassMaster.reset();
    NewPlayer();
    UnlockPass();
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, Pass::NoPreviousSeasonText));
    EXPECT_FALSE(Pass::IsAnySeasonActive());
    EXPECT_TRUE(Pass::IsStartedSeasonActual());
    Pass::AddKill(1);
    Pass::SkipWithGems();
    EXPECT_EQ(Pass::LevelIndexReached(), 0);
    EXPECT_EQ(Pass::KillsNow(), 0);
}

TEST_F(BattlePassTest, ASeasonThatLeftTheListReadsAsNoneAndTheRefreshStartsTheActiveOne)
{
    UnlockPass();
    Pass::AddKill(4);
    // The player's document keeps the old id, so the lookup finds no season and KillsNow reads 0
    // while the stored total is still 4. That total is cleared only when the refresh starts the
    // renamed season.
    SeasonOf("season_02").id = "season_02_renamed";
    EXPECT_EQ(Pass::Pass(), nullptr);
    EXPECT_EQ(Pass::KillsNow(), 0);
    Pass::AddKill(1);
    EXPECT_EQ(Total(), 4);
    Ravik::Progress::Refresh();
    EXPECT_EQ(Pass::Pass()->id, "season_02_renamed");
    EXPECT_EQ(Total(), 0);
}

TEST_F(BattlePassTest, UnclaimedRewardsKeepAnEndedSeasonWhileStartSessionSwitchesAtOnce)
{
    At(2024, 12, 1);
    NewPlayer();
    ASSERT_EQ(Pass::Pass()->id, "season_01");
    At(2025, 1, 1);
    // Season_01 is over, but its step 0 is unclaimed, so the refresh keeps it; switching here
    // would lose those rewards. Once ClaimRewardsLeft has taken them, the next refresh moves on to
    // season_02.
    Ravik::Progress::Refresh();
    EXPECT_EQ(Pass::Pass()->id, "season_01") << "step 0 is still to claim";
    std::vector<ItemPtr> items;
    ASSERT_TRUE(Pass::ClaimRewardsLeft(items));
    Ravik::Progress::Refresh();
    EXPECT_EQ(Pass::Pass()->id, "season_02");

    At(2024, 12, 1);
    NewPlayer();
    At(2025, 1, 1);
    // Unlike the refresh, StartSession does not wait for unclaimed rewards. The received index of
    // -1 shows that season_02 begins with nothing claimed.
    Pass::StartSession();
    EXPECT_EQ(Pass::Pass()->id, "season_02");
    EXPECT_EQ(P().battlePass().ReceivedIndex(true), -1);
}

TEST_F(BattlePassTest, KillsFillTheStepsOnlyWhileThePassIsUnlockedAndTheLastStepStaysFull)
{
    Pass::AddKill(5);
    EXPECT_EQ(Total(), 0) << "the feature is locked";
    UnlockPass();
    const auto& steps = Pass::Pass()->rewards;
    const int32_t last = static_cast<int32_t>(steps.size()) - 1;
    // Up to one kill short of the second-to-last step.
    int32_t kills = 0;
    // Index 0 is left out because it is reached without kills. With last = 9 the loop adds steps 1
    // to 7 and the next line adds step 8 less one kill, so a single AddKill call has to carry the
    // surplus across seven steps and stop at index 7.
    for (int32_t k = 1; k < last - 1; ++k) kills += steps[size_t(k)].kills;
    kills += steps[size_t(last - 1)].kills - 1;
    Pass::AddKill(kills);
    EXPECT_EQ(Pass::LevelIndexReached(), last - 2);
    EXPECT_EQ(Pass::KillsNow(), steps[size_t(last - 1)].kills - 1);
    Pass::AddKill(1);
    EXPECT_EQ(Pass::LevelIndexReached(), last - 1);
    EXPECT_EQ(Pass::KillsNow(), 0);
    EXPECT_EQ(Pass::LevelIndex(), last);
    // There is no step after the last one to move to, so KillsNow holds at its target and the
    // fraction at 1. The total goes on counting, as the 7 extra kills below show.
    Pass::AddKill(steps[size_t(last)].kills);
    EXPECT_EQ(Pass::LevelIndexReached(), last);
    EXPECT_EQ(Pass::KillsNow(), steps[size_t(last)].kills);
    EXPECT_EQ(Pass::Level(), last + 1);
    EXPECT_FLOAT_EQ(Pass::LevelFraction(), 1);
    const int32_t total = Total();
    Pass::AddKill(7);
    EXPECT_EQ(Total(), total + 7);
    EXPECT_EQ(Pass::KillsNow(), steps[size_t(last)].kills);

    // The kills of a frame are saved once, on the next turn.
    EXPECT_EQ(Ravik::Progress::GetRaw().find(R"("killsCountTotal":)" + std::to_string(total + 7)), std::string::npos);
    Settle();
    EXPECT_NE(Ravik::Progress::GetRaw().find(R"("killsCountTotal":)" + std::to_string(total + 7)), std::string::npos);
}

TEST_F(BattlePassTest, AStepWithoutKillsReadsFull)
{
    UnlockPass();
    SeasonOf("season_02").rewards[1].kills = 0;
    // Zero kills out of zero needed has to read as a full bar, not as a division by zero.
    EXPECT_FLOAT_EQ(Pass::LevelFraction(), 1);
    Pass::AddKill(1);
    EXPECT_EQ(Pass::LevelIndexReached(), 1);
}

TEST_F(BattlePassTest, ASkipCostsGemsAndKeepsTheKillsOfTheSkippedStep)
{
    UnlockPass();
    Pass::AddKill(3);
    const int32_t cost = Config()->Balance()->battlePassProgressWithGemsCost;
    ASSERT_EQ(cost, 200);
    const int32_t gems = Ravik::Progress::General::Gems();
    ASSERT_LT(gems, cost);
    Pass::SkipWithGems();
    EXPECT_EQ(Pass::LevelIndexReached(), 0) << "too few gems";
    // Tops the balance up to exactly the cost: a skip must go through at equality and leave 0
    // gems.
    P().general()._AddGems(cost - gems);
    Pass::SkipWithGems();
    EXPECT_EQ(Pass::LevelIndexReached(), 1);
    EXPECT_EQ(Pass::KillsNow(), 3);
    EXPECT_EQ(Ravik::Progress::General::Gems(), 0);
    const auto skips = Events(Ravik::Analytics::BattlePassSkipWithGemsEvent);
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_EQ(Param(*skips[0], Ravik::Analytics::PassIdParam), Ravik::Analytics::Value(std::string("season_02")));
    // The event reports 2 although the reached index is now 1: its index is one above the reached
    // one.
    EXPECT_EQ(Param(*skips[0], Ravik::Analytics::IndexParam), Ravik::Analytics::Value(int64_t(2)));

    P().general()._AddGems(cost * 20);
    // The pass stands at index 1, so 8 of the 20 calls bring it to the last index, 9. The other 12
    // must cost nothing, which leaves 20 - 8 = 12 times the cost.
    for (int i = 0; i < 20; ++i) Pass::SkipWithGems();
    EXPECT_EQ(Pass::LevelIndexReached(), 9);
    EXPECT_EQ(Ravik::Progress::General::Gems(), cost * 12) << "no skip at the last step";
}

TEST_F(BattlePassTest, AClaimGivesMergedCopiesOfEveryReachedStepOnceAndOnlyReachedOnes)
{
    Engine::Guid::SetSource(Engine::Guid::CountingSource());
    P().general()._AddGems(600);
    for (int i = 0; i < 3; ++i) Pass::SkipWithGems();
    const int32_t gold = Ravik::Progress::General::Gold();
    std::vector<ItemPtr> items;
    EXPECT_FALSE(Pass::ConsumeReward(4, true, items));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Pass::NotReachedText, 4, true)));

    // Claiming index 3 also takes the unclaimed steps below it, here 0 to 3. Equal items are
    // merged, so four steps give two items, while analytics still gets one event per step.
    ASSERT_TRUE(Pass::ConsumeReward(3, true, items));
    const auto& steps = Pass::Pass()->rewards;
    const std::string goldId = Used(Data::ItemType::Gold)->id;
    int32_t expectedGold = 0;
    for (int k = 0; k <= 3; ++k)
        if (steps[size_t(k)].itemFree.itemID == goldId) expectedGold += steps[size_t(k)].itemFree.count;
    ASSERT_EQ(items.size(), 2u) << "gold merged, stamina apart";
    EXPECT_EQ(items[0]->Count(), expectedGold);
    for (const auto& item : items) EXPECT_TRUE(Engine::Guid::IsGuidText(item->Id())) << item->Id();
    EXPECT_NE(items[0]->Id(), items[1]->Id());
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + expectedGold);
    const auto claims = Events(Ravik::Analytics::BattlePassClaimRewardEvent);
    ASSERT_EQ(claims.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(Param(*claims[size_t(k)], Ravik::Analytics::IndexParam), Ravik::Analytics::Value(int64_t(k)));
        EXPECT_EQ(Param(*claims[size_t(k)], Ravik::Analytics::FreeParam), Ravik::Analytics::Value(std::string("yes")));
    }
    EXPECT_TRUE(Pass::IsReceivedAtIndex(3, true));
    // Each track has its own received index: claiming the free one up to 3 leaves even step 0 of
    // the paid one open.
    EXPECT_FALSE(Pass::IsReceivedAtIndex(0, false));

    log.Clear();
    EXPECT_FALSE(Pass::ConsumeReward(3, true, items));
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Pass::AlreadyConsumedText, 3, true)));
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + expectedGold);

    // What is left: the paid track only.
    ASSERT_TRUE(Pass::ClaimRewardsLeft(items));
    EXPECT_TRUE(Pass::IsReceivedAtIndex(3, false));
    EXPECT_FALSE(Pass::HasNewRewards());
    EXPECT_FALSE(Pass::ClaimRewardsLeft(items));
    EXPECT_TRUE(items.empty());
    Engine::Guid::ResetSource();
}

TEST_F(BattlePassTest, ClaimRewardsLeftGivesTheFreeItemsFirst)
{
    std::vector<ItemPtr> items;
    ASSERT_TRUE(Pass::ClaimRewardsLeft(items));
    ASSERT_EQ(items.size(), 2u);
    const auto& step = Pass::Pass()->rewards[0];
    EXPECT_EQ(items[0]->ItemID(), step.itemFree.itemID);
    EXPECT_EQ(items[1]->ItemID(), step.itemPaid.itemID);
}

TEST_F(BattlePassTest, ARefusedGrantLeavesTheReceivedIndexWhereItWas)
{
    // The unknown item id makes the grant itself fail, although the step is reached and unclaimed.
    // The received index must not move then, or the reward would be lost, and no claim event may
    // be sent.
    SeasonOf("season_02").rewards[0].itemFree.itemID = "no-such-item";
    std::vector<ItemPtr> items;
    EXPECT_FALSE(Pass::ConsumeReward(0, true, items));
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Pass::AddFailedText, 0, true)));
    EXPECT_EQ(P().battlePass().ReceivedIndex(true), -1);
    EXPECT_TRUE(Events(Ravik::Analytics::BattlePassClaimRewardEvent).empty());
}

// A season is compared only with those later in the list, which is why 0 is not reported under 2
// although 10 to 20 lies inside 0 to 40.
TEST(BattlePassMasterTest, IntersectionsNameLaterSeasonsStartingOrEndingStrictlyInside)
{
    auto season = [](int64_t start, int64_t end)
    {
        Season s;
        s.dateStart.ticks = start;
        s.dateEnd.ticks = end;
        return s;
    };
    Ravik::BattlePassMaster master;
    master.battlePasses = {season(10, 20), season(15, 30), season(0, 40), season(10, 20), season(20, 25)};
    std::optional<Ravik::BattlePassMaster::Intersections> found;
    ASSERT_TRUE(master.CheckDateTimeIntersections(found));
    // 1 starts inside 0; 3 ends and 4 starts inside 1; 3 and 4 lie inside 2.
    // 2 encloses 0, 3 has 0's bounds, 4 starts at 3's end: not reported.
    EXPECT_EQ(*found, (Ravik::BattlePassMaster::Intersections{{0, {1}}, {1, {3, 4}}, {2, {3, 4}}}));
    // Seasons that only touch, here at 10, do not overlap. The result still holds the map from the
    // first call, so this also checks that a call without a finding resets it.
    master.battlePasses = {season(0, 10), season(10, 20)};
    EXPECT_FALSE(master.CheckDateTimeIntersections(found));
    EXPECT_FALSE(found);
}

} // namespace
