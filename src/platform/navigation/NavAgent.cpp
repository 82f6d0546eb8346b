/*
 * Walks an object in a straight line to a clamped destination, one step per frame. SetDestination
 * fills the corners, OnFrame moves along them and clears them on arrival. The two frame stamps
 * tell SetVelocity and OnFrame which of them ran first, so a written velocity is applied in its
 * own frame whichever order they come in.
 */
#include "platform/navigation/NavAgent.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavSurface.h"

namespace Engine
{

namespace
{
Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }
} // namespace

bool NavAgent::SetDestination(Vector3 target)
{
    // Stored even when the request is refused, so RemainingDistance then measures to the new
    // target.
    destination = target;
    if (!IsActiveAndEnabled())
    {
        ResetPath();
        return false;
    }
    const Vector3 from = NavSurface::ClampToWalkable(GetObject()->Position());
    Vector3 to = NavSurface::ClampToWalkable(target);
    // Clamping keeps each point's own height, so the end is levelled with the start.
    to.y = from.y;
    corners = {from, to};
    // The squared limit is a distance of 0.0001, so rounding alone doesn't make a path partial.
    pathStatus = Flat(to - target).SqrMagnitude() > 1e-8f ? NavPathStatus::Partial : NavPathStatus::Complete;
    hasPath = true;
    return true;
}

void NavAgent::ResetPath()
{
    corners.clear();
    hasPath = false;
    velocity = desiredVelocity = Vector3::Zero();
}

float NavAgent::RemainingDistance() const
{
    return Flat(destination - GetObject()->Position()).Magnitude();
}

void NavAgent::OnDeactivate() { ResetPath(); }

void NavAgent::SetVelocity(Vector3 value)
{
    const int64_t frame = Time::FrameCount();
    if (IsActiveAndEnabled() && steppedFrame == frame)
    {
        // The agent has already stepped this frame: the rest of the move now.
        Object* object = GetObject();
        // Only the difference is added: after a step at 3, writing 5 with a frame time of 0.1 adds
        // 0.2 to the 0.3 already moved. A further write is measured against this one.
        const Vector3 step = Flat(value - velocity) * float(Time::DeltaTime());
        object->SetPosition(NavSurface::ClampToWalkable(object->Position() + step));
        if (!corners.empty()) corners.front() = object->Position();
    }
    velocity = value;
    velocityWrittenFrame = frame;
}

void NavAgent::OnFrame()
{
    const int64_t frame = Time::FrameCount();
    // Stamped before the early returns, so a frame without movement also counts as stepped.
    steppedFrame = frame;
    if (velocityWrittenFrame == frame)
    {
        // Written before this step: that velocity moves the agent, not the path's.
        Object* object = GetObject();
        if (hasPath && !corners.empty())
        {
            const Vector3 toEnd = Flat(corners.back() - object->Position());
            const float distance = toEnd.Magnitude();
            // Desired velocity still follows the path while the written one moves the object; the
            // distance check avoids dividing by zero.
            desiredVelocity = distance > 1e-5f ? toEnd / distance * speed : Vector3::Zero();
        }
        object->SetPosition(NavSurface::ClampToWalkable(object->Position() + Flat(velocity) * float(Time::DeltaTime())));
        if (!corners.empty()) corners.front() = object->Position();
        return;
    }
    // hasPath is set together with two corners and cleared with them, so back() and front() are
    // valid below.
    if (!hasPath || stopped) return;
    Object* object = GetObject();
    const Vector3 position = object->Position();
    const Vector3 end = corners.back();
    const Vector3 toEnd = Flat(end - position);
    const float distance = toEnd.Magnitude();
    const float step = speed * float(Time::DeltaTime());
    // At speed 3.5 and a frame time of 0.02 the step is 0.07, so 0.05 left lands exactly on the
    // end instead of overshooting.
    if (distance <= step || distance < 1e-5f)
    {
        object->SetPosition(Vector3(end.x, position.y, end.z));
        corners.clear();
        hasPath = false;
        velocity = desiredVelocity = Vector3::Zero();
        return;
    }
    const Vector3 direction = toEnd / distance;
    desiredVelocity = direction * speed;
    velocity = desiredVelocity;
    const Vector3 next = position + direction * step;
    object->SetPosition(next);
    // A root's world position is the one just set; below a parent it is read
    // back, as the parent's transform rounds it.
    corners.front() = object->Parent() ? object->Position() : next;
    if (updateRotation) object->SetRotation(Quaternion::LookRotation(direction));
}

} // namespace Engine
