/*
 * Runs coroutines on a component and steps the runtime to see where in a frame each kind of wait
 * resumes, what ends a routine, and how delayed calls follow scaled time. The fixture creates one
 * active component with physics off and gives it a pointer to its journal; callbacks and routine
 * bodies both write there, so one list shows how they interleave. Two tests count heap allocations
 * instead, to check how the memory of routine frames is reused and grown.
 */
#include <gmock/gmock.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/Log.h"
#include "platform/engine/Routine.h"

#define RAVIK_ALLOCATIONS_COUNTER_ONLY
#include "support/CountingAllocator.h"

using namespace Engine;
using EngineTest::Journal;
using ::testing::ElementsAre;

namespace
{
// Notes into the journal when destroyed, to show a stopped routine's frame is freed.
struct Guard
{
    Journal* journal;
    ~Guard() { journal->push_back("guard freed"); }
};

struct Runner : Component
{
    Journal* journal = nullptr;
    void Note(const std::string& s) { journal->push_back(s); }
    void OnFrame() override { Note("OnFrame"); }
    void OnLateFrame() override { Note("OnLateFrame"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }

    Routine Sequence()
    {
        Note("start");
        co_await NextFrame();
        Note("after next frame");
        co_await EndOfFrame();
        Note("end of frame");
        co_await NextPhysicsStep();
        Note("physics step");
        // The child starts at once within the same resume, and this routine goes on as soon as the
        // child ends, without waiting for another frame.
        co_await Child();
        Note("after child");
    }
    Routine Child()
    {
        Note("child");
        co_await NextFrame();
        Note("child resumed");
    }
    Routine Scaled(double s)
    {
        co_await WaitSeconds(s);
        Note("scaled done");
    }
    Routine Real(double s)
    {
        co_await WaitRealSeconds(s);
        Note("real done");
    }
    Routine Guarded()
    {
        Guard g{journal};
        // Never ends by itself, so the guard's note appears only when something destroys the
        // routine's frame.
        for (;;)
            co_await NextFrame();
    }
    Routine Until(const bool* flag)
    {
        // The condition reads through the pointer, so the flag must outlive the routine.
        co_await WaitUntil([flag] { return *flag; });
        Note("until done");
    }
    Routine Throws()
    {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
};

struct Fixture : ::testing::Test
{
    Runtime runtime;
    // Destroyed before the runtime, being declared after it, so a test must end its guarded
    // routines before it returns.
    Journal journal;
    Runner* runner = nullptr;
    void SetUp() override
    {
        Time::SetFixedDeltaTime(0);
        runner = runtime.CreateObject("R")->AddComponent<Runner>();
        runner->journal = &journal;
        runtime.Step(0.02); // past OnFirstFrame
        journal.clear();
    }
};
} // namespace

using RoutineTest = Fixture;

TEST_F(RoutineTest, WaitsResumeAtTheirPointsOfTheFrame)
{
    runner->StartRoutine(runner->Sequence());
    EXPECT_THAT(journal, ElementsAre("start")) << "runs at once up to its first wait";
    journal.clear();
    runtime.Step(0.02);
    // NextFrame resumes after OnFrame and before OnLateFrame; EndOfFrame resumes after
    // OnLateFrame, still in the same Step.
    EXPECT_THAT(journal, ElementsAre("OnFrame", "after next frame", "OnLateFrame", "end of frame"));
    journal.clear();
    // The routine now waits for a physics step, which would not come with a fixed step of 0.
    Time::SetFixedDeltaTime(0.02);
    runtime.Step(0.02);
    // The child asks for the next frame during the physics step, before this Step's OnFrame. It is
    // still not resumed in this Step but in the following one.
    EXPECT_THAT(journal, ElementsAre("OnPhysicsStep", "physics step", "child", "OnFrame", "OnLateFrame"));
    journal.clear();
    runtime.Step(0.02);
    EXPECT_THAT(journal,
                ElementsAre("OnPhysicsStep", "OnFrame", "child resumed", "after child", "OnLateFrame"));
}

TEST_F(RoutineTest, ScaledSecondsWaitUnderTimeScaleZeroRealSecondsDoNot)
{
    Time::SetTimeScale(0);
    runner->StartRoutine(runner->Scaled(0.5));
    runner->StartRoutine(runner->Real(0.5));
    // 30 steps of 0.02 make 0.6 real seconds, beyond the 0.5 asked for, but no scaled time at all.
    for (int i = 0; i < 30; ++i)
        runtime.Step(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "scaled done"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "real done"), 1);

    Time::SetTimeScale(1);
    journal.clear();
    // 24 steps make 0.48 scaled seconds, just short of 0.5; the paused steps must not have
    // counted.
    for (int i = 0; i < 24; ++i)
        runtime.Step(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "scaled done"), 0);
    runtime.Step(0.02); // 25 frames of 0.02 scaled seconds reach 0.5
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "scaled done"), 1);
}

TEST_F(RoutineTest, StoppedOneByOneAllAtOnceAndByDeactivation)
{
    auto a = runner->StartRoutine(runner->Guarded());
    auto b = runner->StartRoutine(runner->Guarded());
    EXPECT_TRUE(a.IsRunning());
    runner->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    // Stopping destroys the frame before the call returns, and only that of the routine named by
    // the handle.
    EXPECT_THAT(journal, ElementsAre("guard freed"));
    runner->StopAllRoutines();
    EXPECT_FALSE(b.IsRunning());

    journal.clear();
    auto c = runner->StartRoutine(runner->Guarded());
    // Deactivation ends routines for good, unlike the delayed calls tested further down.
    runner->GetObject()->SetActive(false);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_THAT(journal, ElementsAre("guard freed"));

    LogCapture log;
    EXPECT_FALSE(runner->StartRoutine(runner->Guarded()).IsRunning()) << "an inactive object runs no routine";
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);

    runner->GetObject()->SetActive(true);
    auto d = runner->StartRoutine(runner->Guarded());
    Destroy(runner->GetObject());
    runtime.Step(0.02);
    EXPECT_FALSE(d.IsRunning());
    // The refused routine adds no note: its body never began, so it had no guard to destroy.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "guard freed"), 2) << "c and d";
}

TEST_F(RoutineTest, ARoutineStartedAfterOthersEndedAllocatesNothingAndRunsAsNew)
{
    // Two of each kind end, then the same kinds start again.
    Time::SetFixedDeltaTime(0.02);
    for (int i = 0; i < 2; ++i)
    {
        runner->StartRoutine(runner->Scaled(0.02));
        runner->StartRoutine(runner->Sequence());
    }
    for (int i = 0; i < 6; ++i)
        runtime.Step(0.02);
    // The allocation check below means something only if the earlier routines have ended and given
    // back their frames.
    ASSERT_EQ(std::count(journal.begin(), journal.end(), "after child"), 2);
    // Clearing keeps the vector's capacity, so the "start" note written while counting needs no
    // new storage.
    journal.clear();
    long made = 0;
    RoutineHandle scaled;
    {
        TestSupport::Allocations::Counter count;
        // Waits 0.04 where the earlier ones waited 0.02: a time left over in a reused frame would
        // end it after one step.
        scaled = runner->StartRoutine(runner->Scaled(0.04));
        runner->StartRoutine(runner->Sequence());
        made = count.Count();
    }
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(scaled.IsRunning());
    runtime.Step(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "scaled done"), 0) << "waits its own time";
    for (int i = 0; i < 4; ++i)
        runtime.Step(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "scaled done"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after child"), 1);
    EXPECT_FALSE(scaled.IsRunning());
}

// A battle that keeps ever more routines alive at once: frames of one size
// come from blocks as large as all made of it before, not one allocation each.
TEST(RoutineFrames, FramesBeyondTheFreeListComeInGrowingBlocks)
{
    constexpr std::size_t Bytes = 1000;
    std::vector<void*> frames;
    // Reserved up front so that growth of this vector isn't counted.
    frames.reserve(256);
    long made = 0;
    {
        TestSupport::Allocations::Counter count;
        for (int i = 0; i < 256; ++i)
            frames.push_back(Detail::AllocateFrame(Bytes));
        made = count.Count();
    }
    // When each block equals all before it, 8 blocks hold 128 times the first, so a first block of
    // 2 frames is enough for 256.
    EXPECT_LE(made, 8);
    std::vector<void*> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    // In address order, comparing neighbours is enough to rule out any overlap. The copy is
    // sorted, the original list is kept for freeing.
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(static_cast<char*>(sorted[i]) - static_cast<char*>(sorted[i - 1]), static_cast<long>(Bytes))
            << "frames never overlap";
    for (void* frame : frames)
        Detail::FreeFrame(frame, Bytes);
}

TEST_F(RoutineTest, ConditionsAndFailures)
{
    bool flag = false;
    auto h = runner->StartRoutine(runner->Until(&flag));
    runtime.Step(0.02);
    EXPECT_TRUE(h.IsRunning());
    flag = true;
    runtime.Step(0.02);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "until done"), 1);

    LogCapture log;
    // The throw comes after the first wait, so it happens inside Step. It doesn't leave Step: the
    // routine ends and the message is logged.
    auto t = runner->StartRoutine(runner->Throws());
    runtime.Step(0.02);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "routine failed"));
}

TEST_F(RoutineTest, DelayedCallsByNameOnScaledTime)
{
    int launches = 0, ticks = 0;
    runner->Invoke("LaunchEnd", 0.1, [&] { ++launches; });
    runner->InvokeRepeating("Tick", 0.05, 0.05, [&] { ++ticks; });
    EXPECT_TRUE(runner->IsInvoking("LaunchEnd"));
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        runtime.Step(0.05);
    EXPECT_EQ(launches + ticks, 0) << "battle time is paused";
    Time::SetTimeScale(1);
    // Two steps reach 0.1 scaled seconds: the launch fires once, the tick at 0.05 and again at
    // 0.1.
    runtime.Step(0.05);
    runtime.Step(0.05);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(ticks, 2);
    // A single call is forgotten once it has fired; the repeating one stays until cancelled.
    EXPECT_FALSE(runner->IsInvoking("LaunchEnd"));

    runner->GetObject()->SetActive(false); // deactivation keeps them
    runtime.Step(0.05);
    EXPECT_EQ(ticks, 3);
    runner->CancelInvoke("Tick");
    runtime.Step(0.05);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(runner->IsInvoking());

    runner->Invoke("Late", 0.01, [&] { ++launches; });
    // The object is still inactive, but that doesn't hold calls back, so only the destruction can
    // stop this one.
    Destroy(runner);
    runtime.Step(0.05);
    EXPECT_EQ(launches, 1) << "a destroyed component's calls are cancelled";
}
