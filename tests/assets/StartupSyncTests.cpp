#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "ContentBuild.h"
#include "assets/AssetsSync.h"
#include "assets/Downloader.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "assets/StartupAllSync.h"
#include "assets/net/ObjectStorageKeys.h"
#include "assets/net/ServerProviderAWSV2.h"
#include "assets/net/ServerProviderLocal.h"
#include "assets/net/WebHelper.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/content/BundleCache.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"
#include "support/TestSupport.h"

using namespace Kelvo::AssetSystem;
namespace fs = std::filesystem;

namespace
{

constexpr int64_t FirstVersion = 20240101000000000;
constexpr int64_t SecondVersion = 20240202000000000;
constexpr const char* Bucket = "ravik-startup";

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct StartupTest : ::testing::Test
{
    RavikTest::TempDir dir;
    fs::path content = dir.Path() / "content";
    fs::path packaged = dir.Path() / "packaged";
    Engine::Runtime runtime;
    Engine::LogCapture log;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    StartupAllSync* sync = nullptr;
    // Every stage text, and "start" / "complete" for the other two events.
    std::vector<std::string> events;
    std::shared_ptr<AsyncRequest> started;

    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Engine::StoredSettings::Discard();
        Engine::AppStorage::SetCacheFolder(dir.Path() / "cache");
        Settings::Set(settings);
        Manifest::ClearRuntime();
        Kelvo::Networking::WebHelper::SetOnErrorCallback(nullptr);
        fs::copy(RavikTest::SourceDir() / "content", content, fs::copy_options::recursive);
        runtime.Start();
        sync = runtime.CreateObject("Startup")->AddComponent<StartupAllSync>();
        sync->onStage.Add([this](std::string stage) { events.push_back(stage); });
        sync->onSyncStart.Add(
            [this](std::shared_ptr<AsyncRequest> request)
            {
                events.push_back("start");
                started = request;
            });
        sync->onSyncComplete.Add([this] { events.push_back("complete"); });
    }
    void TearDown() override
    {
        Kelvo::Networking::WebHelper::SetOnErrorCallback(nullptr);
        Manifest::ClearRuntime();
        Settings::Set(nullptr);
        Kelvo::AssetSystem::ObjectStorageKeys::Reset();
        Engine::StoredSettings::Discard();
        Engine::AppStorage::Reset();
        Engine::PlatformInfo::Reset();
    }

    Ravik::ContentTool::BuildResult Build(int64_t version)
    {
        Ravik::ContentTool::BuildOptions o;
        o.contentDir = content;
        o.outDir = packaged;
        o.version = version;
        auto r = Ravik::ContentTool::ContentBuild::Run(o);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        return r;
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000)
    {
        for (int i = 0; i < maxFrames && !done(); ++i)
        {
            Engine::HttpClient::Main().WaitForActivity(frameWait);
            runtime.Step(1.0 / 60);
        }
        return done();
    }
    // How long a frame waits for the sockets at most. The emulator answers far
    // slower than the loopback server on a busy machine: its tests give each
    // frame a real frame's length, so the frame bound stays one of game time.
    std::chrono::milliseconds frameWait{2};
    bool RunToCompletion()
    {
        events.clear();
        started.reset();
        sync->Run();
        return StepUntil([&] { return std::find(events.begin(), events.end(), "complete") != events.end(); });
    }
    void ExpectCached(const Manifest& manifest)
    {
        for (const auto& b : manifest.bundles)
        {
            EXPECT_TRUE(Engine::BundleCache::Device().IsCached(b->name, b->Hash128())) << b->name;
            auto current = Manifest::Current()->FindByName(b->name);
            ASSERT_TRUE(current) << b->name;
            EXPECT_EQ(current->Hash(), b->Hash());
        }
    }
    std::vector<std::string> Stages(std::initializer_list<std::string> tail, const char* mode)
    {
        std::vector<std::string> all{std::string(StartupAllSync::ModeStage) + mode};
        all.insert(all.end(), tail);
        return all;
    }
};

} // namespace

TEST_F(StartupTest, EditorModeFinishesWithoutARequest)
{
    settings->bundleModeRuntime = BundlesMode::Editor;
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(events, Stages({"All bundles downloaded!", "complete"}, "Editor"));
    EXPECT_EQ(Engine::HttpClient::Main().PendingCount(), 0u);
}

TEST_F(StartupTest, LocalModeReadsTheLatestVersionFileAndInstallsThatContent)
{
    auto built = Build(FirstVersion);
    ASSERT_TRUE(Engine::AppStorage::SetPackagedDataFolder(packaged));
    ASSERT_EQ(Read(packaged / "bundles/android/latestVersion.txt"), std::to_string(FirstVersion));
    settings->bundleModeRuntime = BundlesMode::Local;
    sync->autoRun = true; // runs at its first frame
    ASSERT_TRUE(
        StepUntil([&] { return std::find(events.begin(), events.end(), "complete") != events.end(); }));
    EXPECT_EQ(events, Stages({"Downloading new manifest version...", "New manifest version set.",
                              "Downloading all bundles...", "start", "All bundles downloaded!", "complete"},
                             "Local"));
    EXPECT_EQ(Manifest::Latest()->version, FirstVersion);
    EXPECT_EQ(Manifest::Latest()->bundles.size(), built.bundles.size());
    ExpectCached(*Manifest::Latest());
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->IsDone());
    EXPECT_TRUE(sync->FailedBundles().empty());
}

TEST_F(StartupTest, AServerWithoutTheBundleEndsTheRunWithTheFailureNamed)
{
    RavikTest::LoopbackHttpServer server;
    settings->bundleModeRuntime = BundlesMode::Server;
    settings->serverProvider = std::make_shared<ServerProviderLocal>(server.Url(""));
    server.Set("/android/manifests/" + std::to_string(FirstVersion) + "/manifest.json",
               RavikTest::Reply(200, R"({"version":20240101000000000,"bundles":[{"name":"lost","version":3,)"
                                     R"("hash":"0123456789abcdef0123456789abcdef","crc":1}]})"));
    sync->SetServerLatestBuildVersion(FirstVersion);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(events,
              Stages({"Downloading new manifest version...", "New manifest version set.",
                      "Downloading all bundles...", "start", "Bundles not downloaded: lost", "complete"},
                     "Server"));
    EXPECT_EQ(sync->FailedBundles(), std::vector<std::string>{"lost"});

    // A version whose manifest is missing keeps the installed one.
    sync->SetServerLatestBuildVersion(SecondVersion);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(Manifest::Latest()->version, FirstVersion);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "[AssetSystem]StartupAllSync: no manifest for content version 20240202000000000; the "
                     "installed version 20240101000000000 is kept."));
}

TEST_F(StartupTest, TheRunHasOneDeadlineAfterWhichItGoesOnWithWhatItHas)
{
    RavikTest::LoopbackHttpServer server;
    settings->bundleModeRuntime = BundlesMode::Server;
    settings->serverProvider = std::make_shared<ServerProviderLocal>(server.Url(""));
    settings->syncDeadlineSeconds = 5;
    const std::string manifestPath = "/android/manifests/" + std::to_string(FirstVersion) + "/manifest.json";
    server.Set(manifestPath, RavikTest::Held(RavikTest::Reply(200, "{}")));
    sync->SetServerLatestBuildVersion(FirstVersion);
    events.clear();
    sync->Run();
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount(manifestPath) == 1; }));
    const double askedAt = Engine::Time::RealtimeSinceStartup();
    ASSERT_TRUE(StepUntil([&] { return sync->Completed(); }));
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup() - askedAt, 5.0, 0.1) << "the deadline, not the server's time-outs";
    EXPECT_EQ(events, Stages({"Downloading new manifest version...", StartupAllSync::NoContentStage, "complete"},
                             "Server"));
    EXPECT_TRUE(sync->TimedOut());
    EXPECT_FALSE(sync->ManifestObtained());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[AssetSystem]StartupAllSync: the synchronisation did not "
                                                      "finish within 5 s; it goes on with what it has."));
    // The late answer changes nothing.
    server.Release(manifestPath);
    for (int i = 0; i < 30; ++i)
    {
        Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(2));
        runtime.Step(1.0 / 60);
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
    EXPECT_EQ(Manifest::Latest()->version, 0);
}

TEST_F(StartupTest, ServerModeAgainstObjectStorageInstallsNewVersionsAndRefusesOlderOnes)
{
    frameWait = std::chrono::milliseconds(16);
    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    auto credentials = moto.CreateFullAccessUser("startup-reader");
    ASSERT_TRUE(credentials);
    ASSERT_TRUE(moto.CreateBucket(Bucket));
    // The bucket holds what the content build tool wrote under "bundles".
    std::set<fs::path> uploaded;
    auto upload = [&]
    {
        for (auto& e : fs::recursive_directory_iterator(packaged / "bundles"))
        {
            // Published files never change; each goes up once.
            if (e.is_regular_file() && uploaded.insert(e.path()).second)
            {
                ASSERT_TRUE(moto.PutObject(Bucket,
                                           e.path().lexically_relative(packaged / "bundles").generic_string(),
                                           Read(e.path())))
                    << e.path();
            }
        }
    };
    Build(FirstVersion);
    upload();
    ObjectStorageKeys::Set({credentials->accessKey, credentials->secretKey});
    settings->bundleModeRuntime = BundlesMode::Server;
    settings->serverProvider = std::make_shared<ServerProviderAWSV2>(
        moto.Endpoint() + "/" + Bucket, false, "", "", "", RavikTest::MotoServer::Region, Bucket);

    // A new version: its manifest is installed before any bundle download.
    std::vector<std::string> atStages;
    sync->onStage.Add(
        [&](std::string stage)
        {
            atStages.push_back(Engine::Format("{0}|latest={1}|downloads={2}", stage,
                                              Manifest::Latest()->version, Assets::Downloader::AllCount()));
        });
    sync->SetServerLatestBuildVersion(FirstVersion);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(events, Stages({"Downloading new manifest version...", "New manifest version set.",
                              "Downloading all bundles...", "start", "All bundles downloaded!", "complete"},
                             "Server"));
    ASSERT_GE(atStages.size(), 4u);
    EXPECT_EQ(atStages[2], "New manifest version set.|latest=0|downloads=0");
    EXPECT_EQ(atStages[3], "Downloading all bundles...|latest=20240101000000000|downloads=0");
    ExpectCached(*Manifest::Latest());
    EXPECT_EQ(Manifest::Latest()->version, FirstVersion);

    // The same version again: nothing to fetch; the request comes after completion.
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(events, Stages({"Version Synced!", "Downloading all bundles...", "All bundles downloaded!",
                              "complete", "start"},
                             "Server"));
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->IsDone());
    EXPECT_FLOAT_EQ(started->Progress(), 1.0f);

    // A bundle whose cache file is gone is forgotten and downloaded again.
    auto settingsBundle = Manifest::Current()->FindByName("settings");
    ASSERT_TRUE(settingsBundle);
    fs::remove(settingsBundle->GetBundleCachePath());
    Assets::CheckAndClearInvalidBundles();
    EXPECT_EQ(Manifest::Current()->FindByName("settings"), nullptr);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(events, Stages({"Version Synced!", "Downloading all bundles...", "start",
                              "All bundles downloaded!", "complete"},
                             "Server"));
    ExpectCached(*Manifest::Latest());

    // Changed content under a newer version replaces only what changed.
    std::ofstream(content / "Maelon/Data/Misc/Extra.json") << R"({"note":"second"})";
    Build(SecondVersion);
    upload();
    sync->SetServerLatestBuildVersion(SecondVersion);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(Manifest::Latest()->version, SecondVersion);
    EXPECT_EQ(Manifest::Current()->FindByName("settings")->version, SecondVersion);
    ExpectCached(*Manifest::Latest());
    EXPECT_EQ(Engine::BundleCache::Device().CachedVersions("settings").size(), 1u);

    // An older version is refused unless the settings allow it.
    log.Clear();
    sync->SetServerLatestBuildVersion(FirstVersion);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(Manifest::Latest()->version, SecondVersion);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "[AssetSystem]StartupAllSync: content version 20240101000000000 is older than the "
                     "installed version 20240202000000000; it is refused."));
    settings->allowContentDowngrade = true;
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(Manifest::Latest()->version, FirstVersion);
    ExpectCached(*Manifest::Latest());
}

namespace
{

struct FixedRequest : AsyncRequest
{
    float value = 0;
    float Progress() const override { return value; }
};

} // namespace

TEST_F(StartupTest, ThePresenterPollsARequestUntilItReachesExactlyOne)
{
    auto* ui = runtime.CreateObject("StartupUI")->AddComponent<StartupAllSyncUI>();
    std::string label = "unset";
    std::vector<float> fills;
    ui->label = [&](const std::string& text) { label = text; };
    ui->progressFill = [&](float p) { fills.push_back(p); };
    ui->Watch(*sync);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(label, "");
    EXPECT_EQ(fills, std::vector<float>{0.0f});

    auto request = std::make_shared<FixedRequest>();
    sync->onStage.Raise("Downloading all bundles...");
    sync->onSyncStart.Raise(request);
    EXPECT_EQ(label, "Downloading all bundles...");
    request->value = 0.999f;
    runtime.Step(1.0 / 60);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(ui->request, request); // 0.999 is not done: still polled
    request->value = 1.0f;
    runtime.Step(1.0 / 60);
    EXPECT_EQ(ui->request, nullptr);
    size_t polled = fills.size();
    runtime.Step(1.0 / 60);
    EXPECT_EQ(fills.size(), polled);
    EXPECT_EQ(fills.back(), 1.0f);
    sync->onSyncComplete.Raise();
    EXPECT_EQ(fills.back(), 1.0f);
    EXPECT_EQ(fills.size(), polled + 1);
}
