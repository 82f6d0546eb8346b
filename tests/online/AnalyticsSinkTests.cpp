/*
 * Drives the static Analytics reports and compares what arrives at the analytics service, at the
 * social SDK and on the console. A report passes through the installed sink to both back ends,
 * whose recorded events ServiceEvents and SocialEvents turn into short strings for comparison. The
 * recorders, the stored settings, the platform info and the sink outlive a single test, so the
 * fixtures reset them before installing a sink and take the sink out again afterwards. Later tests
 * cover the opt-in switches, ad revenue, a throwing sink, screen and popup events, and the
 * component that reports user settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "foundation/services/Analytics.h"
#include "foundation/services/LanguageSettings.h"
#include "foundation/services/SettingsManager.h"
#include "foundation/ui/UITestSupport.h"
#include "online/AnalyticsBehaviour.h"
#include "online/AnalyticsSink.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/PlatformInfo.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/engine/Runtime.h"
#include "platform/social/SocialSdk.h"
#include "platform/storage/SettingsStore.h"

using Engine::AnalyticsService;
using Engine::SocialSdk;
using Engine::StoredSettings;
using Ravik::Analytics;
using Ravik::AnalyticsSink;

namespace
{

using Lines = std::vector<std::string>;

// "name(key=text,key#integer,key~real)", as either back end received the event.
template <typename Parameters> std::string Describe(const std::string& name, const Parameters& parameters)
{
    // An event towerSelect with the text towerId "t2" and the integer towersUnlocked 3 becomes
    // "towerSelect(towerId=t2,towersUnlocked#3)"; an event without parameters keeps its empty
    // brackets, as in "rateUsGo()".
    std::string text = name + "(";
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // Parameters are walked by index and written in the order received, so a sink that
        // reorders them breaks the expected strings.
        const auto& [key, value] = parameters[i];
        text += (i ? "," : "") + key;
        std::visit(
            [&text](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The mark before the value records its type, which the tests depend on: cards
                // left arrives as the integer "cardsLeft#7" at the service but as the text
                // "cardsLeft=7" at the social SDK. With one mark for both, a sink sending the
                // wrong type would still pass.
                if constexpr (std::is_same_v<V, std::string>)
                    text += "=" + v;
                else if constexpr (std::is_same_v<V, int64_t>)
                    text += "#" + std::to_string(v);
                else
                    text += "~" + Engine::Numbers::General(v);
            },
            value);
    }
    return text + ")";
}

Lines ServiceEvents()
{
    // Built anew from the service's record on each call, so the list holds everything since the
    // last AnalyticsService::Reset.
    Lines out;
    for (const auto& event : AnalyticsService::Events())
        out.push_back(Describe(event.name, event.parameters));
    return out;
}

// The social SDK's app events (text or boxed integer).
Lines SocialEvents()
{
    // The sum attached to a social event, valueToSum, is not part of the string; a test that cares
    // about it has to read the event itself, as the ad revenue test does.
    Lines out;
    for (const auto& event : SocialSdk::Events())
        out.push_back(Describe(event.name, event.parameters));
    return out;
}

// Installs the real sink over recording back ends. The log capture is a member, so it is already
// in place when SetUp runs.
struct AnalyticsSinkTest : ::testing::Test
{
    Engine::LogCapture log;

    void SetUp() override
    {
        // Resetting comes first because it deletes the stored settings; done after the next line
        // it would wipe the log switch again.
        Reset();
        // Without a stored value the console switch takes the build's default, which is off after
        // the platform reset, and the tests comparing console lines would find none.
        StoredSettings::SetInt(AnalyticsSink::AnalyticsLogsOnKey, 1);
        AnalyticsSink::Install();
    }
    void TearDown() override
    {
        // The sink is held by Analytics itself and would stay in place for the next test,
        // including a replacement that a test body set, such as the one that throws.
        Analytics::Uninitialize();
        Analytics::SetSink(nullptr);
        Reset();
    }
    static void Reset()
    {
        // Shared by SetUp and TearDown, so a test neither inherits recorded events, stored
        // switches or a debug build flag nor leaves them behind.
        AnalyticsService::Reset();
        SocialSdk::Reset();
        Engine::PlatformInfo::Reset();
        StoredSettings::DeleteAll();
    }
    void Clear()
    {
        // Unlike Reset, this keeps the stored settings and the platform info, so the console
        // switch set in SetUp survives between the rows of a table.
        AnalyticsService::Reset();
        SocialSdk::Reset();
        log.Clear();
    }
};

} // namespace

TEST_F(AnalyticsSinkTest, EveryReportReachesBothBackEndsAndTheConsoleAsTheTableSays)
{
    // One row is a report with its complete expected outcome: the events at the service, those at
    // the social SDK and the single console line.
    struct Case
    {
        std::function<void()> report;
        Lines service;
        Lines social;
        std::string console;
    };
    // The back ends differ in places. Starting "C01D01L01" adds tutorialStart to both and
    // tutorial_begin to the service alone, giving three events there and two at the social SDK,
    // whereas "C01D02L01" adds nothing. Integers also differ by report: the time of a lost level
    // stays an integer at both, while the day of a daily reward turns into text for the social
    // SDK. A new report needs a row with both forms spelled out.
    const Case cases[] = {
        {[] { Analytics::LevelCampaignStart("C01D02L01"); }, {"levelCampaignStart(levelId=C01D02L01)"},
         {"levelCampaignStart(levelId=C01D02L01)"}, "Analytics.LevelCampaignStart(C01D02L01)"},
        {[] { Analytics::LevelCampaignStart("C01D01L01"); },
         {"tutorialStart()", "tutorial_begin()", "levelCampaignStart(levelId=C01D01L01)"},
         {"tutorialStart()", "levelCampaignStart(levelId=C01D01L01)"}, "Analytics.LevelCampaignStart(C01D01L01)"},
        {[] { Analytics::LevelStart("C01D01L02"); }, {"levelStart(levelId=C01D01L02)"}, {"levelStart(levelId=C01D01L02)"},
         "Analytics.LevelStart(C01D01L02)"},
        {[] { Analytics::LevelCampaignComplete("C01D01L01", 7); },
         {"levelCampaignComplete(levelId=C01D01L01,cardsLeft#7)", "tutorialComplete()", "tutorial_complete()"},
         {"levelCampaignComplete(levelId=C01D01L01,cardsLeft=7)", "tutorialComplete()"},
         "Analytics.LevelCampaignComplete(C01D01L01)"},
        {[] { Analytics::LevelCampaignComplete(2, 5); }, {"levelCampaignComplete_2_5()"}, {"levelCampaignComplete_2_5()"},
         "Analytics.LevelCampaignComplete(2, 5)"},
        {[] { Analytics::LevelComplete("C02D01L01"); }, {"levelComplete(levelId=C02D01L01)"},
         {"levelComplete(levelId=C02D01L01)"}, "Analytics.LevelComplete(C02D01L01)"},
        {[] { Analytics::LevelLost("C01D02L03", 47); }, {"levelLost(levelId=C01D02L03,time#47)"},
         {"levelLost(levelId=C01D02L03,time#47)"}, "Analytics.LevelLost(C01D02L03, 47)"},
        {[] { Analytics::LevelQuit("C01D01L02", 12); }, {"levelQuit(levelId=C01D01L02,time#12)"},
         {"levelQuit(levelId=C01D01L02,time#12)"}, "Analytics.LevelQuit(C01D01L02)"},
        {[] { Analytics::ItemEquiped("sword"); }, {"itemEquiped(itemId=sword)"}, {"itemEquiped(itemId=sword)"},
         "Analytics.ItemEquiped(sword)"},
        {[] { Analytics::ItemLevelUp("sword"); }, {"itemLevelUp(itemId=sword)"}, {"itemLevelUp(itemId=sword)"},
         "Analytics.ItemLevelUp(sword)"},
        {[] { Analytics::ItemRarityUp("axe"); }, {"itemRarityUp(itemId=axe)"}, {"itemRarityUp(itemId=axe)"},
         "Analytics.ItemRarityUp(axe)"},
        {[] { Analytics::TowerSelect("t2", 3); }, {"towerSelect(towerId=t2,towersUnlocked#3)"},
         {"towerSelect(towerId=t2,towersUnlocked#3)"}, "Analytics.TowerSelect(t2) towersUnlocked[3]"},
        {[] { Analytics::TalentUpgrade("hp", 4); }, {"talentUpgrade(talentId=hp,talentsUnlocked#4)"},
         {"talentUpgrade(talentId=hp,talentsUnlocked#4)"}, "Analytics.TalentUpgrade(hp) talentsUnlocked[4]"},
        {[] { Analytics::LootBoxReceived("boxA"); }, {"lootboxReceived(boxId=boxA)"}, {"lootboxReceived(boxId=boxA)"},
         "Analytics.LootBoxReceived(boxA)"},
        {[] { Analytics::LootBoxOpenStart("boxB"); }, {"lootboxOpenStart(boxId=boxB)"},
         {"lootboxOpenStart(boxId=boxB)"}, "Analytics.LootBoxOpenStart(boxB)"},
        {[] { Analytics::LootBoxSlotsFull(); }, {"lootboxSlotsFull()"}, {"lootboxSlotsFull()"},
         "Analytics.LootBoxSlotsFull()"},
        {[] { Analytics::ViewChapterPack("ch2"); }, {"viewChapterPack(packId=ch2)"}, {"viewChapterPack(packId=ch2)"},
         "Analytics.ViewChapterPack(ch2)"},
        {[] { Analytics::PurchaseTowerPackForGems("tp1"); }, {"purchaseTowerPackForGems(packId=tp1)"},
         {"purchaseTowerPackForGems(packId=tp1)"}, "Analytics.PurchaseTowerPackForGems(tp1)"},
        {[] { Analytics::PurchaseGoldPack("g1"); }, {"purchaseGoldPack(packId=g1)"}, {"purchaseGoldPack(packId=g1)"},
         "Analytics.PurchaseGoldPack(g1)"},
        {[] { Analytics::ClaimDailyReward(3, 2); }, {"claimDailyReward(day#3,round#2)"},
         {"claimDailyReward(day=3,round=2)"}, "Analytics.ClaimDailyReward(3, 2)"},
        {[] { Analytics::ClaimProgressReward(1, 2, false); }, {"claimProgressReward(difficulty#1,index#2,free=no)"},
         {"claimProgressReward(difficulty=1,index=2,free=no)"}, "Analytics.ClaimProgressReward(1, 2, no)"},
        {[] { Analytics::BattlePassClaimReward("s1", 4, true); }, {"claimBattlePassReward(passId=s1,index#4,free=yes)"},
         {"claimBattlePassReward(passId=s1,index=4,free=yes)"}, "Analytics.ClaimBattlePassReward(s1, 4, yes)"},
        {[] { Analytics::BattlePassSkipWithGems("s1", 5); }, {"battlePassSkipWithGems(passId=s1,index#5)"},
         {"battlePassSkipWithGems(passId=s1,index=5)"}, "Analytics.SkipWithGems(s1, 5)"},
        {[] { Analytics::AFKChestLevelUpdate(2.5); }, {"afkChestLevelUpdate(level~2.5)"},
         {"afkChestLevelUpdate(level=2.5)"}, "Analytics.AFKChestLevelUpdate(2.5)"},
        {[] { Analytics::DailyTaskComplete("watchad", 3); }, {"dailyTaskComplete(taskId=watchad,dayIndex#3)"},
         {"dailyTaskComplete(taskId=watchad,dayIndex=3)"}, "Analytics.DailyTaskComplete(watchad, 3)"},
        {[] { Analytics::AchievementComplete("kills", 2); },
         {"achievementComplete(achievementId=kills,achievementLevel#2)"},
         {"achievementComplete(achievementId=kills,achievementLevel=2)"}, "Analytics.AchievementComplete(kills, 2)"},
        {[] { Analytics::AdsOpenTreasureChest("typea"); }, {"adsOpenTreasureChest(type=typea)"},
         {"adsOpenTreasureChest(type=typea)"}, "Analytics.AdsOpenTreasureChest(typea)"},
        {[] { Analytics::OpenTreasureChestForGems("typeb"); }, {"openTreasureChestForGems(type=typeb)"},
         {"openTreasureChestForGems(type=typeb)"}, "Analytics.OpenTreasureChestForGems(typeb)"},
        {[] { Analytics::AdsLootBoxBoost("TypeA"); }, {"adsLootBoxBoost(type=TypeA)"}, {"adsLootBoxBoost(type=TypeA)"},
         "Analytics.AdsLootBoxBoost(TypeA)"},
        {[] { Analytics::AdsAFKRewardsBoost(); }, {"adsAFKRewardsBoost()"}, {"adsAFKRewardsBoost()"},
         "Analytics.AdsAFKRewardsBoost()"},
        {[] { Analytics::AdsVictoryDoubleRewards(); }, {"adsVictoryDoubleRewards()"}, {"adsVictoryDoubleRewards()"},
         "Analytics.AdsVictoryDoubleRewards()"},
        {[] { Analytics::AdsFreeGold(); }, {"adsFreeGold()"}, {"adsFreeGold()"}, "Analytics.AdsFreeGold()"},
        {[] { Analytics::AdsFreeGems(); }, {"adsFreeGems()"}, {"adsFreeGems()"}, "Analytics.AdsFreeGems()"},
        {[] { Analytics::AssetBundlesDownloaded(); }, {"bundlesDownloaded()"}, {"bundlesDownloaded()"},
         "Analytics.AssetBundlesDownloaded()"},
        {[] { Analytics::RateUs(); }, {"rateUsGo()"}, {"rateUsGo()"}, "Analytics.RateUs()"},
        {[] { Analytics::MonsterDiscovered("orc"); }, {"monsterDiscovered(monsterId=orc)"},
         {"monsterDiscovered(monsterId=orc)"}, "Analytics.MonsterDiscovered(orc)"},
        {[] { Analytics::MonsterViewed("wolf"); }, {"monsterViewed(monsterId=wolf)"}, {"monsterViewed(monsterId=wolf)"},
         "Analytics.MonsterViewed(wolf)"},
        {[] { Analytics::RankOpenGlobal(); }, {"rankOpenGlobal()"}, {"rankOpenGlobal()"}, "Analytics.RankOpenGlobal()"},
        {[] { Analytics::RankOpenByCountry("de"); }, {"rankOpenByCountry(ccode=de)"}, {"rankOpenByCountry(ccode=de)"},
         "Analytics.RankOpenByCountry(de)"},
        {[] { Analytics::NotificationsAllowed(); }, {"notificationsAllowed()"}, {"notificationsAllowed()"},
         "Analytics.NotificationsAllowed()"},
        {[] { Analytics::NotificationsDenied(); }, {"notificationsDenied()"}, {"notificationsDenied()"},
         "Analytics.NotificationsDenied()"},
        {[] { Analytics::EnterUILayer("enterPopupShop"); }, {"enterPopupShop()"}, {"enterPopupShop()"},
         "Analytics.EnterUILayer(enterPopupShop)"},
    };
    for (const Case& c : cases)
    {
        // The comparisons below take whole lists, so events left from the row before would fail
        // this one.
        Clear();
        c.report();
        // The console text doubles as the row's label in a failure message.
        EXPECT_EQ(ServiceEvents(), c.service) << c.console;
        EXPECT_EQ(SocialEvents(), c.social) << c.console;
        // Compared as a list with one entry: a report logs a single line even where it sends
        // several events, as the tutorial level does.
        EXPECT_EQ(log.Texts(Engine::LogLevel::Message), Lines{c.console});
    }
}

// The two outputs spell a bool differently: music on is "yes" as a user property but "True" in the
// console line. The order of the calls is part of the expectation.
TEST_F(AnalyticsSinkTest, UserPropertiesGoToTheServiceOnlyWithTheirConsoleLines)
{
    Analytics::SetLanguage("en");
    Analytics::SetMusicOn(true);
    Analytics::SetSfxOn(false);
    Analytics::SetTargetingOffset(1.5f);
    EXPECT_EQ(AnalyticsService::UserPropertyCalls(),
              (Lines{"language=en", "music_on=yes", "sfx_on=no", "targeting_offset=1.5"}));
    // User properties have no counterpart at the social SDK, so its event list has to stay empty.
    EXPECT_TRUE(SocialSdk::Events().empty());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Message),
              (Lines{"Analytics.SetLanguage(en)", "Analytics.SetMusicOn(True)", "Analytics.SetSfxOn(False)",
                     "Analytics.SetTargetingOffset(1.5)"}));
}

TEST_F(AnalyticsSinkTest, TheStoredSwitchCountsOnlyWhereTheDebugSwitchIsOn)
{
    // A release build sends whatever is stored.
    EXPECT_TRUE(Analytics::IsOn());
    // Storing 0 is a refusal, yet the sink from Install ignores it here because the platform reset
    // leaves a build that is not a debug build.
    StoredSettings::SetInt(AnalyticsSink::AnalyticsOnKey, 0);
    EXPECT_TRUE(Analytics::IsOn());

    // A debug build sends only after the opt-in; off, it still writes every
    // console line and sends nothing, except the ad revenue.
    Analytics::SetSink(std::make_shared<AnalyticsSink>(/*debugSwitch*/ true));
    // The 0 stored above now takes effect, since the replacement sink was built with its debug
    // switch on.
    EXPECT_FALSE(Analytics::IsOn());
    Analytics::TowerSelect("t1", 1);
    Analytics::SetMusicOn(true);
    // With sending off, the empty id still gets its console line and no error.
    Analytics::LevelStart("");
    Analytics::AdView("mediation", "net", "Rewarded", "rewarded_video", "USD", 0.5);
    // Four calls leave one event at each back end, both from AdView: the ad revenue goes out
    // regardless of the opt-in.
    EXPECT_EQ(ServiceEvents().size(), 1u);
    EXPECT_EQ(AnalyticsService::Events()[0].name, AnalyticsService::AdImpressionEvent);
    EXPECT_EQ(SocialEvents().size(), 1u);
    EXPECT_TRUE(AnalyticsService::UserPropertyCalls().empty());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Message),
              (Lines{"Analytics.TowerSelect(t1) towersUnlocked[1]", "Analytics.SetMusicOn(True)", "Analytics.LevelStart()",
                     "Analytics.AdView.Appflyer.AddRevenue(0.5)"}));
    // An empty level id is refused with its error only while sending is on.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    // The setter stores and flushes the opt-in and sets the five collection switches.
    const int32_t flushes = StoredSettings::FlushCount();
    // Goes through the public setter, whereas the 0 above was written straight to the store; that
    // is why the flush and the collection switches are checked here.
    Analytics::SetIsOn(true);
    EXPECT_EQ(StoredSettings::GetInt(AnalyticsSink::AnalyticsOnKey), 1);
    // The count has only to grow, so the setter may flush more than once.
    EXPECT_GT(StoredSettings::FlushCount(), flushes);
    EXPECT_TRUE(Analytics::IsOn());
    EXPECT_EQ(AnalyticsService::AnalyticsCollectionEnabled(), true);
    EXPECT_EQ(AnalyticsService::CrashlyticsCollectionEnabled(), true);
    EXPECT_EQ(SocialSdk::AdvertiserIDCollectionEnabled(), true);
    EXPECT_EQ(SocialSdk::AdvertiserTrackingEnabled(), true);
    EXPECT_EQ(SocialSdk::AutoLogAppEventsEnabled(), true);
    Analytics::SetIsOn(false);
    // The default of -1 tells a stored 0 from a missing key, which a default of 0 would hide.
    EXPECT_EQ(StoredSettings::GetInt(AnalyticsSink::AnalyticsOnKey, -1), 0);
    EXPECT_EQ(SocialSdk::AutoLogAppEventsEnabled(), false);

    // Console lines follow their own stored switch; its default is the build's.
    Analytics::SetIsLogOn(false);
    // Drops the lines logged so far, so the empty list below speaks for RateUs alone.
    log.Clear();
    Analytics::RateUs();
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Message).empty());
    StoredSettings::DeleteKey(AnalyticsSink::AnalyticsLogsOnKey);
    // With the key gone the answer follows the build: off now, on as soon as the debug build flag
    // is set below, with nothing stored in between.
    EXPECT_FALSE(Analytics::IsLogOn());
    Engine::PlatformInfo::SetDebugBuild(true);
    EXPECT_TRUE(Analytics::IsLogOn());
}

// One amount leaves in three forms: a real number for the service, a float sum for the social SDK
// and plain decimal text for the console. The text is cut to ten decimals and then loses trailing
// zeros, so 0.12345678901234 becomes 0.1234567890 and finally "0.123456789".
TEST_F(AnalyticsSinkTest, AdViewSendsTheImpressionEventAndTheSocialRevenueInTheirOrder)
{
    Analytics::AdView("mediation", "netA", "RewardedMain", "rewarded_video", "USD", 0.0000012345);
    // An ASSERT, because the next line takes the first element and would read past the end of an
    // empty list.
    ASSERT_EQ(AnalyticsService::Events().size(), 1u);
    const auto& impression = AnalyticsService::Events()[0];
    EXPECT_EQ(impression.name, AnalyticsService::AdImpressionEvent);
    EXPECT_EQ(ServiceEvents(), Lines{"ad_impression(ad_platform=mediation,ad_source=netA,ad_unit_name=RewardedMain,"
                                     "ad_format=rewarded_video,value~1.2345E-06,currency=USD)"});
    ASSERT_EQ(SocialSdk::Events().size(), 1u);
    // An event without a sum falls back to -1 and fails the comparison instead of throwing.
    EXPECT_FLOAT_EQ(SocialSdk::Events()[0].valueToSum.value_or(-1), 0.0000012345f);
    EXPECT_EQ(SocialEvents(), Lines{"adView(fb_content_type=AD,fb_content_id=RewardedMain,fb_currency=USD,"
                                    "adPlatform=mediation,adSource=netA,adFormat=rewarded_video)"});
    // The console shows 0.0000012345 where the description of the service event shows 1.2345E-06:
    // RevenueText avoids the exponent that general number formatting picks for so small a value.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Message), Lines{"Analytics.AdView.Appflyer.AddRevenue(0.0000012345)"});

    // Ten decimals at most, no trailing zeros, a point even where the device writes a comma.
    EXPECT_EQ(Analytics::RevenueText(0.12345678901234), "0.123456789");
    // A whole amount loses its decimal point together with the zeros.
    EXPECT_EQ(Analytics::RevenueText(2), "2");
    // The locale is process-wide, so it has to go back to the invariant one below, or number texts
    // in later tests would be written with a comma.
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    EXPECT_EQ(Analytics::RevenueText(1.25), "1.25");
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Invariant());
}

TEST_F(AnalyticsSinkTest, AFailingBackEndNeverReachesTheReportingCaller)
{
    // A sink that throws from SetMusicOn and from Send. Functions of the base not overridden here
    // have an implementation there, since the class could not be created otherwise.
    struct Failing : Analytics::Sink
    {
        void SetMusicOn(bool) override { throw std::runtime_error("down"); }
        void SetSfxOn(bool) override {}
        void SetTargetingOffset(float) override {}
        bool IsOn() const override { return true; }
        void Send(const Analytics::Event&) override { throw std::runtime_error("service down"); }
    };
    // Replaces the sink from SetUp; TearDown removes this one in the same way.
    Analytics::SetSink(std::make_shared<Failing>());
    // The three calls cover an event, a user property and the ad revenue, so the guard against
    // exceptions has to hold for different kinds of report.
    EXPECT_NO_THROW(Analytics::TowerSelect("t1", 1));
    EXPECT_NO_THROW(Analytics::SetMusicOn(true));
    EXPECT_NO_THROW(Analytics::AdView("p", "s", "u", "f", "USD", 1));
    // The logged failure joins the console text of the report with the message of the exception,
    // so it tells which report was lost and why.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Exception,
                             "Analytics: the report Analytics.TowerSelect(t1) towersUnlocked[1] failed: service down"));
}

namespace
{
// Runs on the UI fixture because popups need a scene. It also calls Analytics::Initialize, which
// subscribes to screen transitions; the console switch is not set, so its test looks at the back
// ends alone.
struct AnalyticsScreensTest : UITest::Fixture
{
    void SetUp() override
    {
        AnalyticsService::Reset();
        SocialSdk::Reset();
        StoredSettings::DeleteAll();
        AnalyticsSink::Install();
        Analytics::Initialize();
    }
    void TearDown() override
    {
        // Takes back the subscription made by Initialize, so transitions raised in later tests do
        // not report through it.
        Analytics::Uninitialize();
        Analytics::SetSink(nullptr);
        AnalyticsService::Reset();
        SocialSdk::Reset();
    }
};
} // namespace

TEST_F(AnalyticsScreensTest, ScreensReportTheEndOfTheirTransitionAndPopupsTheirShow)
{
    // The second argument is the progress of the transition. World at 0.99 reports nothing, World
    // at 1.0 reports enterScreenWorld, and None reports nothing even at 1.0, so three raises make
    // one event.
    Analytics::ScreenTransitions().Raise(Ravik::ScreenID::World, 0.99f);
    Analytics::ScreenTransitions().Raise(Ravik::ScreenID::World, 1.0f);
    Analytics::ScreenTransitions().Raise(Ravik::ScreenID::None, 1.0f);
    // The event name is built from the popup's name: "PopupSettings" is reported as
    // "enterPopupSettings".
    Kelvo::UI::UIPopup* popup = MakePopup("PopupSettings");
    Frame();
    popup->Show(true);
    EXPECT_EQ(ServiceEvents(), (Lines{"enterScreenWorld()", "enterPopupSettings()"}));
    EXPECT_EQ(SocialEvents(), (Lines{"enterScreenWorld()", "enterPopupSettings()"}));
    // Subscribed once, however often the hook runs.
    Analytics::Initialize();
    Analytics::ScreenTransitions().Raise(Ravik::ScreenID::Shop, 1.0f);
    EXPECT_EQ(ServiceEvents().back(), "enterScreenShop()");
    // Two events from before plus one for Shop. A second subscription from the repeated Initialize
    // would have made it four.
    EXPECT_EQ(ServiceEvents().size(), 3u);
}

TEST_F(AnalyticsSinkTest, TheBehaviourReportsTheSettingsAtItsFirstFrameAndEachLanguageChange)
{
    using Kelvo::Localization::LanguageSettings;
    // Builds its own runtime, since the behaviour reports from a frame and this fixture runs none.
    Engine::Runtime runtime;
    runtime.Start();
    // Values other than the defaults, so the properties below must have been read from the
    // settings; music is left alone and is reported as on.
    Ravik::SettingsManager::SetSkillTargetOffsetY(2.25f);
    Ravik::SettingsManager::SetSFXOn(false);
    // Clears the record after the settings are changed, so what follows is due to the behaviour.
    AnalyticsService::Reset();
    // Taken before the component exists, as the number the event has to return to once the object
    // is destroyed.
    const size_t handlers = LanguageSettings::OnLanguageChanged.Count();
    Engine::Object* object = runtime.CreateObject("Analytics");
    object->AddComponent<Ravik::AnalyticsBehaviour>();
    // Adding the component reports nothing yet; the properties go out during the step below.
    EXPECT_TRUE(AnalyticsService::UserPropertyCalls().empty());
    runtime.Step(1.0 / 60);
    // Read from the settings rather than written out, so the test does not depend on which
    // language is selected where it runs.
    const std::string language = LanguageSettings::SelectedLanguage();
    EXPECT_EQ(AnalyticsService::UserPropertyCalls(),
              (Lines{"language=" + language, "music_on=yes", "sfx_on=no", "targeting_offset=2.25"}));
    // The arguments are the old and the new language; the second is the one that is reported.
    LanguageSettings::OnLanguageChanged.Raise("en", "de");
    EXPECT_EQ(AnalyticsService::UserProperties().at("language"), "de");
    // Destruction is followed by one more step before the handler count is checked, which gives
    // the runtime a frame to finish it.
    runtime.Destroy(object);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(LanguageSettings::OnLanguageChanged.Count(), handlers);
    EXPECT_NO_THROW(LanguageSettings::OnLanguageChanged.Raise("de", "fr"));
    // Still "de" although "fr" was raised: the destroyed component no longer listens.
    EXPECT_EQ(AnalyticsService::UserProperties().at("language"), "de");
}
