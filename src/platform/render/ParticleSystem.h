#pragma once
// A particle system as state: whether it emits and whether it still plays.
// Nothing is simulated or drawn; the two flags follow the timeline a real
// system has. Playing starts emission; a looping system emits until stopped, a
// non-looping one for its duration. After emission ends the system keeps
// playing for one start lifetime (its last particles fade out). Stopping with
// clearing ends both at once. Time is the battle's (scaled) time unless the
// system runs on unscaled time. The flags are read from the clock when asked,
// so an idle system costs nothing per frame.

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace Engine
{

enum class ParticleStopBehavior
{
    StopEmitting = 0,
    StopEmittingAndClear = 1,
};

class ParticleSystem : public Component
{
  public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;

    // Starts (or restarts) emission now; with children, every particle
    // system below this object does the same.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);

    bool IsEmitting() const;
    bool IsPlaying() const;
    bool IsStopped() const { return !IsPlaying(); }

    // Seconds one emission cycle lasts; a non-positive or non-finite value is
    // refused (logged).
    double Duration() const { return duration; }
    void SetDuration(double seconds);
    bool Looping() const { return looping; }
    void SetLooping(bool value) { looping = value; }
    // How long a particle lives: the tail after emission ends. Negative values
    // read as 0.
    double StartLifetime() const { return startLifetime; }
    void SetStartLifetime(double seconds) { startLifetime = seconds > 0 ? seconds : 0; }
    bool UseUnscaledTime() const { return useUnscaledTime; }
    void SetUseUnscaledTime(bool value) { useUnscaledTime = value; }
    bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }

    // Particles emitted per second (emission module).
    float EmissionRate() const { return emissionRate; }
    void SetEmissionRate(float value) { emissionRate = value; }
    // Emitter shape placement relative to the system (shape module).
    Vector3 ShapePosition() const { return shapePosition; }
    void SetShapePosition(Vector3 value) { shapePosition = value; }
    Vector3 ShapeScale() const { return shapeScale; }
    void SetShapeScale(Vector3 value) { shapeScale = value; }
    // The system's own object scale (the transform's local scale).
    Vector3 LocalScale() const;
    void SetLocalScale(Vector3 value);

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    double Now() const;
    // When emission ends (or ended); infinite while a looping system emits.
    double EmissionEnd() const;
    void PlayOne();
    void StopOne(ParticleStopBehavior behavior);

    double duration = 5.0;
    bool looping = true;
    double startLifetime = 5.0;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    float emissionRate = 10.0f;
    Vector3 shapePosition{0.0f, 0.0f, 0.0f};
    Vector3 shapeScale{1.0f, 1.0f, 1.0f};

    bool started = false;
    double playStart = 0.0;
    bool stopped = false;
    double stopTime = 0.0;
};

} // namespace Engine
