/*
 * Tests a scheduler that runs callbacks after a delay, once or repeatedly, as engine frames pass.
 * The InvokerTest cases queue calls through Invoker::runtime() and then step the Runtime; each
 * step makes one pass over the pending messages, adds the frame time and calls those that are due.
 * Cancelling only takes effect in a pass, so tests step a frame before they expect a message to be
 * gone. The last test drives the editor scheduler by hand from a fixed device clock.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/services/Invoker.h"
#include "foundation/services/InvokerBehaviour.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/time/DeviceClock.h"

namespace
{

using Kelvo::Invoker;
using Kelvo::InvokerRuntime;

class InvokerTest : public ::testing::Test
{
  protected:
    void SetUp() override { runtime.Start(); }

    // Dereferences without a check, so it needs the started runtime from SetUp(); outside play
    // mode Invoker::runtime() is null.
    InvokerRuntime& Scheduler() { return *Invoker::runtime(); }
    // Steps `frames` frames of `dt` and returns the frame (1-based) of each call.
    void Run(int frames, double dt)
    {
        for (int i = 0; i < frames; ++i)
            runtime.Step(dt);
    }
    // Each call adds the current frame number, so several calls within one frame show up as
    // repeats of the same number.
    std::function<void()> Recorder()
    {
        return [this] { callFrames.push_back(static_cast<int>(Engine::Time::FrameCount())); };
    }

    Engine::Runtime runtime;
    std::vector<int> callFrames;
};

TEST_F(InvokerTest, ZeroDelayRunsBeforeReturningAndKeepsNothing)
{
    int calls = 0;
    Scheduler().Invoke([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Scheduler().Messages().empty());
    Run(3, 0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(InvokerTest, DelayedCallFiresInTheFrameThatReachesTheDelay)
{
    struct Case
    {
        double frame;
        int expectedFrame;
    };
    // Frames of 0.4 s add up to 0.4, 0.8, 1.2 and pass the delay in frame 3. Frames of 0.5 s hit
    // 1.0 exactly in frame 2, which shows that reaching the delay is enough.
    for (Case c : {Case{0.4, 3}, Case{0.5, 2}})
    {
        // A newly started runtime for each case makes the frame count begin at 1 again.
        Engine::Runtime own;
        own.Start();
        std::vector<int> frames;
        Invoker::runtime()->Invoke([&] { frames.push_back(static_cast<int>(Engine::Time::FrameCount())); },
                                   1.0f);
        for (int i = 0; i < 5; ++i)
            own.Step(c.frame);
        EXPECT_EQ(frames, std::vector<int>{c.expectedFrame}) << "frames of " << c.frame << " s";
        EXPECT_TRUE(Invoker::runtime()->Messages().empty());
    }
}

TEST_F(InvokerTest, RepeatingCallKeepsItsPhase)
{
    // A zero delay with a repeat does not run at once: the first call comes after one interval, so
    // 1.0 s holds four intervals of 0.25.
    Scheduler().Invoke(Recorder(), 0, 0.25f);
    Run(1, 1.0);
    EXPECT_EQ(callFrames, (std::vector<int>{1, 1, 1, 1})) << "one long frame catches up every interval";

    callFrames.clear();
    Scheduler().CancelInvoke(Scheduler().Messages().front()->id);
    // This empty frame, number 2, sweeps out the cancelled message, so front() below is the new
    // one and its frames start at 3.
    Run(1, 0);
    Scheduler().Invoke(Recorder(), 0, 0.25f);
    Run(3, 0.1);
    ASSERT_EQ(callFrames, std::vector<int>{5}) << "0.3 s accumulated in the third frame";
    EXPECT_NEAR(Scheduler().Messages().front()->step, 0.05f, 1e-5f) << "the remainder carries";
    Run(1, 0.1);
    EXPECT_NEAR(Scheduler().Messages().front()->step, 0.15f, 1e-5f) << "0.05 carried plus this frame";
    Run(1, 0.1);
    EXPECT_EQ(callFrames, (std::vector<int>{5, 7})) << "the carried 0.05 completes the next interval";
}

TEST_F(InvokerTest, UnscaledCallsIgnoreTheTimeScaleScaledOnesWait)
{
    int scaled = 0;
    int unscaled = 0;
    // The fourth argument chooses scaled time. At scale 0 the unscaled call collects 1.5 s and
    // fires, while the scaled one stays at 0 until the scale returns and two frames of 0.5 s add
    // up to 1.
    Scheduler().Invoke([&] { ++scaled; }, 1, 0, true);
    Scheduler().Invoke([&] { ++unscaled; }, 1, 0, false);
    Engine::Time::SetTimeScale(0);
    Run(3, 0.5);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    Engine::Time::SetTimeScale(1);
    Run(2, 0.5);
    EXPECT_EQ(scaled, 1);
}

TEST_F(InvokerTest, NegativeOrNanDelayAndRepeatCountAsZero)
{
    int calls = 0;
    Scheduler().Invoke([&] { ++calls; }, -5);
    EXPECT_EQ(calls, 1) << "a negative delay with no repeat runs at once";
    Scheduler().Invoke([&] { ++calls; }, 0.1f, -1);
    Scheduler().Invoke([&] { ++calls; }, std::nanf(""), std::nanf(""));
    EXPECT_EQ(calls, 2);
    // Four frames leave room for a second call, so a repeat of -1 taken as an interval would push
    // the count past 3.
    Run(4, 0.1);
    EXPECT_EQ(calls, 3) << "a negative repeat means once";
    EXPECT_TRUE(Scheduler().Messages().empty());
}

TEST_F(InvokerTest, CancelledMessageLeavesAtTheEndOfTheNextPass)
{
    int calls = 0;
    int32_t id = Scheduler().Invoke([&] { ++calls; }, 1);
    Scheduler().Invoke([] {}, 5);
    Run(1, 0.5);
    Scheduler().CancelInvoke(id);
    Scheduler().CancelInvoke(123456789); // unknown: nothing happens
    // CancelInvoke() only marks the message, so both are still listed. The next pass brings it to
    // its 1 s delay, skips the call and removes it; the 5 s one stays.
    EXPECT_EQ(Scheduler().Messages().size(), 2u);
    Run(1, 0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Scheduler().Messages().size(), 1u);
}

TEST_F(InvokerTest, CallScheduledDuringAPassAdvancesInTheSamePass)
{
    int inner = 0;
    // The inner call is added while the pass is running and must still be reached by it, so the
    // pass has to cope with its list growing.
    Scheduler().Invoke([&] { Invoker::runtime()->Invoke([&] { ++inner; }, 0.1f); }, 0.05f);
    Run(1, 0.2);
    EXPECT_EQ(inner, 1);
}

TEST_F(InvokerTest, CallThatCancelsItselfEndsTheCatchUp)
{
    int calls = 0;
    int32_t id = 0;
    // The lambda captures id by reference because the value is known only after Invoke() returns;
    // with a repeat set, no call happens before that. Without the cancel, 1.0 s would give about
    // ten calls.
    id = Scheduler().Invoke(
        [&]
        {
            if (++calls == 2) Invoker::runtime()->CancelInvoke(id);
        },
        0, 0.1f);
    Run(1, 1.0);
    EXPECT_EQ(calls, 2);
    Scheduler().Invoke(
        [&]
        {
            ++calls;
            Invoker::runtime()->CancelInvoke(id);
        },
        0.5f, 0.1f);
    // New messages go to the back of the list, so this is the one just added. The lambda reads the
    // id when it runs.
    id = Scheduler().Messages().back()->id;
    Run(1, 1.0);
    EXPECT_EQ(calls, 3) << "cancelled by its delayed call, it never repeats";
}

TEST_F(InvokerTest, ExceptionLeavesThePassTheRestAdvanceNextFrame)
{
    Engine::LogCapture log;
    int later = 0;
    Scheduler().Invoke([] { throw std::runtime_error("boom"); }, 0.1f);
    // Queued second on purpose: the exception ends the pass before this message is advanced, so it
    // gets its first 0.2 s in the next frame.
    Scheduler().Invoke([&] { ++later; }, 0.1f);
    Run(1, 0.2);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Exception, "boom"));
    Run(1, 0.2);
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(Scheduler().Messages().empty()) << "the throwing one is not called again";
}

TEST_F(InvokerTest, IdsAreUniqueSoCancelStopsOnlyItsOwnCall)
{
    std::set<int32_t> ids;
    int a = 0;
    int b = 0;
    for (int i = 0; i < 1000; ++i)
        ids.insert(Scheduler().Invoke([] {}, 1));
    EXPECT_EQ(ids.size(), 1000u);
    int32_t first = Scheduler().Invoke([&] { ++a; }, 1);
    int32_t second = Scheduler().Invoke([&] { ++b; }, 1);
    EXPECT_NE(first, second);
    Scheduler().CancelInvoke(first);
    Run(1, 1.0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(InvokerTest, HostObjectGoneForgetsTheSchedulerNextAccessBuildsAnew)
{
    int calls = 0;
    Scheduler().Invoke([&] { ++calls; }, 1);
    Engine::Object* host = runtime.FindObject(Kelvo::InvokerBehaviour::ObjectName);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetScene(), runtime.PersistentScene());
    // The host sits in the persistent scene, so it has to be destroyed explicitly. Instance() is
    // checked before Scheduler() because asking for the scheduler builds a new host. The old
    // pending call is lost with the old one.
    Engine::Destroy(host);
    Run(1, 0.1);
    EXPECT_EQ(Kelvo::InvokerBehaviour::Instance(), nullptr);
    EXPECT_TRUE(Scheduler().Messages().empty()) << "a fresh scheduler";
    EXPECT_NE(Kelvo::InvokerBehaviour::Instance(), nullptr);
    Run(3, 1.0);
    EXPECT_EQ(calls, 0);
}

TEST(InvokerAccess, OutsidePlayModeLogsAndYieldsNothing)
{
    Engine::LogCapture log;
    EXPECT_EQ(Invoker::runtime(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Invoker::NotInPlayModeLog));
}

struct Target
{
    int hits = 0;
    void Hit() { ++hits; }
};
int staticHits = 0;

TEST_F(InvokerTest, ByNameFormsCallRegisteredMethodsAndLogMissingOnes)
{
    Kelvo::InvokableMethods::Register<Target>("Target", "Hit", &Target::Hit);
    Kelvo::InvokableMethods::RegisterStatic("Counter", "Bump", [] { ++staticHits; });
    Target target;
    // A global outlives the test, so it is zeroed here in case the test runs more than once in a
    // process.
    staticHits = 0;
    Scheduler().Invoke(&target, "Hit", 0.5f);
    Scheduler().Invoke(std::string_view("Counter"), "Bump", 0, 0.5f);
    Run(2, 0.5);
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(staticHits, 2);

    Engine::LogCapture log;
    // An unknown name is logged when the call is scheduled, and an id above 0 still comes back
    // although nothing is queued.
    int32_t id = Scheduler().Invoke(&target, "Missing", 0.5f);
    Scheduler().Invoke(std::string_view("Counter"), "Nope", 0.5f);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Message.Method[Target.Missing] NOT Found!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Message.Method[Counter.Nope] NOT Found!"));
    EXPECT_EQ(Scheduler().Messages().size(), 1u) << "only the repeating Bump is pending";
    Kelvo::InvokableMethods::Clear();
}

TEST(InvokerEditorTest, AdvancesByWallClockAtMostATenthPerPass)
{
    Engine::DeviceClock::SetFixed(Engine::DateTime(2026, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc));
    Kelvo::InvokerEditor editor;
    int calls = 0;
    editor.Invoke([&] { ++calls; }, 0.15f, 0, true);
    // Ten seconds pass but one update counts at most 0.1 s, short of the 0.15 s delay. The next
    // 0.06 s brings the total to 0.16 and the call fires.
    Engine::DeviceClock::Advance(Engine::TimeSpan::FromSeconds(10));
    editor.Update();
    EXPECT_FLOAT_EQ(editor.deltaTime, 0.1f);
    EXPECT_EQ(calls, 0);
    Engine::DeviceClock::Advance(Engine::TimeSpan::FromMilliseconds(60));
    editor.Update();
    EXPECT_EQ(calls, 1);
    Engine::DeviceClock::ResetSource();
}

} // namespace
