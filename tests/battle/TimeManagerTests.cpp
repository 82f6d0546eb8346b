// The battle clock: its two ticks, its place in the frame, pause and speed,
// and the physics step it sets.

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/support/BattleFixture.h"
#include "platform/engine/Time.h"
#include "support/CountingAllocator.h"

using BattleCore::TimeManager;
using namespace BattleTest;

namespace
{

// Writes the clock's ticks into one list in the order they come, so a test can check both their
// number and their order.
struct TimeManagerTest : BattleFixture
{
    std::vector<std::string> calls;
    // The subscriptions are members of the derived fixture, so they end before the base fixture's
    // parts are destroyed.
    Engine::Subscription effects;
    Engine::Subscription frames;

    // Starts recording both ticks. Calling it again replaces the earlier subscriptions, so a test
    // that records once per case does not get its entries twice.
    void Record()
    {
        effects = Engine::Subscription(
            TimeManager::OnUpdateEffects,
            TimeManager::OnUpdateEffects.Add([this](float t) { calls.push_back("effects " + Engine::ToText(t)); }));
        frames = Engine::Subscription(TimeManager::OnUpdate, TimeManager::OnUpdate.Add([this](float) {
                                          calls.push_back("frame");
                                      }));
    }
    int EffectTicks() const
    {
        int n = 0;
        // A search from the back limited to position 0 is a test for a prefix; each match adds 1.
        for (const auto& c : calls)
            n += c.rfind("effects", 0) == 0;
        return n;
    }
};

// Shares the fixture's list, so a component's frame can be ordered against the clock's ticks. The
// list must be set before the first step, as the pointer is used unchecked.
struct FrameRecorder : Engine::Component
{
    std::vector<std::string>* calls = nullptr;
    void OnFrame() override { calls->push_back("component"); }
};

} // namespace

TEST_F(TimeManagerTest, TheStartupHookCreatesOnePersistentClock)
{
    Engine::Object* object = runtime->FindObject(TimeManager::ObjectName);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<TimeManager>(), TimeManager::instance());
    // In the persistent scene the clock does not go away with a battle scene.
    EXPECT_EQ(object->GetScene(), runtime->PersistentScene());
}

TEST_F(TimeManagerTest, TheEffectTickComesOncePerPeriodOfScaledTimeAtMostOncePerFrame)
{
    struct Case
    {
        std::vector<double> deltas;
        std::vector<int> ticksAfterFrame; // effect ticks counted after each frame
        float leftAfterFirstTick;
    };
    // The period is 0.5. Three frames of 0.2 reach 0.6, so the third ticks and leaves 0.1. A frame
    // of 1.3 still ticks once and leaves 0.8; the next frame makes that 0.81, ticks and leaves
    // 0.31, and the third reaches only 0.32.
    const Case cases[] = {
        {{0.2, 0.2, 0.2}, {0, 0, 1}, 0.1f},
        {{1.3, 0.01, 0.01}, {1, 2, 2}, 0.8f},
    };
    for (const Case& c : cases)
    {
        calls.clear();
        // Time left from the case before would bring the first tick too early.
        TimeManager::instance()->time = 0;
        Record();
        float left = -1;
        for (size_t i = 0; i < c.deltas.size(); ++i)
        {
            const int before = EffectTicks();
            runtime->Step(c.deltas[i]);
            EXPECT_EQ(EffectTicks(), c.ticksAfterFrame[i]) << "frame " << i;
            // Read in the frame of the first tick, before a second tick takes another period off.
            // If no tick comes, left stays -1 and the check below fails.
            if (before == 0 && EffectTicks() == 1) left = TimeManager::instance()->time;
        }
        EXPECT_NEAR(left, c.leftAfterFirstTick, 1e-5);
        // The tick passes the period of 0.5 and not the frame's length, even after a frame of 1.3.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "effects 0.5"), EffectTicks());
    }
}

TEST_F(TimeManagerTest, BothTicksComeBeforeEverySceneComponentsFrameEffectTickFirst)
{
    Record();
    runtime->CreateObject("scene unit")->AddComponent<FrameRecorder>()->calls = &calls;
    // One frame longer than the period, so all three calls fall into the same frame and their
    // order shows.
    runtime->Step(0.6);
    EXPECT_EQ(calls, (std::vector<std::string>{"effects 0.5", "frame", "component"}));
}

TEST_F(TimeManagerTest, UnpauseRestoresTheRunningSpeedNotTheScaleBeforeThePause)
{
    // The running speed and the current scale differ, so the value after Unpause tells which of
    // the two was restored.
    TimeManager::SetTimeScaleMax(1.5f);
    TimeManager::SetTimeScale(0.7f);
    TimeManager::Pause();
    EXPECT_TRUE(TimeManager::IsPaused());
    EXPECT_EQ(TimeManager::TimeScale(), 0.0f);

    // Pauses do not nest: the second only logs, and the single Unpause below ends the pause.
    TimeManager::Pause();
    EXPECT_EQ(log.Count(TimeManager::AlreadyPausedText), 1u);
    EXPECT_TRUE(TimeManager::IsPaused());

    TimeManager::Unpause();
    EXPECT_FALSE(TimeManager::IsPaused());
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 1.5f);
    TimeManager::Unpause();
    EXPECT_EQ(log.Count(TimeManager::NotPausedText), 1u);

    // Leaving a battle: back to scale 1 whatever the speed setting was.
    TimeManager::SetTimeScaleMax(2.5f);
    TimeManager::Pause();
    // The reset is made while paused, and the scale after Unpause is 1, not the running speed of
    // 2.5.
    TimeManager::ResetToDefultTimeScale();
    TimeManager::Unpause();
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 1.0f);
}

TEST_F(TimeManagerTest, TheRunningSpeedRefusesValuesNotAboveZeroAndNeverChangesTheCurrentScale)
{
    TimeManager::SetTimeScale(0.9f);
    TimeManager::SetTimeScaleMax(1.8f);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0.9f);
    // NaN is neither above nor below zero, so a test that only looked for values at or below 0
    // would let it through.
    for (float bad : {0.0f, -1.0f, NAN})
    {
        // Caught by hand because the message is checked as well as the type.
        try
        {
            TimeManager::SetTimeScaleMax(bad);
            ADD_FAILURE() << "accepted " << bad;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(e.what(), Engine::Format(TimeManager::InvalidTimeScaleMaxText, bad));
        }
        // A refused value leaves the earlier running speed in place.
        EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), 1.8f);
    }
    // The configured normal speed.
    TimeManager::ResetToDefultMaxTimeScale();
    EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), 1.25f);
    EXPECT_FLOAT_EQ(TimeManager::DefaultMaxTimeScale(), 1.25f);
}

TEST_F(TimeManagerTest, TheTimeScaleSetsThePhysicsStepFromItsPartUpToOne)
{
    struct Case
    {
        float scale;
        double step;
    };
    // The step is the scale, taken as at most 1, divided by 80: scale 2 gives 0.0125, scale 0.5
    // gives 0.00625. The order makes every case a real change, since setting the scale already in
    // force does nothing.
    for (const Case& c : {Case{2.0f, 1.0 / 80}, Case{0.5f, 0.5 / 80}, Case{1.0f, 1.0 / 80}})
    {
        TimeManager::SetTimeScale(c.scale);
        EXPECT_FLOAT_EQ(TimeManager::TimeScale(), c.scale);
        EXPECT_NEAR(Engine::Time::FixedDeltaTime(), c.step, 1e-9) << c.scale;
    }
    // Approximately the current scale: nothing changes.
    Engine::Time::SetFixedDeltaTime(0.03);
    // The value is one float step above 1. The 0.03 set just before is no result of the rule, so
    // it would be overwritten if the scale were applied again.
    TimeManager::SetTimeScale(1.0f + 1e-7f);
    EXPECT_DOUBLE_EQ(Engine::Time::FixedDeltaTime(), 0.03);

    // Through the fraction of the running speed.
    TimeManager::SetTimeScaleMax(2.0f);
    // A quarter of the running speed 2 is scale 0.5, yet the step follows the fraction: 0.25 / 80,
    // where SetTimeScale(0.5) above gave 0.5 / 80.
    TimeManager::SetTimeScaleFraction(0.25f);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0.5f);
    EXPECT_NEAR(Engine::Time::FixedDeltaTime(), 0.25 / 80, 1e-9);
    EXPECT_FLOAT_EQ(TimeManager::TimeScaleFraction(), 0.25f);
}

TEST_F(TimeManagerTest, ScaleZeroStopsTheEffectTickAndThePhysicsSteps)
{
    Record();
    // Zero is a valid scale, though not a valid running speed. Ten frames of 0.1 would otherwise
    // bring two effect ticks; the frame tick still comes ten times.
    TimeManager::SetTimeScale(0);
    const int64_t physics = Engine::Time::PhysicsStepCount();
    for (int i = 0; i < 10; ++i)
        runtime->Step(0.1);
    EXPECT_EQ(EffectTicks(), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "frame"), 10);
    EXPECT_EQ(Engine::Time::PhysicsStepCount(), physics);
}

TEST_F(TimeManagerTest, ABadScaleIsRefusedBeforeItTouchesThePhysicsStep)
{
    TimeManager::SetTimeScale(1.5f);
    const double step = Engine::Time::FixedDeltaTime();
    // Bad scales and fractions are logged and ignored, where a bad running speed throws. Both the
    // scale and the physics step must stay as they were.
    TimeManager::SetTimeScale(-2.0f);
    TimeManager::SetTimeScale(INFINITY);
    TimeManager::SetTimeScaleFraction(-1.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(TimeManager::InvalidTimeScaleText, -2.0f)));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(TimeManager::InvalidTimeScaleFractionText, -1.0f)));
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 1.5f);
    EXPECT_DOUBLE_EQ(Engine::Time::FixedDeltaTime(), step);
}

TEST_F(TimeManagerTest, ABattleStartsItsTicksAndItsCountsFromZero)
{
    // Frames before the battle leave time toward the next effect tick and physics step.
    runtime->Step(0.3);
    // At a step of 1/80, 0.3 s is 24 whole steps; the extra 0.01 leaves a remainder for
    // StartBattle to clear, which the next line makes sure of.
    runtime->Step(0.01);
    EXPECT_GT(runtime->Clock().fixedAccumulator, 0);
    TimeManager::StartBattle();
    EXPECT_EQ(TimeManager::BattleFrames(), 0);
    EXPECT_DOUBLE_EQ(TimeManager::BattleSeconds(), 0);
    EXPECT_EQ(runtime->Clock().fixedAccumulator, 0);
    EXPECT_EQ(runtime->Clock().fixedTime, runtime->Clock().time) << "the physics steps' time is the frames'";
    Record();
    // Had the earlier 0.31 s been kept, this frame would reach 0.61 and tick.
    runtime->Step(0.3);
    EXPECT_EQ(EffectTicks(), 0) << "0.3 s of battle, not 0.61 s of process";
    runtime->Step(0.2);
    EXPECT_EQ(EffectTicks(), 1);
    EXPECT_EQ(TimeManager::BattleFrames(), 2);
    EXPECT_DOUBLE_EQ(TimeManager::BattleSeconds(), 0.5);
}

namespace
{
struct Ticking : Engine::Trackable
{
    // Subscribe stores the listener's id here, through the member pointer it is given, and Remove
    // takes it from here.
    Engine::ListenerId tick = 0;
    int calls = 0;
    void OnTick(float) { ++calls; }
};
// Counts its calls outside itself, so a call after its destruction would show.
struct Doomed : Engine::Trackable
{
    static inline int calls = 0;
    Engine::ListenerId tick = 0;
    void OnTick(float) { ++calls; }
};
} // namespace

TEST_F(TimeManagerTest, ATickNeverCallsAnOwnerDestroyedOrUnsubscribedEarlierInTheSameRaise)
{
    // The counter is static and outlives the objects, so it starts from zero by hand.
    Doomed::calls = 0;
    auto doomed = std::make_unique<Doomed>();
    Ticking left;
    Ticking stays;
    // Subscribed first, so it runs before the owners in each raise.
    Engine::Subscription first(TimeManager::OnUpdate, TimeManager::OnUpdate.Add([&](float) {
        // In the first frame this destroys one owner and unsubscribes another while the raise is
        // still going on. In the second frame doomed is already null and the id to remove is 0.
        if (doomed)
        {
            TimeManager::OnUpdate.Remove(doomed->tick);
            doomed.reset();
        }
        TimeManager::OnUpdate.Remove(left.tick);
        left.tick = 0;
    }));
    TimeManager::Subscribe<&Doomed::tick, &Doomed::OnTick>(TimeManager::OnUpdate, *doomed);
    TimeManager::Subscribe<&Ticking::tick, &Ticking::OnTick>(TimeManager::OnUpdate, left);
    TimeManager::Subscribe<&Ticking::tick, &Ticking::OnTick>(TimeManager::OnUpdate, stays);
    runtime->Step(0.1);
    runtime->Step(0.1);
    EXPECT_EQ(Doomed::calls, 0);
    EXPECT_EQ(left.calls, 0);
    // One call in each of the two frames: listeners removed in the middle of a raise do not make
    // it skip those after them.
    EXPECT_EQ(stays.calls, 2);
    // The event is static and stays is a local, so it unsubscribes before it goes.
    TimeManager::OnUpdate.Remove(stays.tick);
}

// A pooled shot subscribes at every launch and leaves at every return: the
// listener's own state fits the tick's function, so a subscription costs no
// more than the tick's box for it, and each one still calls its owner.
TEST_F(TimeManagerTest, AnOwnerSubscribingAgainAndAgainCostsOneBoxEachTime)
{
    // An event of the test's own, so no other listener's allocations are counted.
    Engine::Event<float> tick;
    Ticking owner;
    auto cycle = [&]
    {
        TimeManager::Subscribe<&Ticking::tick, &Ticking::OnTick>(tick, owner);
        tick.Raise(0.1f);
        tick.Remove(owner.tick);
        tick.Raise(0.1f);
    };
    // One cycle runs uncounted, so storage made once on first use is not charged to the ten that
    // follow.
    cycle();
    long made = 0;
    {
        // The counter lives in its own block and is read there, so allocations made by the checks
        // below are not included.
        TestSupport::Allocations::Counter count;
        for (int i = 0; i < 10; ++i)
            cycle();
        made = count.Count();
    }
    EXPECT_LE(made, 10);
    // One call for each of the 11 cycles: the second raise in a cycle comes after Remove and must
    // reach nobody.
    EXPECT_EQ(owner.calls, 11);
}
