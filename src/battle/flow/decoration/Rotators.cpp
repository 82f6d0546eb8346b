/*
 * Turns objects a little each frame by multiplying a small rotation onto their local rotation.
 */
#include "battle/flow/decoration/Rotators.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"

void Rotate::OnFirstFrame()
{
    target = Engine::Handle<Engine::Object>(transform.empty() ? GetObject() : GetObject()->Find(transform));
}

void Rotate::OnFrame()
{
    Engine::Object* turned = target.Get();
    if (!turned) return;
    const double dt = unscaledDeltaTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    // Multiplying on the right turns about the object's own axes; 90 degrees per second over 0.02
    // s adds 1.8 degrees.
    turned->SetLocalRotation(turned->LocalRotation() * Engine::Quaternion::Euler(rotationSpeed * float(dt)));
}

void GearRotator::OnFrame()
{
    // At speed 50, time scale 0.5 and a real frame of 0.02 s, this is 50 * 0.01 * 0.5 = 0.25
    // degrees.
    const double angle = speed * Engine::Time::DeltaTime() * Engine::Time::TimeScale();
    Engine::Object* gear = GetObject();
    gear->SetLocalRotation(gear->LocalRotation() * Engine::Quaternion::Euler(0, 0, float(angle)));
}
