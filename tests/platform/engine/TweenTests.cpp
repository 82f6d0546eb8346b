/*
 * Starts tweens, advances them with Runtime::Step and checks the values their callbacks receive,
 * when they end and what memory they use. Tween::To returns a handle on which the options are
 * chained, and the first value arrives with the next step, not at the start. Ending by completion,
 * by Kill or through a destroyed linked object stops the callbacks, but completion alone calls
 * OnComplete.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/Tween.h"
#define RAVIK_ALLOCATIONS_COUNTER_ONLY
#include "support/CountingAllocator.h"

using namespace Engine;

TEST(TweenTest, StepsEaseAndCompletes)
{
    Runtime runtime;
    std::vector<double> values;
    int completed = 0;
    // Four steps of 0.25 s add 2.5 each. The start value 10 is not reported, and the last step
    // lands exactly on 20.
    auto h = Tween::To(10, 20, 1.0, [&](double v) { values.push_back(v); }).OnComplete([&] { ++completed; });
    EXPECT_TRUE(h.IsRunning());
    for (int i = 0; i < 4; ++i)
        runtime.Step(0.25);
    EXPECT_EQ(values, (std::vector<double>{12.5, 15, 17.5, 20}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsRunning());
    runtime.Step(0.25);
    EXPECT_EQ(values.size(), 4u);

    double last = -1;
    Tween::To(0, 1, 1.0, [&](double v) { last = v; }).SetEase(Ease::InOutSine);
    runtime.Step(0.25);
    // The sine ease at a quarter of the time is (1 - cos(pi / 4)) / 2 = 0.1464466.
    EXPECT_NEAR(last, 0.1464466, 1e-6);
    runtime.Step(0.25);
    EXPECT_NEAR(last, 0.5, 1e-12);

    // Every curve starts at 0 and ends at 1; overshooting ones pass beyond 1 on the way.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e)
    {
        // The comparison is exact, because a curve slightly off at its end would leave a tween
        // beside its target. The loop needs the Ease values to be consecutive.
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1), 1) << e;
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7), 1);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1), 1);
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5), 0.25, 1e-12);
    EXPECT_NEAR(Evaluate(Ease::OutCubic, 0.5), 0.875, 1e-12);
}

TEST(TweenTest, DelayUnscaledKillAndLink)
{
    Runtime runtime;
    Time::SetTimeScale(0);
    // Starting at -1 separates a callback that was called with 0 from one that was not called at
    // all; even the frozen tween reports its 0.
    double scaled = -1, unscaled = -1;
    Tween::To(0, 1, 1.0, [&](double v) { scaled = v; });
    Tween::To(0, 1, 1.0, [&](double v) { unscaled = v; }).SetUnscaled().SetDelay(0.5);
    runtime.Step(0.5);
    EXPECT_EQ(scaled, 0) << "scaled time is frozen";
    EXPECT_EQ(unscaled, 0) << "the delay has just passed";
    runtime.Step(0.5);
    EXPECT_EQ(scaled, 0);
    // The first 0.5 s went into the delay, so this step is half of the duration.
    EXPECT_DOUBLE_EQ(unscaled, 0.5);

    Time::SetTimeScale(1);
    double value = -1;
    bool completed = false;
    auto h = Tween::To(0, 100, 1.0, [&](double v) { value = v; }).OnComplete([&] { completed = true; });
    runtime.Step(0.5);
    h.Kill();
    runtime.Step(0.5);
    EXPECT_DOUBLE_EQ(value, 50) << "a killed tween stays where it stands";
    EXPECT_FALSE(completed);
    EXPECT_FALSE(h.IsRunning());

    Object* owner = runtime.CreateObject("Owner");
    int steps = 0;
    // The link ties the tween to its owner. The step after Destroy makes no further call, so the
    // count stays at 1.
    auto linked = Tween::To(0, 1, 1.0, [&](double) { ++steps; }).SetLink(owner);
    runtime.Step(0.1);
    Destroy(owner);
    runtime.Step(0.1);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(linked.IsRunning());

    Vector3 at;
    Tween::Value<Vector3>({0, 0, 0}, {2, 4, 6}, 1.0, [&](const Vector3& v) { at = v; });
    runtime.Step(0.5);
    EXPECT_EQ(at, Vector3(1, 2, 3));
}

// Callbacks run where they are stored: a running tween costs no allocation
// per step, however much its callbacks hold, and a step callback that gives
// its tween a new one while it runs finishes safely, the new one taking the
// next steps.
TEST(TweenTest, StepsAllocateNothingAndAStepMayReplaceItself)
{
    Runtime runtime;
    std::array<double, 16> bulk{}; // more than a function keeps inline
    double sum = 0;
    int completed = 0;
    Tween::To(0, 1, 1.0, [&sum, bulk](double v) { sum += v + bulk[0]; }).OnComplete([&completed, bulk] {
        completed += 1 + static_cast<int>(bulk[1]);
    });
    // The first step stays outside the measurement, which then covers two running steps and the
    // completing one.
    runtime.Step(0.25);
    long made = 0;
    {
        TestSupport::Allocations::Counter count;
        runtime.Step(0.25);
        runtime.Step(0.25);
        runtime.Step(0.25);
        made = count.Count();
    }
    EXPECT_EQ(made, 0);
    // The steps report 0.25, 0.5, 0.75 and 1, which add up to 2.5; the captured array holds zeros
    // and adds nothing.
    EXPECT_DOUBLE_EQ(sum, 2.5);
    EXPECT_EQ(completed, 1);

    // A tween started after one ended takes its record, and runs as new.
    double again = -1;
    {
        TestSupport::Allocations::Counter count;
        Tween::To(2, 4, 0.5, nullptr).OnStep([&again](double v) { again = v; }).SetDelay(0.25);
        made = count.Count();
    }
    EXPECT_EQ(made, 0);
    runtime.Step(0.125);
    EXPECT_EQ(again, -1) << "still in its delay, as a new tween";
    // In all 0.5 s have passed. After the delay of 0.25 s half of the duration is done, which is 3
    // between 2 and 4.
    runtime.Step(0.375);
    EXPECT_DOUBLE_EQ(again, 3);

    std::vector<std::string> seen;
    // Captured by reference, because the handle is assigned after Tween::To has returned. The
    // callback first runs in a later step, when it is set.
    TweenHandle self;
    auto first = std::make_shared<std::string>("first");
    self = Tween::To(0, 1, 1.0,
                     [&, first](double)
                     {
                         self.OnStep([&](double) { seen.push_back("second"); });
                         seen.push_back(*first); // the replaced callback's own state is still there
                     });
    // From here the stored callback owns the string alone. If replacing the callback destroyed it
    // while it runs, reading the string afterwards would touch freed memory.
    first.reset();
    for (int i = 0; i < 3; ++i)
        runtime.Step(0.25);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "second"}));
}
