/*
 * Tests rewarded videos from the game's request to its answer, with a scripted mediation in place
 * of a real one. A request goes through OnlineServices to the ads manager, the mediation plays its
 * steps over the following frames, and the outcome returns as a counted task and a callback. Both
 * are written into one trace, so the order of task and answer can be asserted. Much of the state
 * is shared through static classes, which is why the fixture resets it around each test, and a
 * video can be shown only after the manager was loaded and some frames have run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/AdsSettings.h"
#include "config/Configuration.h"
#include "config/levels/StaticConfiguration.h"
#include "foundation/json/Deserializer.h"
#include "foundation/json/JSON.h"
#include "online/AdsManager.h"
#include "online/AnalyticsSink.h"
#include "online/CloudServices.h"
#include "platform/FileBytes.h"
#include "platform/PlatformInfo.h"
#include "platform/ads/AdsMediation.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/social/SocialSdk.h"
#include "progress/ProgressFixture.h"
#include "support/TestSupport.h"

using Engine::AdsMediation;
using Engine::AnalyticsService;
using Engine::PlatformInfo;
using Ravik::AdsManager;
using Ravik::AdsSettings;
using Ravik::AdType;
using Ravik::OnlineServices;
using Step = AdsMediation::Step;

namespace
{

// The sample content's ad settings (every type enabled).
std::shared_ptr<AdsSettings> SampleAdsSettings()
{
    // Needs the sample content in the source tree; the result is used without a check, so a
    // missing file fails here and not in an assertion.
    const auto bytes = Engine::ReadFileBytes(RavikTest::SourceDir() /
                                             "content/Maelon/Data/Configurations/6b1f3c2e-4d5a-4e8b-9c7d-1a2b3c4d5e60.json");
    const auto root = Kelvo::JSON::JSONNode::Parse(std::string(bytes->begin(), bytes->end()));
    return Kelvo::JSON::Deserializer::Deserialize<AdsSettings>(root["general"]["staticConfiguration"]["adsSettings"]);
}

struct AdsTest : ProgressTest::ProgressFixture
{
    std::vector<std::string> trace;
    Engine::ListenerId tasks = 0;

    void SetUp() override
    {
        ProgressFixture::SetUp();
        AdsMediation::Reset();
        AnalyticsService::Reset();
        Engine::SocialSdk::Reset();
        // Set before the services are installed and the manager loads, since the platform decides
        // the app key and whether the mediation or the editor overlay plays the video.
        PlatformInfo::SetPlatform(Engine::RuntimePlatform::Android);
        UseSettings(SampleAdsSettings());
        Ravik::CloudServices::Install();
        Ravik::AnalyticsSink::Install();
        P();
        // The listener writes to the same trace as the answers in Show(), which makes their
        // relative order visible.
        tasks = Ravik::Progress::OnTaskProgressCounted().Add([this](Ravik::PlayerTaskType type, int32_t count) {
            trace.push_back("task " + Ravik::ToText(type) + " " + std::to_string(count));
        });
    }
    void TearDown() override
    {
        // The listener holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        Ravik::Progress::OnTaskProgressCounted().Remove(tasks);
        Ravik::Analytics::SetSink(nullptr);
        AdsSettings::ResetInstance();
        ProgressFixture::TearDown();
        AdsMediation::Reset();
        PlatformInfo::Reset();
    }
    static void UseSettings(std::shared_ptr<AdsSettings> settings)
    {
        Data::Configuration configuration;
        configuration.general.staticConfiguration = std::make_shared<Ravik::StaticConfiguration>();
        configuration.general.staticConfiguration->adsSettings = std::move(settings);
        // The reset comes first so that the next Instance call builds from this configuration and
        // does not return the settings already in place.
        AdsSettings::ResetInstance();
        AdsSettings::Instance(configuration);
    }
    // The service made and initialised, a video available.
    void Started()
    {
        AdsMediation::SetVideoAvailable(true);
        AdsManager::Load();
        // The start takes three frames: after one the mediation has its key and ad units but is
        // not ready, after two more it is.
        Frame(3);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(AdsManager::IsInitialized());
    }
    void Show()
    {
        OnlineServices::Instance().ShowRewardVideo(
            [this](bool rewarded) { trace.push_back(rewarded ? "answer true" : "answer false"); });
    }
    size_t ImpressionEvents() const
    {
        size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& event : AnalyticsService::Events())
            count += event.name == AnalyticsService::AdImpressionEvent;
        return count;
    }
};

} // namespace

TEST_F(AdsTest, ReadinessFollowsTheSettingsTheInitialisationAndTheVideo)
{
    // Before the service exists, and before the mediation answered its start.
    EXPECT_FALSE(OnlineServices::Instance().IsAdReady(AdType::FreeGoldGems));
    AdsMediation::SetVideoAvailable(true);
    AdsManager::Load();
    EXPECT_FALSE(OnlineServices::Instance().IsAdReady(AdType::FreeGoldGems));
    Frame();
    EXPECT_EQ(AdsMediation::ValidateCalls(), 1);
    EXPECT_EQ(AdsMediation::AppKey(), "ravik-android");
    EXPECT_EQ(AdsMediation::AdUnits(), std::vector<std::string>{AdsMediation::RewardedVideoUnit});
    // The start has been sent but not answered yet, so an available video is not enough.
    EXPECT_FALSE(OnlineServices::Instance().IsAdReady(AdType::FreeGoldGems));
    Frame(2);
    EXPECT_TRUE(OnlineServices::Instance().IsAdReady(AdType::FreeGoldGems));
    // The consent the mediation gets is the analytics switch.
    EXPECT_EQ(AdsMediation::Consent(), Ravik::Analytics::IsOn());
    AdsMediation::SetVideoAvailable(false);
    // No frame lies between the switch and the question: readiness is worked out when asked, not
    // remembered.
    EXPECT_FALSE(OnlineServices::Instance().IsAdReady(AdType::FreeGoldGems));

    // A type without a settings entry is never offered.
    AdsMediation::SetVideoAvailable(true);
    auto settings = std::make_shared<AdsSettings>(*SampleAdsSettings());
    std::erase_if(settings->settingsPerType, [](const auto& s) { return s.type == AdType::DoubleRewards; });
    // The manager is already running, so the new settings must take effect without another Load.
    UseSettings(settings);
    EXPECT_FALSE(OnlineServices::Instance().IsAdReady(AdType::DoubleRewards));
    EXPECT_TRUE(OnlineServices::Instance().IsAdReady(AdType::LootBoxBoost));
}

TEST_F(AdsTest, AWatchedVideoCountsTheTaskBeforeTheFeatureAndReportsItsRevenue)
{
    Started();
    AdsMediation::SetImpressionData({"netA", "RewardedMain", "rewarded_video", 0.02});
    Show();
    Frame(2);
    // Two frames in, the video is on screen and nothing has been counted or answered; both wait
    // for its end.
    EXPECT_TRUE(AdsManager::IsShowing());
    EXPECT_TRUE(trace.empty());
    Frame(3);
    EXPECT_FALSE(AdsManager::IsShowing());
    EXPECT_EQ(trace, (std::vector<std::string>{"task WatchAd 1", "answer true"}));
    // Also guards back() below, which needs at least one event. The impression has to be the
    // latest one.
    ASSERT_EQ(ImpressionEvents(), 1u);
    const auto& impression = AnalyticsService::Events().back();
    EXPECT_EQ(std::get<std::string>(impression.parameters[1].second), "netA");
    EXPECT_EQ(std::get<std::string>(impression.parameters[2].second), "RewardedMain");
    EXPECT_EQ(std::get<double>(impression.parameters[4].second), 0.02);
    // The currency is not part of the impression data set above; it is added on the way to
    // analytics.
    EXPECT_EQ(std::get<std::string>(impression.parameters[5].second), "USD");
}

TEST_F(AdsTest, EachShowIsAnsweredOnceAsItsEventsSay)
{
    struct Case
    {
        const char* name;
        std::vector<AdsMediation::ScriptedStep> steps;
        bool rewarded;
        size_t impressions;
    };
    // The numbers are the frames after the show on which a step happens. A close waits one frame
    // for a late reward: closed on 2 and rewarded on 3 counts, rewarded on 4 does not. Repeated
    // closes, or a failure after a close, must not bring a second answer.
    const Case cases[] = {
        {"skipped", AdsMediation::Script(AdsMediation::Outcome::Skipped), false, 0},
        {"reward a frame after the close", {{Step::Opened, 1}, {Step::Closed, 2}, {Step::RewardEarned, 3}}, true, 0},
        {"reward two frames after the close", {{Step::Opened, 1}, {Step::Closed, 2}, {Step::RewardEarned, 4}}, false, 0},
        {"two closes", {{Step::Opened, 1}, {Step::ImpressionData, 1}, {Step::RewardEarned, 2}, {Step::Closed, 2},
                        {Step::Closed, 2}}, true, 1},
        {"show failed", AdsMediation::Script(AdsMediation::Outcome::Failed), false, 0},
        {"failed after a close", {{Step::Closed, 1}, {Step::ShowFailed, 1}}, false, 0},
    };
    Started();
    // The manager is started once and serves all cases in turn, so a case also shows that the one
    // before left nothing running.
    for (const Case& c : cases)
    {
        trace.clear();
        AnalyticsService::Reset();
        AdsMediation::ScriptNextShow(c.steps);
        Show();
        // Eight frames go well past the last scripted step, on frame 4, so a late second answer
        // would still land in the trace.
        Frame(8);
        // The whole trace is compared, so a task without a reward or a doubled answer fails as
        // well.
        const std::vector<std::string> expected =
            c.rewarded ? std::vector<std::string>{"task WatchAd 1", "answer true"} : std::vector<std::string>{"answer false"};
        EXPECT_EQ(trace, expected) << c.name;
        EXPECT_EQ(ImpressionEvents(), c.impressions) << c.name;
        EXPECT_FALSE(AdsManager::IsShowing()) << c.name;
    }
}

TEST_F(AdsTest, AShowAskedForWhileOneRunsOrWithoutAVideoIsAnsweredFalseAtOnce)
{
    Started();
    Show();
    Show();
    // The one entry belongs to the second request. The first is still running and gets its own
    // answer later, unharmed by the refusal.
    EXPECT_EQ(trace, std::vector<std::string>{"answer false"});
    Frame(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"answer false", "task WatchAd 1", "answer true"}));
    EXPECT_EQ(AdsMediation::Shows(), 1);

    trace.clear();
    AdsMediation::SetVideoAvailable(false);
    Show();
    EXPECT_EQ(trace, std::vector<std::string>{"answer false"});
    // Still one: without a video the request is refused before it reaches the mediation.
    EXPECT_EQ(AdsMediation::Shows(), 1);
}

TEST_F(AdsTest, InTheEditorTheOverlayAnswersOrTheErrorSwitchFailsAtOnce)
{
    PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    AdsManager::Load();
    Frame();
    // In the editor one frame is enough, and no video was made available.
    EXPECT_TRUE(OnlineServices::Instance().IsAdReady(AdType::FreeTreasureChest));
    AdsManager::Callback overlayDone;
    // Keeps the callback instead of calling it, so the test decides when the overlay is finished.
    AdsManager::SetEditorOverlay([&](AdsManager::Callback done) { overlayDone = std::move(done); });
    Show();
    ASSERT_TRUE(overlayDone);
    EXPECT_TRUE(trace.empty());
    overlayDone(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"task WatchAd 1", "answer true"}));

    trace.clear();
    // The error switch wins over the overlay, which is still installed here.
    AdsManager::Instance()->debugErrorAd = true;
    Show();
    EXPECT_EQ(trace, std::vector<std::string>{"answer false"});
    // The overlay refers to a local variable of this test, so it must be removed before the test
    // returns.
    AdsManager::SetEditorOverlay(nullptr);
    EXPECT_EQ(AdsMediation::Shows(), 0);
}

TEST_F(AdsTest, PauseAndResumeReachTheMediationAndLinesAreWrittenInDebugBuildsOnly)
{
    // Turned off before the start, so the lines of the initialisation are covered by the check
    // below too.
    PlatformInfo::SetDebugBuild(false);
    Started();
    runtime->SetAppPaused(true);
    runtime->SetAppPaused(false);
    Frame();
    // Both changes arrive, in order, although no frame ran between them.
    EXPECT_EQ(AdsMediation::PauseStates(), (std::vector<bool>{true, false}));

    AdsMediation::ScriptNextShow(AdsMediation::Script(AdsMediation::Outcome::Skipped));
    Show();
    Frame(5);
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find(AdsManager::LogPrefix), std::string::npos) << text;
    PlatformInfo::SetDebugBuild(true);
    // Scripted again because a script covers one show only.
    AdsMediation::ScriptNextShow(AdsMediation::Script(AdsMediation::Outcome::Skipped));
    Show();
    Frame(5);
    bool callbackLine = false;
    // One matching line is enough. The text between the two brackets varies, so the start and the
    // later part are matched separately.
    for (const auto& text : log.Texts(Engine::LogLevel::Message))
        callbackLine |= text.rfind("[AdsManager][", 0) == 0 && text.find("]AdsManager.Callback() rewarded[False]") != std::string::npos;
    EXPECT_TRUE(callbackLine);
}
