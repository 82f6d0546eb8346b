#include <gtest/gtest.h>

#include "HostLoop.h"
#include "platform/engine/Runtime.h"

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
