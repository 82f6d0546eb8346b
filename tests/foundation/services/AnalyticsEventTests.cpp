/*
 * Checks what each analytics call hands to the installed sink: an event with typed parameters, and
 * a console line. A recording sink stands in for the real one and is shared with the tests, which
 * read its events and console lists after every call. The table test covers one call per row, and
 * the other two cover the extra tutorial events and the cases where no event may be sent. Event
 * and console output are checked apart because a refused event still leaves its console line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/services/Analytics.h"
#include "foundation/services/RecordingAnalytics.h"
#include "platform/Log.h"

using Ravik::Analytics;

namespace
{

// Analytics holds its sink statically, so SetUp() installs a new one for each test and TearDown()
// takes it out again; otherwise later tests would report into this test's lists. The log capture
// is a member, so it is already listening when SetUp() runs.
struct AnalyticsEventTest : ::testing::Test
{
    std::shared_ptr<RavikTest::RecordingAnalytics> sink = std::make_shared<RavikTest::RecordingAnalytics>();
    Engine::LogCapture log;

    void SetUp() override { Analytics::SetSink(sink); }
    void TearDown() override { Analytics::SetSink(nullptr); }
};

// Flattens a parameter to text whose separator tells the stored type: "=" for a string, "#" for an
// integer, "~" for a double. A count sent as a double would read "level~3.000000" instead of
// "level#3" and fail the comparison. std::to_string() prints six decimals, hence "level~2.500000"
// for 2.5. The last line throws std::bad_variant_access if the value holds none of the three
// types.
std::string ParameterText(const Analytics::Parameter& p)
{
    if (auto* text = std::get_if<std::string>(&p.value)) return p.key + "=" + *text;
    if (auto* number = std::get_if<int64_t>(&p.value)) return p.key + "#" + std::to_string(*number);
    return p.key + "~" + std::to_string(std::get<double>(p.value));
}

} // namespace

TEST_F(AnalyticsEventTest, EachOperationSendsItsEventWithTypedParametersAndItsConsoleLine)
{
    struct Case
    {
        std::function<void()> report;
        std::string event;
        std::vector<std::string> parameters;
        std::string console;
    };
    // The rows pin details that are easy to break: the numeric LevelCampaignComplete(2, 5) puts
    // both numbers into the event name and sends no parameters, booleans travel as the strings
    // "yes" and "no", LevelQuit leaves its time out of the console line, and
    // BattlePassSkipWithGems prints the shorter name SkipWithGems.
    const Case cases[] = {
        {[] { Analytics::LevelStart("C01D01L02"); }, "levelStart", {"levelId=C01D01L02"}, "Analytics.LevelStart(C01D01L02)"},
        {[] { Analytics::LevelComplete("C02D01L01"); }, "levelComplete", {"levelId=C02D01L01"}, "Analytics.LevelComplete(C02D01L01)"},
        {[] { Analytics::LevelCampaignComplete(2, 5); }, "levelCampaignComplete_2_5", {}, "Analytics.LevelCampaignComplete(2, 5)"},
        {[] { Analytics::ItemEquiped("sword"); }, "itemEquiped", {"itemId=sword"}, "Analytics.ItemEquiped(sword)"},
        {[] { Analytics::TowerSelect("t2", 3); }, "towerSelect", {"towerId=t2", "towersUnlocked#3"},
         "Analytics.TowerSelect(t2) towersUnlocked[3]"},
        {[] { Analytics::TalentUpgrade("hp", 4); }, "talentUpgrade", {"talentId=hp", "talentsUnlocked#4"},
         "Analytics.TalentUpgrade(hp) talentsUnlocked[4]"},
        {[] { Analytics::LootBoxReceived("boxA"); }, "lootboxReceived", {"boxId=boxA"}, "Analytics.LootBoxReceived(boxA)"},
        {[] { Analytics::LootBoxSlotsFull(); }, "lootboxSlotsFull", {}, "Analytics.LootBoxSlotsFull()"},
        {[] { Analytics::AFKChestLevelUpdate(2.5); }, "afkChestLevelUpdate", {"level~2.500000"},
         "Analytics.AFKChestLevelUpdate(2.5)"},
        {[] { Analytics::ClaimDailyReward(3, 2); }, "claimDailyReward", {"day#3", "round#2"},
         "Analytics.ClaimDailyReward(3, 2)"},
        {[] { Analytics::BattlePassClaimReward("s1", 4, true); }, "claimBattlePassReward",
         {"passId=s1", "index#4", "free=yes"}, "Analytics.ClaimBattlePassReward(s1, 4, yes)"},
        {[] { Analytics::ClaimProgressReward(1, 2, false); }, "claimProgressReward",
         {"difficulty#1", "index#2", "free=no"}, "Analytics.ClaimProgressReward(1, 2, no)"},
        {[] { Analytics::BattlePassSkipWithGems("s1", 5); }, "battlePassSkipWithGems", {"passId=s1", "index#5"},
         "Analytics.SkipWithGems(s1, 5)"},
        {[] { Analytics::AdsFreeGems(); }, "adsFreeGems", {}, "Analytics.AdsFreeGems()"},
        {[] { Analytics::PurchaseGoldPack("g1"); }, "purchaseGoldPack", {"packId=g1"}, "Analytics.PurchaseGoldPack(g1)"},
        {[] { Analytics::LevelLost("C01D02L03", 47); }, "levelLost", {"levelId=C01D02L03", "time#47"},
         "Analytics.LevelLost(C01D02L03, 47)"},
        {[] { Analytics::LevelQuit("C01D01L02", 12); }, "levelQuit", {"levelId=C01D01L02", "time#12"},
         "Analytics.LevelQuit(C01D01L02)"},
        {[] { Analytics::AdsVictoryDoubleRewards(); }, "adsVictoryDoubleRewards", {},
         "Analytics.AdsVictoryDoubleRewards()"},
        {[] { Analytics::MonsterDiscovered("orc"); }, "monsterDiscovered", {"monsterId=orc"},
         "Analytics.MonsterDiscovered(orc)"},
        {[] { Analytics::MonsterViewed("wolf"); }, "monsterViewed", {"monsterId=wolf"}, "Analytics.MonsterViewed(wolf)"},
    };
    for (const Case& c : cases)
    {
        // All rows share one sink, so both lists are emptied first; otherwise the exact size and
        // console comparisons would count earlier rows.
        sink->events.clear();
        sink->console.clear();
        c.report();
        // Fatal on purpose: the lines below index events[0], which does not exist if nothing was
        // sent.
        ASSERT_EQ(sink->events.size(), 1u) << c.event;
        EXPECT_EQ(sink->events[0].name, c.event);
        EXPECT_TRUE(sink->events[0].social) << c.event;
        std::vector<std::string> parameters;
        for (const auto& p : sink->events[0].parameters) parameters.push_back(ParameterText(p));
        EXPECT_EQ(parameters, c.parameters) << c.event;
        EXPECT_EQ(sink->console, std::vector<std::string>{c.console});
    }
}

TEST_F(AnalyticsEventTest, TheFirstCampaignLevelAlsoReportsTheTutorial)
{
    // The first quest id adds two tutorial events before its start event and two after its
    // complete event, so the order matters as well as the set. The last call uses another id and
    // adds just levelCampaignStart, which makes seven names in total.
    Analytics::LevelCampaignStart(Analytics::FirstCampaignQuestId);
    Analytics::LevelCampaignComplete(Analytics::FirstCampaignQuestId, 7);
    Analytics::LevelCampaignStart("C01D01L02");
    EXPECT_EQ(sink->EventNames(),
              (std::vector<std::string>{"tutorialStart", "tutorial_begin", "levelCampaignStart", "levelCampaignComplete",
                                        "tutorialComplete", "tutorial_complete", "levelCampaignStart"}));
    // The service-only twins never reach the social SDK.
    EXPECT_FALSE(sink->events[1].social);
    EXPECT_FALSE(sink->events[5].social);
}

TEST_F(AnalyticsEventTest, AnEmptyLevelIdIsRefusedAndCollectionOffSendsNothing)
{
    // The error text repeats the arguments, so an empty id shows as nothing before the comma, as
    // in "LevelLost(, 20)".
    Analytics::LevelStart("");
    Analytics::LevelCampaignComplete("", 3);
    Analytics::LevelLost("", 20);
    Analytics::LevelQuit("", 5);
    EXPECT_TRUE(sink->events.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Analytics.LevelStart() levelId is NULL!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Analytics.LevelCampaignComplete(, 3) levelId is NULL!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Analytics.LevelLost(, 20) levelId is NULL!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Analytics.LevelQuit(, 5) levelId is NULL!"));
    // The console line is written even though the event was refused.
    EXPECT_EQ(sink->console.back(), "Analytics.LevelQuit()");

    // With collection off, a valid id sends nothing and an empty id is not even reported as an
    // error, so the collection check comes before the id check. The console line still appears.
    sink->collectionOn = false;
    log.Clear();
    Analytics::ItemLevelUp("axe");
    Analytics::LevelComplete("");
    EXPECT_TRUE(sink->events.empty());
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "Analytics.LevelComplete() levelId is NULL!"));
    EXPECT_EQ(sink->console.back(), "Analytics.LevelComplete()");
}
