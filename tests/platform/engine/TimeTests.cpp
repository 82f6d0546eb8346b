/*
 * Steps a Runtime with chosen frame lengths and checks how they become scaled time, real time and
 * physics steps. The Time functions act on the clock of the current runtime, so a test builds its
 * Runtime first and changes the settings afterwards. StepCounter counts physics steps from the
 * component's side, which gives a second number to compare with the clock's own count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Log.h"

using namespace Engine;

namespace
{
struct StepCounter : Component
{
    int steps = 0;
    // Starts at -1, a value no step can report, so it also shows that no step has run.
    double stepDelta = -1;
    void OnPhysicsStep() override
    {
        ++steps;
        stepDelta = Time::DeltaTime();
    }
};
} // namespace

TEST(TimeTest, PhysicsStepsComeFromTheScaledAccumulator)
{
    struct Case
    {
        double frame, scale, fixed;
        int frames;
        int expectedSteps;
    };
    // Unused time carries over between frames. With 0.05 s frames and a 0.02 s step, the first
    // frame runs 2 steps and leaves 0.01 s, the second has 0.06 s and runs 3, and so on: 2 + 3 + 2
    // + 3 = 10. The counts are exact, so rounding in the accumulator must not cost a step.
    const Case cases[] = {
        {0.02, 1, 0.02, 10, 10}, // one step a frame
        {1.0 / 60, 1, 1.0 / 60, 600, 600},
        {0.05, 1, 0.02, 4, 10}, // 0.2 s holds ten steps
        {0.01, 1, 0.02, 10, 5},
        {0.02, 0.5, 0.02, 10, 5}, // scaled time fills the accumulator
        {0.02, 0, 0.02, 10, 0},   // time scale 0: no steps
        {0.02, 1, 0, 10, 0},      // fixed step 0: no steps, no division by zero
    };
    for (const Case& c : cases)
    {
        // A new runtime for each case starts with an empty accumulator and a step count of zero.
        Runtime runtime;
        auto* counter = runtime.CreateObject("O")->AddComponent<StepCounter>();
        Time::SetTimeScale(c.scale);
        Time::SetFixedDeltaTime(c.fixed);
        for (int i = 0; i < c.frames; ++i)
            runtime.Step(c.frame);
        EXPECT_EQ(counter->steps, c.expectedSteps) << c.frame << " " << c.scale << " " << c.fixed;
        EXPECT_EQ(Time::PhysicsStepCount(), c.expectedSteps);
        if (c.expectedSteps > 0)
        {
            EXPECT_DOUBLE_EQ(counter->stepDelta, c.fixed)
                << "DeltaTime inside a physics step is the fixed step";
        }
    }
}

TEST(TimeTest, APhysicsObserverBracketsEachFramesStepsOnceAFrame)
{
    Runtime runtime;
    auto* counter = runtime.CreateObject("O")->AddComponent<StepCounter>();
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02);
    // The observer receives its state through the context pointer, so the lambda captures nothing.
    // This object has to live for as long as the observer is set.
    struct Seen
    {
        StepCounter* counter;
        std::vector<std::pair<bool, int>> calls; // begin or end, steps so far
    } seen{counter, {}};
    runtime.SetPhysicsObserver([](void* context, bool begin) {
        auto* s = static_cast<Seen*>(context);
        s->calls.emplace_back(begin, s->counter->steps);
    }, &seen);
    runtime.Step(0.05); // two steps (and a remainder)
    runtime.Step(0.005); // none
    // The second frame brings the remainder to 0.01 + 0.005 = 0.015 s, less than a step, yet the
    // begin and end calls still come, both with the count at 2.
    const std::vector<std::pair<bool, int>> expected{{true, 0}, {false, 2}, {true, 2}, {false, 2}};
    EXPECT_EQ(seen.calls, expected);
    runtime.SetPhysicsObserver(nullptr, nullptr);
    // This frame does hold steps, so the unchanged number of calls comes from removing the
    // observer.
    runtime.Step(0.05);
    EXPECT_EQ(seen.calls.size(), 4u);
}

TEST(TimeTest, ScaledAndRealClocks)
{
    Runtime runtime;
    EXPECT_EQ(Time::FrameCount(), 0);
    runtime.Step(0.1);
    Time::SetTimeScale(0);
    runtime.Step(0.1);
    runtime.Step(0.1);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0);
    EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 0.1);
    // Just the first frame ran at scale 1; the two frozen ones add to real time but not to scaled
    // time. At scale 2 the next frame adds 0.2 and brings the sum to 0.3.
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.1);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.3, 1e-12);
    Time::SetTimeScale(2);
    runtime.Step(0.1);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.2);

    LogCapture log;
    // Each negative value is refused with an error. The settings keep their former values, 2 as
    // set above and the 0.02 the runtime began with, and the negative frame counts as zero seconds
    // long.
    Time::SetTimeScale(-1);
    Time::SetFixedDeltaTime(-0.5);
    runtime.Step(-1);
    EXPECT_DOUBLE_EQ(Time::TimeScale(), 2);
    EXPECT_DOUBLE_EQ(Time::FixedDeltaTime(), 0.02);
    EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 0);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
}

TEST(TimeTest, NoRuntimeReadsZero)
{
    // This needs every earlier test to have destroyed its runtime. Without one, counts and deltas
    // read 0 but the time scale reads 1.
    EXPECT_EQ(Runtime::Current(), nullptr);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0);
    Time::SetTimeScale(3); // ignored
    EXPECT_DOUBLE_EQ(Time::TimeScale(), 1);
}

// The step follows the time scale as the battle clock sets it: clamped scale / 80.
TEST(Physics, StepCapLeavesSteadyFramesAloneAndDropsWhatAShrunkStepLeft)
{
    // Up to scale 1 the step shrinks with the scale, so a real second holds 80 steps at any scale
    // above 0: at 0.5 the step is 1/160 s. Above 1 the step stays at 1/80 s.
    auto scaleTo = [](double scale)
    {
        Time::SetTimeScale(scale);
        Time::SetFixedDeltaTime(std::clamp(scale, 0.0, 1.0) / 80);
    };
    {
        // Steady frames, short and long: 80 steps per second of scaled time.
        Runtime runtime;
        scaleTo(1);
        // 600 frames of 1/60 s are 10 s, which hold 800 steps. The single 10 s frame after them
        // adds 800 more, so the cap must not touch time that the frame itself brings.
        for (int i = 0; i < 600; ++i)
            runtime.Step(1.0 / 60);
        EXPECT_EQ(Time::PhysicsStepCount(), 800);
        runtime.Step(10);
        EXPECT_EQ(Time::PhysicsStepCount(), 1600) << "a long frame still runs every step it holds";
        scaleTo(2);
        for (int i = 0; i < 60; ++i)
            runtime.Step(1.0 / 60);
        EXPECT_EQ(Time::PhysicsStepCount(), 1760) << "above 1 the step stays 1/80 and steps come faster";
    }
    struct Case
    {
        // The number of leftover steps a frame may run on top of what its own time holds.
        int catchUp;
        int64_t firstFrameSteps;
    };
    // 0.012 s of scale 1.2 left when the scale falls to 0.005: 192 steps of the
    // new size, plus the 1.33 the frame itself holds.
    for (const Case c : {Case{1, 3}, Case{0, 2}, Case{1000, 193}})
    {
        Runtime runtime;
        runtime.Clock().physicsCatchUpSteps = c.catchUp;
        scaleTo(1.2);
        runtime.Clock().fixedAccumulator = 0.012;
        // The step is now 0.005 / 80 = 0.0000625 s. The frame's own 1.33 steps count as 2, so a
        // catch-up of 1 allows 3 steps and a catch-up of 0 allows 2. A catch-up of 1000 lets all
        // 193.33 through, which gives 193.
        scaleTo(0.005);
        runtime.Step(1.0 / 60);
        EXPECT_EQ(Time::PhysicsStepCount(), c.firstFrameSteps) << "catch-up " << c.catchUp;
        // Time beyond the cap is dropped, not carried over; otherwise the following frames would
        // still be working it off.
        EXPECT_LT(runtime.Clock().fixedAccumulator, Time::FixedDeltaTime());
        const int64_t before = Time::PhysicsStepCount();
        for (int i = 0; i < 3; ++i)
            runtime.Step(1.0 / 60);
        // Three frames of 1.33 steps make 4, and the remainder of less than a step is too small to
        // add a fifth.
        EXPECT_EQ(Time::PhysicsStepCount() - before, 4) << "then the slow scale's own 80 a second";
    }
}
