#pragma once
// The battle scene's two cameras as the rest of the battle reaches them:
// BattleCamera3D on the orthographic battlefield camera (aiming rays, world to
// screen, flights between battlefield and HUD), BattleCamera2D on the HUD
// canvas's camera (every conversion between screen and HUD). Both publish
// themselves when created and clear the statics when destroyed while still
// current; none while no battle scene is loaded.
//
// The battlefield camera also runs the scene's intro (from a start size and
// tilt to the scene's own along a curve, 2.5 s of battle time, from its first
// frame) and the camera shakes of effects: a shake during a shake completes the
// running one and starts from the same rest position.

#include <cstdint>
#include <memory>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/Camera.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Camera;
class Object;
} // namespace Engine

namespace Ravik::Battle
{

class RectTransformRectInCanvas;

class BattleCamera2D : public Engine::Component
{
  public:
    static Engine::Camera* Camera() { return camera.Get(); }

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(BattleCamera2D)

  private:
    static inline Engine::Handle<Engine::Camera> camera;
};

// How an effect shakes the battlefield camera: `waves` half-waves of a sine
// over `duration` seconds, `distanceAmplifier` units at the crest.
struct CameraShakeOptions
{
    int32_t waves = 8;
    float duration = 0.32f;
    float distanceAmplifier = 1;

    static const CameraShakeOptions& Default();
    // Shakes the scene's battlefield camera with these options.
    void Shake() const;

    KELVO_RECORD(CameraShakeOptions, KELVO_FIELD(waves), KELVO_FIELD(duration), KELVO_FIELD(distanceAmplifier))
};

class BattleCamera3D : public Engine::Component
{
  public:
    static constexpr const char* NoShakeOptionsText = "BattleCamera3D.Shake() option is NULL!";
    static constexpr double IntroSeconds = 2.5;

    BattleCamera3D() = default;
    BattleCamera3D(const BattleCamera3D& other);

    static BattleCamera3D* instance() { return current.Get(); }
    static Engine::Object* Transform() { return transform.Get(); }
    static Engine::Camera* Camera() { return camera.Get(); }

    // The camera's rest position for shakes.
    Engine::Vector3 initialPosition;
    // The HUD's play-area reporter, refreshed during the intro; found in the
    // scene at the first frame when the scene sets none.
    Engine::Handle<RectTransformRectInCanvas> rectScreenPlay;
    bool ignoreIntro = false;
    Engine::Curve cameraCurve = Engine::Curve::Linear(0, 0, 1, 1);
    float cameraStartSize = 5;
    float cameraStartXRotation = 0;

    // Null options log NoShakeOptionsText and do nothing.
    void Shake(const CameraShakeOptions* options);
    void Shake(int32_t waves, float duration, float distanceAmplifier);
    // The same on the scene's battlefield camera; nothing without one.
    static void ShakeStatic(const CameraShakeOptions* options);
    static void ShakeStatic(int32_t waves, float duration, float distanceAmplifier);
    bool IsShaking() const { return ftShake.IsRunning(); }
    // The intro is running.
    bool IsMoving() const { return intro.IsRunning(); }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(BattleCamera3D, KELVO_FIELD(ignoreIntro), KELVO_FIELD(cameraCurve), KELVO_FIELD(cameraStartSize),
                 KELVO_FIELD(cameraStartXRotation))

  private:
    static inline Engine::Handle<BattleCamera3D> current;
    static inline Engine::Handle<Engine::Object> transform;
    static inline Engine::Handle<Engine::Camera> camera;

    Engine::Routine MoveCamera();

    Engine::TweenHandle ftShake;
    Engine::RoutineHandle intro;
};

// On effect objects: shakes the battlefield camera when an animation or a
// serialised event calls it, or `delay` battle seconds after activation with
// playOnEnable. No options: the defaults.
class CameraShakeClient : public Engine::Component
{
  public:
    CameraShakeClient() = default;
    CameraShakeClient(const CameraShakeClient&) = default;

    std::shared_ptr<CameraShakeOptions> options;
    bool playOnEnable = false;
    float delay = 0;

    void Shake();
    void Shake(const CameraShakeOptions* with);
    void InvokeDelayed();

    void OnActivate() override;

    KELVO_RECORD(CameraShakeClient, KELVO_FIELD(options), KELVO_FIELD(playOnEnable), KELVO_FIELD(delay))

  private:
    const CameraShakeOptions* Options() const;
};

// A local-position shake of `myCamera` (this object when none is set), set
// going from outside (`shouldShake`, by a scene or an animation): random
// offsets of `power` until `duration` has run down at `slowDownAmount` per
// second, then back at the start.
class CameraShake : public Engine::Component
{
  public:
    CameraShake() = default;
    CameraShake(const CameraShake&) = default;

    float power = 0.7f;
    float duration = 1;
    Engine::Handle<Engine::Object> myCamera;
    float slowDownAmount = 1;
    bool shouldShake = false;

    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(CameraShake, KELVO_FIELD(power), KELVO_FIELD(duration), KELVO_FIELD(slowDownAmount),
                 KELVO_FIELD(shouldShake))

  private:
    Engine::Vector3 startPosition;
    float initialDuration = 0;
};

} // namespace Ravik::Battle
