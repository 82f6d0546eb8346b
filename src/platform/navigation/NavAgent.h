#pragma once
// A walking agent on the walkable ground (NavSurface). SetDestination gives it
// a straight path of two corners, its position and the clamped destination;
// each frame while it is on, has a path and is not stopped it moves by speed x
// frame time toward the last corner, its velocity and desired velocity along the
// path; on arrival the path ends (no path) and both velocities are zero. The
// remaining distance is measured to the requested destination, so an agent held
// short by the ground's edge reports how short it stopped. Avoidance, areas and
// off-mesh links are state only: nothing here builds links, tests set the flag.
// A velocity written in a frame moves the agent in that frame instead of the
// desired one (a pull dragging a walker), whether it is written before or
// after the agent's own step; an agent nobody writes to moves as before.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace Engine
{

enum class NavPathStatus
{
    Complete = 0,
    Partial = 1, // the destination lies off the walkable ground
    Invalid = 2,
};

class NavAgent : public Component
{
  public:
    NavAgent() = default;
    NavAgent(const NavAgent&) = default;

    // Refused (false, no path) while the agent is off.
    bool SetDestination(Vector3 target);
    Vector3 Destination() const { return destination; }
    const std::vector<Vector3>& PathCorners() const { return corners; }
    bool HasPath() const { return hasPath; }
    NavPathStatus PathStatus() const { return pathStatus; }
    bool IsPathStale() const { return pathStale; }
    void SetPathStale(bool value) { pathStale = value; }
    bool IsStopped() const { return stopped; }
    void SetStopped(bool value) { stopped = value; }
    void ResetPath();
    float RemainingDistance() const;

    Vector3 Velocity() const { return velocity; }
    // While on: the agent moves by this velocity this frame (path or not,
    // kept on the walkable ground); written again, the last value counts.
    void SetVelocity(Vector3 value);
    Vector3 DesiredVelocity() const { return desiredVelocity; }
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float Radius() const { return radius; }
    void SetRadius(float value) { radius = value; }
    float BaseOffset() const { return baseOffset; }
    void SetBaseOffset(float value) { baseOffset = value; }
    int AreaMask() const { return areaMask; }
    void SetAreaMask(int value) { areaMask = value; }
    int AvoidancePriority() const { return avoidancePriority; }
    void SetAvoidancePriority(int value) { avoidancePriority = value; }
    bool IsOnOffMeshLink() const { return onOffMeshLink; }
    void SetOnOffMeshLink(bool value) { onOffMeshLink = value; }
    // When on, the agent turns its object along its movement.
    bool UpdateRotation() const { return updateRotation; }
    void SetUpdateRotation(bool value) { updateRotation = value; }

    void OnDeactivate() override;
    void OnFrame() override;

  private:
    std::vector<Vector3> corners;
    Vector3 destination;
    Vector3 velocity;
    Vector3 desiredVelocity;
    // The frame a velocity was written in, and the frame the agent last
    // stepped (moving by `velocity`); -1 for never.
    int64_t velocityWrittenFrame = -1;
    int64_t steppedFrame = -1;
    float speed = 3.5f;
    float radius = 0.5f;
    float baseOffset = 0;
    int areaMask = -1;
    int avoidancePriority = 50;
    NavPathStatus pathStatus = NavPathStatus::Complete;
    bool hasPath = false;
    bool pathStale = false;
    bool stopped = false;
    bool onOffMeshLink = false;
    bool updateRotation = true;
};

// A standing shape that agents avoid (state only).
class NavObstacle : public Component
{
  public:
    NavObstacle() = default;
    NavObstacle(const NavObstacle&) = default;

    float Radius() const { return radius; }
    void SetRadius(float value) { radius = value; }
    Vector3 Velocity() const { return velocity; }
    void SetVelocity(Vector3 value) { velocity = value; }

  private:
    float radius = 0.5f;
    Vector3 velocity;
};

} // namespace Engine
