/*
 * Answers clock questions from the current runtime's TimeState, looked up again on every call, so
 * values follow whichever runtime is current. Setters reject bad numbers and keep the old value.
 */
#include "platform/engine/Time.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

namespace Engine
{
namespace
{
const TimeState* Clock()
{
    Runtime* r = Runtime::Current();
    return r ? &r->Clock() : nullptr;
}
TimeState* MutableClock()
{
    Runtime* r = Runtime::Current();
    return r ? &r->Clock() : nullptr;
}
} // namespace

double Time::DeltaTime()
{
    auto* c = Clock();
    return c ? c->deltaTime : 0;
}
double Time::UnscaledDeltaTime()
{
    auto* c = Clock();
    return c ? c->unscaledDeltaTime : 0;
}
double Time::TimeSinceStart()
{
    auto* c = Clock();
    // With time at 0.05 and fixedTime at 0.04, code inside a physics step reads 0.04 and the rest
    // of the frame reads 0.05.
    return c ? (c->inPhysicsStep ? c->fixedTime : c->time) : 0;
}
double Time::UnscaledTime()
{
    auto* c = Clock();
    return c ? c->unscaledTime : 0;
}
double Time::RealtimeSinceStartup()
{
    auto* c = Clock();
    return c ? c->realtime : 0;
}
double Time::FixedTime()
{
    auto* c = Clock();
    return c ? c->fixedTime : 0;
}
double Time::FixedDeltaTime()
{
    auto* c = Clock();
    return c ? c->fixedDeltaTime : 0;
}
void Time::SetFixedDeltaTime(double seconds)
{
    auto* c = MutableClock();
    if (!c) return;
    // The finite test is needed as well, because NaN < 0 is false and would pass.
    if (!std::isfinite(seconds) || seconds < 0)
    {
        Log::Error(
            Format("Time.SetFixedDeltaTime({0}): the fixed step must be a finite number >= 0", seconds));
        return;
    }
    c->fixedDeltaTime = seconds;
    // Time already gathered toward a step is dropped, so turning steps on again later does not
    // start with that remainder.
    if (seconds == 0) c->fixedAccumulator = 0;
}
double Time::TimeScale()
{
    auto* c = Clock();
    // Without a runtime this reads 1, a new clock's default, where the other numeric getters give
    // 0.
    return c ? c->timeScale : 1;
}
void Time::SetTimeScale(double scale)
{
    auto* c = MutableClock();
    if (!c) return;
    if (!std::isfinite(scale) || scale < 0)
    {
        Log::Error(Format("Time.SetTimeScale({0}): the time scale must be a finite number >= 0", scale));
        return;
    }
    c->timeScale = scale;
}
int64_t Time::FrameCount()
{
    auto* c = Clock();
    return c ? c->frameCount : 0;
}
int64_t Time::PhysicsStepCount()
{
    auto* c = Clock();
    return c ? c->physicsStepCount : 0;
}
bool Time::InPhysicsStep()
{
    auto* c = Clock();
    return c && c->inPhysicsStep;
}

} // namespace Engine
