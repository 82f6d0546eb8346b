/*
 * Moves the battlefield camera for the scene's intro and for shakes, and lets other code reach
 * both battle cameras through static handles. A non-template camera publishes itself in OnCreate,
 * before the intro routine starts in OnFirstFrame, and withdraws when destroyed only if it is
 * still the published one. Shake requests from options, effect clients or the static calls end in
 * the Shake overload with three numbers, which runs one tween at a time. CameraShake stands apart:
 * it jitters a local position frame by frame and uses neither the tween nor the published camera.
 */
#include "battle/flow/cameras/BattleCameras.h"

#include <algorithm>
#include <cmath>

#include "battle/flow/cameras/ScreenPlayArea.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"

namespace Ravik::Battle
{

void BattleCamera2D::OnCreate()
{
    // A template is never shown, so publishing it would hide the scene's real camera.
    if (!GetObject()->IsTemplate()) camera = GetComponent<Engine::Camera>();
}

void BattleCamera2D::OnDestroyed()
{
    // A newer camera may have published itself before this one goes; the comparison keeps that
    // handle intact.
    if (camera.Get() == GetComponent<Engine::Camera>()) camera.Reset();
}

const CameraShakeOptions& CameraShakeOptions::Default()
{
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // address.
    static const CameraShakeOptions defaults;
    return defaults;
}

void CameraShakeOptions::Shake() const { BattleCamera3D::ShakeStatic(this); }

// A copy (a new scene's camera) takes the scene's values, not the shake state.
BattleCamera3D::BattleCamera3D(const BattleCamera3D& other)
    : Component(other), initialPosition(other.initialPosition), ignoreIntro(other.ignoreIntro),
      cameraCurve(other.cameraCurve), cameraStartSize(other.cameraStartSize),
      cameraStartXRotation(other.cameraStartXRotation)
{
}

void BattleCamera3D::OnCreate()
{
    if (GetObject()->IsTemplate()) return;
    current = this;
    transform = GetObject();
    camera = GetComponent<Engine::Camera>();
    initialPosition = GetObject()->Position();
}

void BattleCamera3D::OnFirstFrame()
{
    // Looked up before the intro starts, because MoveCamera refreshes the reporter on its steps.
    if (!rectScreenPlay)
        if (Engine::Runtime* runtime = Engine::Runtime::Current())
            rectScreenPlay = runtime->FindComponentOfType<RectTransformRectInCanvas>();
    if (!ignoreIntro) intro = StartRoutine(MoveCamera());
}

void BattleCamera3D::OnDeactivate() { ftShake.Kill(); }

void BattleCamera3D::OnDestroyed()
{
    // The tween belongs to this instance and is stopped in any case; the statics below are cleared
    // only by their current owner.
    ftShake.Kill();
    if (current.Get() != this) return;
    current.Reset();
    transform.Reset();
    camera.Reset();
}

Engine::Routine BattleCamera3D::MoveCamera()
{
    Engine::Camera* own = GetComponent<Engine::Camera>();
    if (!own) co_return;
    // The scene's own size and tilt are the end of the move and must be read before the loop
    // overwrites them.
    const float endSize = own->OrthographicSize();
    const float endTilt = GetObject()->LocalRotation().EulerAngles().x;
    double elapsed = 0;
    while (elapsed < IntroSeconds)
    {
        // With a linear curve, 1.25 s gives b = 0.5, so a size going from 5 to 9 stands at 7. The
        // unclamped lerps let a curve overshoot the end values.
        const float b = cameraCurve.Evaluate(static_cast<float>(elapsed / IntroSeconds));
        own->SetOrthographicSize(Engine::Math::LerpUnclamped(cameraStartSize, endSize, b));
        // Only the tilt is blended; local yaw and roll are set to zero.
        GetObject()->SetLocalRotation(Engine::Quaternion::Euler(Engine::Math::LerpUnclamped(cameraStartXRotation, endTilt, b), 0, 0));
        // The pose above used the time before this frame's: the last one is
        // the pose just short of the end, as the scene's intro was tuned.
        elapsed = std::min(elapsed + Engine::Time::DeltaTime(), IntroSeconds);
        // Refreshed after the pose is set, since a listening ScreenPlayAreaCalculator derives its
        // size from the camera's tilt at that moment.
        if (RectTransformRectInCanvas* reporter = rectScreenPlay.Get()) reporter->Refresh();
        co_await Engine::NextFrame{};
    }
}

void BattleCamera3D::Shake(const CameraShakeOptions* options)
{
    if (!options)
    {
        Engine::Log::Error(NoShakeOptionsText);
        return;
    }
    Shake(options->waves, options->duration, options->distanceAmplifier);
}

void BattleCamera3D::Shake(int32_t waves, float duration, float distanceAmplifier)
{
    // A running shake ends at its rest position, which the next one keeps.
    if (ftShake.IsRunning())
        ftShake.Kill(true);
    else
        initialPosition = GetObject()->Position();
    // A point inside the circle, not on it: its length scales the swing too, so distanceAmplifier
    // is the upper limit. The shake stays in the horizontal plane.
    const Engine::Vector2 circle = Engine::Random::InsideUnitCircle();
    const Engine::Vector3 direction(circle.x, 0, circle.y);
    const Engine::Vector3 rest = initialPosition;
    Engine::Object* object = GetObject();
    // With 8 waves over 0.32 s each half-wave takes 0.04 s and the first crest comes at 0.02 s, on
    // alternating sides of rest. The step works on copies, so later changes to the options or to
    // initialPosition don't bend a running shake.
    ftShake = Engine::Tween::To(0, 1, duration)
                  .OnStep(
                      [object, rest, direction, waves, distanceAmplifier](double v)
                      {
                          // At the end exactly at rest: sin(waves × π) is not quite 0 in floats.
                          object->SetPosition(v >= 1 ? rest
                                                     : rest + direction * (std::sin(static_cast<float>(v) * waves *
                                                                                    Engine::Math::Pi) *
                                                                           distanceAmplifier));
                      })
                  .SetLink(object);
}

void BattleCamera3D::ShakeStatic(const CameraShakeOptions* options)
{
    if (BattleCamera3D* camera3D = instance()) camera3D->Shake(options);
}

void BattleCamera3D::ShakeStatic(int32_t waves, float duration, float distanceAmplifier)
{
    if (BattleCamera3D* camera3D = instance()) camera3D->Shake(waves, duration, distanceAmplifier);
}

const CameraShakeOptions* CameraShakeClient::Options() const
{
    return options ? options.get() : &CameraShakeOptions::Default();
}

void CameraShakeClient::Shake() { BattleCamera3D::ShakeStatic(Options()); }

void CameraShakeClient::Shake(const CameraShakeOptions* with) { BattleCamera3D::ShakeStatic(with); }

void CameraShakeClient::InvokeDelayed() { Shake(); }

void CameraShakeClient::OnActivate()
{
    // Scheduled anew at each activation.
    if (playOnEnable) Invoke("InvokeDelayed", delay, [this] { InvokeDelayed(); });
}

void CameraShake::OnFirstFrame()
{
    if (!myCamera) myCamera = GetObject();
    startPosition = myCamera->LocalPosition();
    // OnFrame counts duration down in place, so the full value is kept here for the next shake.
    initialDuration = duration;
}

void CameraShake::OnFrame()
{
    Engine::Object* target = myCamera.Get();
    if (!shouldShake || !target) return;
    if (duration > 0)
    {
        // Offsets are taken from the fixed start, not from the last position, so they cannot add
        // up to a drift.
        target->SetLocalPosition(startPosition + Engine::Random::InsideUnitSphere() * power);
        duration -= static_cast<float>(Engine::Time::DeltaTime()) * slowDownAmount;
        return;
    }
    // Rearms the component: setting shouldShake again runs a shake of full length.
    shouldShake = false;
    duration = initialDuration;
    target->SetLocalPosition(startPosition);
}

} // namespace Ravik::Battle
