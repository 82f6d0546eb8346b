#pragma once
// The battle clock: the one object that owns the pause state and the engine's
// time scale, keeps the running speed of the battle (TimeScaleMax), sets the
// physics step from the time scale and raises the two ticks of the battle model:
// the frame tick OnUpdate (every frame, with the scaled frame time) and the
// effect tick OnUpdateEffects (once per effect period of scaled time, at most one
// per frame, before that frame's frame tick, with the period as argument).
//
// A persistent scene component created by the start-up hook Initialize, so it
// is among the first components of a run and its frame comes before every
// scene object's. Every operation is static and reaches the instance. Main
// thread only.
//
// It also counts the battle's own frames and scaled seconds from the last
// StartBattle, so that nothing of a battle depends on how many frames the
// process ran before it.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{

class TimeManager final : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "TimeManager";
    static constexpr const char* InvalidTimeScaleMaxText = "TimeManager.TimeScaleMax invalid value[{0}].";
    static constexpr const char* InvalidTimeScaleText = "TimeManager.TimeScale invalid value[{0}].";
    static constexpr const char* InvalidTimeScaleFractionText = "TimeManager.TimeScaleFraction invalid value[{0}].";
    static constexpr const char* AlreadyPausedText = "TimeManager.Pause() already paused!";
    static constexpr const char* NotPausedText = "TimeManager.Unpause() NOT paused!";

    TimeManager() = default;
    // One per run: never copied by an instantiation.
    TimeManager(const TimeManager&) = delete;

    // The current clock, created on the persistent object "TimeManager" when
    // there is none; null without an engine runtime.
    static TimeManager* instance();
    // Start-up hook: creates the clock.
    static void Initialize();

    static bool IsPaused();
    // The engine's time scale.
    static float TimeScale();
    // Approximately the current scale: nothing. A negative or non-finite value is
    // refused (logged). Else the engine's scale and physics step Clamp01(value) / 80.
    static void SetTimeScale(float value);
    static float TimeScaleMax();
    // Not above 0 (or not finite): throws std::invalid_argument with
    // InvalidTimeScaleMaxText, the old value kept. The current scale is not changed.
    static void SetTimeScaleMax(float value);
    // The configuration's normal battle speed.
    static float DefaultMaxTimeScale();
    // The engine's scale / TimeScaleMax.
    static float TimeScaleFraction();
    // The engine's scale := TimeScaleMax x f (refused, logged, when that is
    // negative or not finite), physics step Clamp01(f) / 80.
    static void SetTimeScaleFraction(float f);
    static void ResetToDefultMaxTimeScale();
    // TimeScaleMax := 1; the current scale is not changed.
    static void ResetToDefultTimeScale();
    // Scale 0; a second call logs and changes nothing.
    static void Pause();
    // Scale TimeScaleMax; logs and changes nothing while running.
    static void Unpause();

    // A battle starts: the effect tick's accumulator and the battle's frame and
    // second counts start from zero and the engine's physics steps start afresh
    // from this frame's time, so the battle depends only on its seed, content
    // and inputs.
    static void StartBattle();
    // Frames stepped and scaled seconds passed since the last StartBattle
    // (since the clock was made before any).
    static int64_t BattleFrames();
    static double BattleSeconds();

    // Handlers take the scaled frame time / the effect period.
    static inline Engine::Event<float> OnUpdate;
    static inline Engine::Event<float> OnUpdateEffects;

    // Subscribes owner's Handler to a tick and stores the listener in
    // owner.*Id. The handler runs only while the owner exists and still holds
    // that listener: an owner that unsubscribes or is destroyed while the tick
    // is being raised (a unit disposed by an earlier listener of the same
    // tick) is not called for the rest of that raise. The listener holds two
    // words (the owner's handle and its own id), which the tick's function
    // keeps in place: pooled shots subscribe at every launch without
    // allocating.
    template <auto Id, auto Handler, class T> static void Subscribe(Engine::Event<float>& tick, T& owner)
    {
        const Engine::ListenerId mine = tick.NextId();
        owner.*Id = tick.Add(
            [weak = Engine::Handle<T>(&owner), mine](float value)
            {
                T* self = weak.Get();
                if (self && self->*Id == mine) (self->*Handler)(value);
            });
    }

    // Physics steps per second of unscaled time at a scale of 1 or less.
    float physicsMultiplier = 80;
    bool paused = false;
    float timeScaleMax = 1;
    // Scaled seconds gathered toward the next effect tick.
    float time = 0;
    int64_t battleFrames = 0;
    double battleSeconds = 0;

    void OnCreate() override;
    void OnDestroyed() override;
    void OnFrame() override;

  private:
    static TimeManager* current;
    Engine::ListenerId ownFrameHandler = 0;
    Engine::ListenerId ownEffectHandler = 0;
};

} // namespace BattleCore
