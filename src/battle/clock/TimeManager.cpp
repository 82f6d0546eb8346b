/*
 * Advances the battle's time and controls how fast it runs. Each engine frame, the current clock
 * counts the frame, gathers scaled time and raises the effect tick when due, then the frame tick.
 * Scale changes pass a validity check and then set the engine's scale and physics step together.
 * Pausing sets the scale to 0 while timeScaleMax keeps the speed to resume at. The static calls
 * reach the clock through instance(), which creates it on demand if a runtime exists.
 */
#include "battle/clock/TimeManager.h"

#include <cmath>
#include <stdexcept>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "foundation/services/R.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace BattleCore
{

TimeManager* TimeManager::current = nullptr;

TimeManager* TimeManager::instance()
{
    // OnCreate fills this pointer, so the runtime is asked only while no clock is registered.
    if (current) return current;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return nullptr;
    return runtime->EnsureSingleton<TimeManager>(ObjectName);
}

void TimeManager::Initialize()
{
    instance();
}

void TimeManager::OnCreate()
{
    // The first clock keeps the role; a later one stays registered nowhere and its OnFrame returns
    // at once, so time is not counted twice.
    if (!current) current = this;
    // Both ticks always have a subscriber.
    ownFrameHandler = OnUpdate.Add([](float) {});
    ownEffectHandler = OnUpdateEffects.Add([](float) {});
}

void TimeManager::OnDestroyed()
{
    OnUpdate.Remove(ownFrameHandler);
    OnUpdateEffects.Remove(ownEffectHandler);
    // Only the current clock clears the pointer, so destroying a spare one leaves the running
    // clock in place.
    if (current == this) current = nullptr;
}

void TimeManager::OnFrame()
{
    if (current != this) return;
    // Counted before the ticks are raised, so handlers that read BattleFrames or BattleSeconds see
    // values that include this frame.
    ++battleFrames;
    battleSeconds += Engine::Time::DeltaTime();
    const float delta = static_cast<float>(Engine::Time::DeltaTime());
    time += delta;
    const float period = Ravik::R::effectsTimingFrequency;
    if (time >= period)
    {
        OnUpdateEffects.Raise(period);
        // Subtracting instead of zeroing carries the remainder over. With a period of 0.5 and 0.4
        // gathered, a delta of 0.3 makes 0.7: one tick, and 0.2 stays. After a long frame the
        // surplus is worked off at one tick per frame.
        time -= period;
    }
    OnUpdate.Raise(delta);
}

void TimeManager::StartBattle()
{
    // The physics steps then fall as they would in a fresh runtime.
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->Clock().RestartPhysicsSteps();
    TimeManager* clock = instance();
    if (!clock) return;
    // Pause state, scale and timeScaleMax are left as they are; only the counters restart.
    clock->time = 0;
    clock->battleFrames = 0;
    clock->battleSeconds = 0;
}

int64_t TimeManager::BattleFrames()
{
    TimeManager* clock = instance();
    return clock ? clock->battleFrames : 0;
}

double TimeManager::BattleSeconds()
{
    TimeManager* clock = instance();
    return clock ? clock->battleSeconds : 0;
}

bool TimeManager::IsPaused()
{
    TimeManager* clock = instance();
    return clock && clock->paused;
}

float TimeManager::TimeScale()
{
    return static_cast<float>(Engine::Time::TimeScale());
}

namespace
{
// The engine refuses these scales; refusing them here keeps the physics step
// from being set for a scale that never took effect.
bool ValidScale(float value)
{
    return std::isfinite(value) && value >= 0;
}

void ApplyScale(float scale, float physicsFraction, float physicsMultiplier)
{
    Engine::Time::SetTimeScale(scale);
    // At multiplier 80, scale 1 gives a step of 0.0125 and scale 0.5 gives 0.00625, so slow motion
    // keeps 80 steps per real second. Above 1 the clamp holds the step at 0.0125, and scale 2
    // therefore takes 160 steps.
    Engine::Time::SetFixedDeltaTime(Engine::Math::Clamp01(physicsFraction) / physicsMultiplier);
}
} // namespace

void TimeManager::SetTimeScale(float value)
{
    if (!ValidScale(value))
    {
        Engine::Log::Error(Engine::Format(InvalidTimeScaleText, value));
        return;
    }
    if (Engine::Math::Approximately(TimeScale(), value)) return;
    TimeManager* clock = instance();
    // The scale itself serves as the physics fraction here. The 80 matches the field's default for
    // when there is no clock.
    ApplyScale(value, value, clock ? clock->physicsMultiplier : 80.0f);
}

float TimeManager::TimeScaleMax()
{
    TimeManager* clock = instance();
    return clock ? clock->timeScaleMax : 1.0f;
}

void TimeManager::SetTimeScaleMax(float value)
{
    // Written as a negated comparison so that NaN is refused too. The check comes before the clock
    // lookup, so a bad value throws even without a clock.
    if (!(value > 0) || !std::isfinite(value))
        throw std::invalid_argument(Engine::Format(InvalidTimeScaleMaxText, value));
    if (TimeManager* clock = instance()) clock->timeScaleMax = value;
}

float TimeManager::DefaultMaxTimeScale()
{
    auto configuration = Ravik::RootSettings::Configuration();
    // Without a loaded configuration, the default built into the settings type is used.
    return configuration ? configuration->general.timeScaleNormal : Data::Configuration::General{}.timeScaleNormal;
}

float TimeManager::TimeScaleFraction()
{
    // SetTimeScaleMax refuses 0 and below, which keeps this division valid.
    return TimeScale() / TimeScaleMax();
}

void TimeManager::SetTimeScaleFraction(float f)
{
    const float scale = TimeScaleMax() * f;
    if (!ValidScale(scale))
    {
        Engine::Log::Error(Engine::Format(InvalidTimeScaleFractionText, f));
        return;
    }
    if (Engine::Math::Approximately(scale, TimeScale())) return;
    TimeManager* clock = instance();
    // The step follows f, not the resulting scale: with a maximum of 2 and f = 0.5 the scale is 1
    // but the step is 0.5 / 80 = 0.00625.
    ApplyScale(scale, f, clock ? clock->physicsMultiplier : 80.0f);
}

void TimeManager::ResetToDefultMaxTimeScale()
{
    SetTimeScaleMax(DefaultMaxTimeScale());
}

void TimeManager::ResetToDefultTimeScale()
{
    if (TimeManager* clock = instance()) clock->timeScaleMax = 1;
}

void TimeManager::Pause()
{
    TimeManager* clock = instance();
    if (!clock) return;
    if (clock->paused)
    {
        Engine::Log::Error(AlreadyPausedText);
        return;
    }
    clock->paused = true;
    SetTimeScale(0);
}

void TimeManager::Unpause()
{
    TimeManager* clock = instance();
    if (!clock) return;
    if (!clock->paused)
    {
        Engine::Log::Error(NotPausedText);
        return;
    }
    clock->paused = false;
    // Resumes at the current maximum, so a maximum changed during the pause takes effect now, and
    // a fraction set before the pause is not restored.
    SetTimeScale(clock->timeScaleMax);
}

} // namespace BattleCore
