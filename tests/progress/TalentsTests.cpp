/*
 * Tests buying, spending, taking back and resetting talent points, with the analytics and events
 * these changes raise. Points are held in one pool with a total and a used count; spending moves
 * points from the pool into a talent's level, and removal or a reset moves them back. A refused
 * change logs an error and leaves the levels and the pool as they were. The fixture's constructor
 * supplies three talents and straight-line cost curves before the set-up runs.
 */
#include "progress/CampaignFixture.h"

using namespace ProgressTest;
using Talents = Ravik::Progress::Talents;
using General = Ravik::Progress::General;

namespace
{

// Three talents of 5 levels (t3 locked behind a Hell level); a point costs 10
// gold times its number; each used point adds 3 power.
struct TalentsTest : CampaignFixture
{
    // Builds a curve through (0, 0) and (100, 100 * slope). Both tangents equal the slope, which
    // keeps the line straight between the keys: with slope 10, time 2 gives 20.
    static std::string Linear(int slope)
    {
        const std::string s = std::to_string(slope);
        return R"({"curve":{"keys":[{"time":0,"value":0,"inTangent":)" + s + R"(,"outTangent":)" + s +
               R"(},{"time":100,"value":)" + std::to_string(100 * slope) + R"(,"inTangent":)" + s +
               R"(,"outTangent":)" + s + R"(}]},"mode":0,"percentage":1,"approximation":2})";
    }
    TalentsTest()
    {
        for (int i = 1; i <= 3; ++i)
        {
            const std::string id = "t" + std::to_string(i);
            // The analytics id differs from the talent's id, so a test can tell which of the two a
            // report carries.
            talents += std::string(i > 1 ? "," : "") + R"({"id":")" + id + R"(","analyticsId":"talent_)" +
                       id + R"(","talent":)" + Ref("ta-" + id) + "}";
            extraAssets.push_back({"Maelon/Data/Talents/" + id + ".json",
                                   R"({"id":")" + id + R"(","levelCount":5})",
                                   {},
                                   "ta-" + id});
        }
        // Only t3 gets a rule; completing c1_h1 opens it.
        unlockRules = Rule("talent3", "C01D03L01", 2, "t3");
        balanceExtra = R"(,"talentsPointCost":)" + Linear(10) + R"(,"playerPowerTalents":)" + Linear(3);
    }
    // Adds points without paying gold, so the tests of spending do not depend on the cost curve.
    static void GivePoints(int points)
    {
        for (int i = 0; i < points; ++i)
            P().talents().addTalentPoint();
    }
};

} // namespace

TEST_F(TalentsTest, PointsAreBoughtAtTheCostOfTheNextPoint)
{
    EXPECT_EQ(Talents::TalentsCount(), 3);
    EXPECT_EQ(Talents::GetTalentLevel("t2"), 0);
    // The cost follows the number of the point to be bought: the first costs 10, the second 20,
    // the third 30.
    EXPECT_EQ(Talents::CostForNextTalentPoint(), 10);
    Talents::TalentBuyPoint();
    EXPECT_EQ(Talents::CostForNextTalentPoint(), 20);
    Talents::TalentBuyPoint();
    EXPECT_EQ(General::Gold(), 500 - 10 - 20);
    EXPECT_EQ(Talents::TalentPointsLeft(), 2);
    // The 470 gold left become 10, below the 30 of the third point, so the purchase is refused and
    // the total stays at 2.
    P().general()._AddGold(-460);
    EXPECT_FALSE(Talents::HasMoneyForNextTalentPoint());
    log.Clear();
    Talents::TalentBuyPoint();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "PlayerProgress.buyTalentPoint() NOT enough gold!"));
    EXPECT_EQ(Talents::TalentPointsLeft(), 2);
    EXPECT_EQ(
        Stored()["talents"]->ToString(),
        R"({"pointsTotal":2,"pointsUsed":0,"items":{"t1":{"id":"t1","level":0},"t2":{"id":"t2","level":0},)"
        R"("t3":{"id":"t3","level":0}}})");
}

TEST_F(TalentsTest, PointsAreSpentUpToTheTalentsLevelCountAndTakenBack)
{
    GivePoints(7);
    Talents::TalentAddPoints("t1", 4);
    ASSERT_EQ(Talents::TalentPointsLeft(), 3);
    log.Clear();
    // Level 4 plus 2 would pass the limit of 5. The request is refused whole, not cut down to the
    // one level that fits, although 3 points are free.
    Talents::TalentAddPoints("t1", 2);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Progress.Talents.AddPoints(t1, 2) max level overflow[4/5]!"));
    EXPECT_EQ(Talents::GetTalentLevel("t1"), 4);
    Talents::TalentAddPoints("t1", 1);
    EXPECT_EQ(Talents::GetTalentLevel("t1"), 5);
    // t2 has room for five levels but the pool has 2 points left, so here the pool is the limit.
    Talents::TalentAddPoints("t2", 3);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Progress.Talents.AddPoints(t2, 3) not enough points!"));
    // A negative amount is not a way to take points back; removal has its own call.
    Talents::TalentAddPoints("t2", -1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Progress.Talents.AddPoints(t2, -1) bellow zero!"));
    Talents::TalentAddPoints("t2", 2);
    // Used points add to the player power.
    EXPECT_EQ(Ravik::Progress::PlayerPower(), 1 + 3 * 7);

    // Taking 3 from level 2 is refused whole, and the level is still 2 for the next call.
    Talents::TalentRemovePoints("t2", 3);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "Progress.Talents.RemovePoints(t2, 3) there are more points then talent's level[2]."));
    Talents::TalentRemovePoints("t2", 2);
    EXPECT_EQ(Talents::GetTalentLevel("t2"), 0);
    EXPECT_EQ(Talents::TalentPointsLeft(), 2);
    EXPECT_EQ(Talents::TalentPointsUsed(), 5);
    // Indexes start at 0, so 3 is past the last talent and yields null with an error.
    EXPECT_EQ(Talents::GetTalentAtIndex(1)->id, "t2");
    EXPECT_EQ(Talents::GetTalentAtIndex(3), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Progress.Talents.FindTalentByIndex(3) NOT found!"));
    // An unknown id answers -1, which keeps it apart from a known talent at level 0.
    EXPECT_EQ(Talents::GetTalentLevel("t9"), -1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Progress.talents.findTalentById(t9) NOT found!"));
}

TEST_F(TalentsTest, AResetReturnsEveryPointAndCountsItsTask)
{
    // Tasks count once a stored document exists.
    P();
    Settle();
    std::vector<Ravik::PlayerTaskType> counted;
    auto token = Ravik::Progress::OnTaskProgressCounted().Add([&](Ravik::PlayerTaskType type, int32_t)
                                                              { counted.push_back(type); });
    log.Clear();
    // With no point used the reset is refused and must not count as a task.
    Talents::TalentsResetAll();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Progress.Talents.ResetAll() no talent points used!"));
    EXPECT_TRUE(counted.empty());

    GivePoints(6);
    Talents::TalentAddPoints("t1", 2);
    Talents::TalentAddPoints("t3", 3);
    Talents::TalentsResetAll();
    EXPECT_EQ(Talents::GetTalentLevel("t1"), 0);
    EXPECT_EQ(Talents::GetTalentLevel("t3"), 0);
    EXPECT_EQ(Talents::TalentPointsLeft(), 6);
    // One reset counts one task however many talents it empties, and spending the points
    // beforehand has counted none.
    EXPECT_EQ(counted, std::vector<Ravik::PlayerTaskType>{Ravik::PlayerTaskType::ResetAllTalents});
    // The handler refers to a local vector, so it has to be removed before the test returns.
    Ravik::Progress::OnTaskProgressCounted().Remove(token);
}

TEST_F(TalentsTest, AnUpgradeReportsTheAnalyticsIdAndTheUnlockedTalents)
{
    GivePoints(2);
    Talents::TalentAddPoints("t2", 1);
    ASSERT_EQ(analytics->EventNames(), std::vector<std::string>{"talentUpgrade"});
    const auto& parameters = analytics->events[0].parameters;
    EXPECT_EQ(std::get<std::string>(parameters[0].value), "talent_t2");
    // The second parameter is the number of unlocked talents, 2 while t3 is locked. It is held as
    // a 64-bit integer, and std::get throws for another type.
    EXPECT_EQ(std::get<int64_t>(parameters[1].value), 2);
    Ravik::Progress::Quests::MarkLevelCompleted("c1_h1");
    // The events are cleared after the level is completed, so the one at index 0 belongs to the
    // upgrade that follows.
    analytics->events.clear();
    Talents::TalentAddPoints("t3", 1);
    EXPECT_EQ(std::get<int64_t>(analytics->events.at(0).parameters[1].value), 3);
    // A refused change reports nothing.
    analytics->events.clear();
    // Both points are used by now, so this call is refused.
    Talents::TalentAddPoints("t3", 1);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(TalentsTest, RedistributionSubscribersStayWithTheirDocument)
{
    int calls = 0;
    // The subscription is made on the document that is current now.
    Talents::OnTalentsRedistribution().Add([&] { ++calls; });
    GivePoints(2);
    Talents::TalentAddPoints("t1", 1);
    EXPECT_EQ(calls, 1);

    // A new document takes the place of the old one. It has no points yet, so it needs its own
    // before one can be spent.
    Ravik::Progress::Set(std::make_shared<Ravik::Progress>(), false);
    EXPECT_EQ(Talents::TalentsCount(), 3);
    GivePoints(2);
    Talents::TalentAddPoints("t1", 1);
    Talents::TalentsResetAll();
    // The spending and the reset on the new document do not reach the earlier subscriber, so the
    // count stays at 1.
    EXPECT_EQ(calls, 1);
}
