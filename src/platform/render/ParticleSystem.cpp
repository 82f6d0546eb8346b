/*
 * Derives the emitting and playing flags from a few recorded times and the current clock, so
 * nothing is updated per frame. Playing records a start, stopping records an end or drops the run,
 * and EmissionEnd turns these into the one moment both flags compare with. Activation and
 * deactivation go through the same PlayOne and StopOne as explicit calls, but for this system
 * alone.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Engine
{

namespace
{
constexpr const char* BadDurationText = "ParticleSystem: duration must be a positive number of seconds";

template <typename F> void ForEach(ParticleSystem& self, bool withChildren, F&& action)
{
    if (!withChildren)
    {
        action(self);
        return;
    }
    self.GetObject()->ForEachComponentInChildren<ParticleSystem>(true, action);
}
} // namespace

double ParticleSystem::Now() const
{
    return useUnscaledTime ? Time::UnscaledTime() : Time::TimeSinceStart();
}

double ParticleSystem::EmissionEnd() const
{
    // An explicit stop comes first because it must also end a looping system and cut a timed one
    // short.
    if (stopped) return stopTime;
    if (looping) return std::numeric_limits<double>::infinity();
    return playStart + duration;
}

bool ParticleSystem::IsEmitting() const
{
    return started && Now() < EmissionEnd();
}

bool ParticleSystem::IsPlaying() const
{
    // Played at 10 with duration 5 and lifetime 5, a non-looping system emits until 15 and plays
    // until 20; stopped at 12, it plays until 17. Infinity plus the lifetime stays infinite.
    return started && Now() < EmissionEnd() + startLifetime;
}

void ParticleSystem::PlayOne()
{
    started = true;
    stopped = false;
    playStart = Now();
}

void ParticleSystem::StopOne(ParticleStopBehavior behavior)
{
    if (!started) return;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear)
    {
        started = false;
        stopped = false;
        return;
    }
    // Only a stop during emission sets the end time; a repeated stop would otherwise move it later
    // and lengthen the tail.
    if (IsEmitting())
    {
        stopped = true;
        stopTime = Now();
    }
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(*this, withChildren, [](ParticleSystem& s) { s.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior)
{
    ForEach(*this, withChildren, [behavior](ParticleSystem& s) { s.StopOne(behavior); });
}

void ParticleSystem::Clear(bool withChildren)
{
    Stop(withChildren, ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::SetDuration(double seconds)
{
    // NaN fails every ordered comparison, so the sign test alone would let it through.
    if (!std::isfinite(seconds) || seconds <= 0)
    {
        Log::Error(BadDurationText);
        return;
    }
    duration = seconds;
}

Vector3 ParticleSystem::LocalScale() const
{
    return GetObject()->LocalScale();
}

void ParticleSystem::SetLocalScale(Vector3 value)
{
    GetObject()->SetLocalScale(value);
}

void ParticleSystem::OnActivate()
{
    if (playOnAwake) PlayOne();
}

void ParticleSystem::OnDeactivate()
{
    StopOne(ParticleStopBehavior::StopEmittingAndClear);
}

} // namespace Engine
