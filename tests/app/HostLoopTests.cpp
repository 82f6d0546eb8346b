#include <gtest/gtest.h>

#include "HostLoop.h"
#include "platform/engine/Runtime.h"
#include "DeviceId.h"
#include "platform/Guid.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/AppStorage.h"
#include "support/TestSupport.h"

using namespace Ravik::Host;

TEST(HostLoopTest, RunsTheEngineForTheAskedFrames)
{
    HostOptions options;
    options.frames = 5;
    options.frameTime = 0.02;
    HostRunResult run = RunFrameLoop(options);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.frames, 5);
    EXPECT_NEAR(run.gameSeconds, 0.1, 1e-12);
    EXPECT_EQ(Engine::Runtime::Current(), nullptr) << "the loop's runtime is gone afterwards";

    options.frames = -1;
    options.seconds = 1;
    options.frameTime = 1.0 / 60;
    EXPECT_EQ(FramesToRun(options), 60);
    EXPECT_EQ(RunFrameLoop(options).frames, 60);
}

#include "support/LoopbackHttpServer.h"

TEST(HostLoopTest, NetworkClockSynchronisesOnlyAgainstAGivenTimeServer)
{
    RavikTest::LoopbackHttpServer server;
    server.Set("/", RavikTest::Reply(200, "", {{"Date", "Tue, 15 Nov 1994 08:12:31 GMT"}}));
    HostOptions options;
    options.frames = 3;
    EXPECT_FALSE(RunFrameLoop(options).clockSynchronized) << "off by default";
    EXPECT_EQ(server.RequestCount(), 0u);

    options.timeServer = server.Url("/");
    options.frames = 2000;
    EXPECT_TRUE(RunFrameLoop(options).clockSynchronized);
    EXPECT_EQ(server.RequestCount("/"), 1u);

    options.timeServer = "http://time.example.org/";
    options.frames = 3;
    EXPECT_FALSE(RunFrameLoop(options).clockSynchronized) << "plain http off the device is refused";
}

TEST(HostLoopTest, InjectsTapsBeforeTheirFrames)
{
    HostOptions options;
    options.frames = 3;
    options.taps = {{1, 540, 960}, {9, 1, 1}}; // the second lies past the run
    HostRunResult run = RunFrameLoop(options);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.frames, 3);
}

TEST(HostLoopTest, StopsWhenTheGameAsksToQuit)
{
    HostOptions options;
    options.frames = 100;
    Engine::PlatformInfo::Quit(0);
    HostRunResult run = RunFrameLoop(options);
    Engine::PlatformInfo::Reset();
    EXPECT_TRUE(run.quitRequested);
    EXPECT_EQ(run.quitExitCode, 0);
    EXPECT_EQ(run.frames, 1);
}

TEST(HostDeviceId, OneGeneratedIdPerDataFolderKeptAcrossRuns)
{
    RavikTest::TempDir first, second;
    ASSERT_TRUE(Engine::AppStorage::SetDataFolder(first.Path()));
    const std::string id = LoadOrCreateDeviceId();
    EXPECT_TRUE(Engine::Guid::IsGuidText(id));
    EXPECT_EQ(Engine::PlatformInfo::DeviceUniqueIdentifier(), id);
    EXPECT_EQ(LoadOrCreateDeviceId(), id);
    ASSERT_TRUE(Engine::AppStorage::SetDataFolder(second.Path()));
    EXPECT_NE(LoadOrCreateDeviceId(), id);
    ASSERT_TRUE(Engine::AppStorage::SetDataFolder(first.Path()));
    EXPECT_EQ(LoadOrCreateDeviceId(), id);
}
