/*
 * Runs the host's frame loop with advertising options and checks what reached the local analytics
 * and social services, the log and the printed output. The fixture opens stored settings in a
 * temporary folder, and its Run helper turns command line words into options, so the option parser
 * is exercised on the way. Settings are written before a run and the recorded events are read
 * after it, because both are process-wide state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostAnalyticsAds.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "assets/Manifest.h"
#include "online/AnalyticsSink.h"
#include "platform/Log.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/social/SocialSdk.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

using namespace Ravik::Host;
using Engine::AnalyticsService;

namespace
{

// Unlike a fixture that merely discards the settings, this one opens them in the test's own data
// folder.
struct HostAnalyticsAdsTest : ::testing::Test
{
    RavikTest::TempDir dir;
    Engine::LogCapture log;
    std::string output;

    void SetUp() override
    {
        Kelvo::AssetSystem::Manifest::ClearRuntime();
        Engine::AppStorage::SetDataFolder(dir.Path() / "data");
        Engine::AppStorage::SetCacheFolder(dir.Path() / "cache");
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(Engine::StoredSettings::Open(dir.Path() / "data"));
    }
    void TearDown() override
    {
        Kelvo::AssetSystem::Manifest::ClearRuntime();
        Engine::StoredSettings::Discard();
        Engine::AppStorage::Reset();
    }
    // Puts a default of 120 frames in front of the caller's words. The parse is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    HostRunResult Run(std::vector<std::string> args)
    {
        std::string error;
        args.insert(args.begin(), {"--frames", "120"});
        auto options = ParseHostOptions(args, error);
        EXPECT_TRUE(options) << error;
        output.clear();
        return RunFrameLoop(*options, [this](std::string_view text) { output += text; });
    }
    // Compares whole lines, so a message with extra text before or after does not match.
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

} // namespace

TEST_F(HostAnalyticsAdsTest, TheRunningGameReportsTheSettingsAndThePlayersActions)
{
    // Has to be stored before the run, since the test looks for the Analytics lines in the log
    // afterwards.
    Engine::StoredSettings::SetInt(Ravik::AnalyticsSink::AnalyticsLogsOnKey, 1);
    auto run = Run({"--ads", "completed", "--watch-ad", "FreeGoldGems"});
    ASSERT_TRUE(run.configurationLoaded) << output;
    // at() throws for a property that was not reported, which fails the test as well.
    const auto& properties = AnalyticsService::UserProperties();
    EXPECT_EQ(properties.at("music_on"), "yes");
    EXPECT_EQ(properties.at("sfx_on"), "yes");
    EXPECT_EQ(properties.at("language"), "en");
    // Checks presence alone, as the value is not fixed by the test.
    EXPECT_EQ(properties.count("targeting_offset"), 1u);
    EXPECT_NE(output.find(Engine::Format(AdWatchedLine, "FreeGoldGems")), std::string::npos) << output;
    // The watched video's revenue at both back ends.
    ASSERT_FALSE(AnalyticsService::Events().empty());
    // Looks at the last event, so the ad impression has to be the final thing the run reports.
    EXPECT_EQ(AnalyticsService::Events().back().name, AnalyticsService::AdImpressionEvent);
    ASSERT_FALSE(Engine::SocialSdk::Events().empty());
    EXPECT_EQ(Engine::SocialSdk::Events().back().name, "adView");
    const auto messages = log.Texts(Engine::LogLevel::Message);
    EXPECT_TRUE(Has(messages, "Analytics.SetMusicOn(True)"));
    EXPECT_TRUE(Has(messages, "Analytics.SetLanguage(en)"));
    EXPECT_TRUE(Has(messages, "Analytics.AdView.Appflyer.AddRevenue(0.0125)"));

    // A battle entered from the world map reports its start.
    auto battle = Run({"--battle", "C01D01L02", "--frames", "5"});
    ASSERT_TRUE(battle.battlePlayed) << output;
    bool started = false;
    // The name is compared first and the list tested for being empty, so the first parameter is
    // read as a string just for a levelStart event; std::get throws on another type.
    for (const auto& event : AnalyticsService::Events())
        started |= event.name == "levelStart" && !event.parameters.empty() &&
                   std::get<std::string>(event.parameters[0].second) == "C01D01L02";
    EXPECT_TRUE(started);
    EXPECT_TRUE(Has(log.Texts(Engine::LogLevel::Message), "Analytics.LevelStart(C01D01L02)"));
}

TEST_F(HostAnalyticsAdsTest, ARewardedVideoIsReportedAsItEnded)
{
    // The ad type must stay the last argument, because the loop takes it from there to build the
    // expected line.
    struct Case
    {
        std::vector<std::string> args;
        const char* line;
    };
    // Without a provider the ad is not ready, a skipped or failed one counts as not watched, and
    // without content the service does not start even with a provider that would complete.
    const Case cases[] = {
        {{"--watch-ad", "FreeGoldGems"}, AdNotReadyLine},
        {{"--ads", "skipped", "--watch-ad", "LootBoxBoost"}, AdNotWatchedLine},
        {{"--ads", "failed", "--watch-ad", "LootBoxBoost"}, AdNotWatchedLine},
        {{"--no-content", "--ads", "completed", "--watch-ad", "DoubleRewards"}, AdsNotStartedLine},
    };
    for (const Case& c : cases)
    {
        Run(c.args);
        const std::string line = Engine::Format(c.line, c.args.back());
        EXPECT_NE(output.find(line), std::string::npos) << output;
        // None of these endings may also be printed as a watched ad.
        EXPECT_EQ(output.find(Engine::Format(AdWatchedLine, c.args.back())), std::string::npos) << output;
    }
    // The run's end says what reached the analytics service and how the ads service stands.
    EXPECT_NE(output.find("user properties reached the local analytics service; ads service not started "
                          "(provider completed)\n"),
              std::string::npos)
        << output;
    // No ad is requested here, so the closing line shows the service started by the provider
    // option alone.
    Run({"--ads", "skipped"});
    EXPECT_NE(output.find("ads service started (provider skipped)\n"), std::string::npos) << output;
    std::string error;
    // A refused value gives no options and fills in the error text, which names the option, what
    // it accepts and the word that was given.
    EXPECT_FALSE(ParseHostOptions({"--ads", "always"}, error));
    EXPECT_EQ(error, "--ads takes none, completed, skipped or failed, not 'always'");
    EXPECT_FALSE(ParseHostOptions({"--watch-ad", "3"}, error));
    EXPECT_EQ(error, "--watch-ad takes an ad type such as FreeGoldGems, not '3'");
}
