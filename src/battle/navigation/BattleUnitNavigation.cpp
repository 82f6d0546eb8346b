/*
 * Moves a unit by switching between two components: a navigation agent while it walks and an
 * obstacle while it stands. MoveTo and Stop set the state, and OnFrame carries a walk through its
 * stages, raises the move events and turns the unit. Initialize supplies the movement values, and
 * OnActivate then puts the unit into its standing state before frames run.
 */
#include "battle/navigation/BattleUnitNavigation.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace BattleCore
{

// A component already found is kept; one still absent is searched for again on the next call.
void BattleUnitNavigation::Find()
{
    Engine::Object* self = GetObject();
    if (!agent) agent = self->GetComponentInChildren<Engine::NavAgent>(true);
    if (!obstacle) obstacle = self->GetComponentInChildren<Engine::NavObstacle>(true);
}

void BattleUnitNavigation::OnCreate()
{
    Find();
    // The agent must not turn the unit, since OnFrame does so at the unit's own angular speed.
    if (Engine::NavAgent* a = agent.Get()) a->SetUpdateRotation(false);
}

bool BattleUnitNavigation::AgentOn() const
{
    Engine::NavAgent* a = agent.Get();
    return a && a->IsActiveAndEnabled();
}

void BattleUnitNavigation::SetAgentOn(bool on)
{
    if (Engine::NavAgent* a = agent.Get()) a->SetEnabled(on);
}

void BattleUnitNavigation::SetObstacleOn(bool on)
{
    if (Engine::NavObstacle* o = obstacle.Get()) o->SetEnabled(on);
}

void BattleUnitNavigation::Initialize(float radius, int32_t priority, int32_t areaNumber, float baseOffset,
                                      IMovable* value)
{
    Find();
    movable = value;
    if (Engine::NavObstacle* o = obstacle.Get()) o->SetRadius(radius);
    if (Engine::NavAgent* a = agent.Get())
    {
        // The mask has one bit, for this area: area 3 gives 8. The remainder keeps the shift below
        // 32, where it is defined, so area 35 gives 8 too.
        a->SetAreaMask(static_cast<int32_t>(1u << (static_cast<uint32_t>(areaNumber) % 32u)));
        a->SetBaseOffset(baseOffset);
        a->SetRadius(radius);
        a->SetAvoidancePriority(priority);
        if (movable) a->SetSpeed(movable->Speed());
    }
    // Holds until OnActivate takes over the object's real rotation.
    targetRotation = Engine::Quaternion::Identity();
    lastDesired = Engine::Vector3::Zero();
}

void BattleUnitNavigation::OnActivate()
{
    Find();
    SetAgentOn(false);
    SetObstacleOn(true);
    currentState = State::Idle;
    // Cleared so that the first link after activation raises its event even if the last walk ended
    // on one.
    wasOnOffMeshLink = false;
    targetRotation = GetObject()->Rotation();
    lastDesired = Engine::Vector3::Zero();
}

void BattleUnitNavigation::OnDeactivate()
{
    SetAgentOn(false);
    SetObstacleOn(false);
}

void BattleUnitNavigation::Dispose()
{
    SetAgentOn(false);
    SetObstacleOn(false);
}

// From Idle this only requests the walk; OnFrame switches the components. During the transition
// storing the destination is enough, because it is read when the agent comes on.
void BattleUnitNavigation::MoveTo(Engine::Vector3 target, bool retry)
{
    destination = target;
    retryIfFail = retry;
    switch (currentState)
    {
    case State::Idle: currentState = State::TransitionToWalk; break;
    case State::Walk:
        if (AgentOn()) agent->SetDestination(destination);
        break;
    case State::TransitionToWalk: break;
    }
}

void BattleUnitNavigation::Stop(bool external)
{
    // Set before anything else: MoveTo, called by the retry below or by an OnMoveEnd handler,
    // begins a new walk only from Idle.
    currentState = State::Idle;
    if (external)
    {
        SetAgentOn(false);
        SetObstacleOn(true);
        OnMoveEnd.Raise();
        return;
    }
    Engine::NavAgent* a = agent.Get();
    // Both values are read while the agent is still on.
    const float remaining = a ? a->RemainingDistance() : 0;
    const float radius = a ? a->Radius() : 0;
    SetAgentOn(false);
    SetObstacleOn(true);
    // Short of the goal, the walk starts over and OnMoveEnd is not raised. If the fraction were 2,
    // a radius of 0.5 would put the limit at 1: 3 remaining retries, 0.4 ends the move.
    if (retryIfFail && remaining >= radius * ArrivalRadiusFraction)
    {
        MoveTo(destination, true);
        return;
    }
    OnMoveEnd.Raise();
}

Engine::Vector3 BattleUnitNavigation::DesiredVelocity() const
{
    return AgentOn() ? agent->DesiredVelocity() : Engine::Vector3::Zero();
}

Engine::Vector3 BattleUnitNavigation::Velocity() const
{
    if (AgentOn()) return agent->Velocity();
    Engine::NavObstacle* o = obstacle.Get();
    return o ? o->Velocity() : Engine::Vector3::Zero();
}

void BattleUnitNavigation::SetVelocity(Engine::Vector3 value)
{
    if (AgentOn())
        agent->SetVelocity(value);
    else if (Engine::NavObstacle* o = obstacle.Get())
        o->SetVelocity(value);
}

void BattleUnitNavigation::SyncRotation(Engine::Vector3 target, bool immediate)
{
    Engine::Vector3 position = GetObject()->Position();
    // Height is dropped, so the unit turns about the vertical axis and does not tilt.
    Engine::Vector3 d(target.x - position.x, 0, target.z - position.z);
    if (d.SqrMagnitude() <= MinTurnSqrDistance) return;
    targetRotation = Engine::Quaternion::LookRotation(d, Engine::Vector3::Up());
    // Forgetting the last heading lets a walking unit turn back to its path; otherwise an
    // unchanged heading would be skipped in OnFrame.
    lastDesired = Engine::Vector3::Zero();
    if (immediate && updateRotation) GetObject()->SetRotation(targetRotation);
}

void BattleUnitNavigation::OnFrame()
{
    // Resolved once per frame: the handles are checked on every read.
    Engine::NavAgent* a = agent.Get();
    if (currentState == State::TransitionToWalk)
    {
        // The obstacle goes off in this frame and the agent comes on in the next, so the two are
        // not swapped at once.
        currentState = State::Walk;
        SetObstacleOn(false);
    }
    else if (currentState == State::Walk && a)
    {
        if (!a->IsActiveAndEnabled())
        {
            // The counter leaves this frame as 1. The next frame does the start check, and later
            // ones check progress.
            framesSinceWalking = 0;
            a->SetEnabled(true);
            a->SetDestination(destination);
        }
        if (framesSinceWalking > 0)
        {
            const float v = a->Velocity().Magnitude();
            const bool progressing = v < StoppedVelocity || a->IsOnOffMeshLink() ||
                                     v > ProgressFraction * a->DesiredVelocity().Magnitude();
            if (framesSinceWalking == 1)
            {
                // Path length is the sum of its legs: corners at (0,0,0), (3,0,0) and (3,0,4) give
                // 3 + 4 = 7.
                float length = 0;
                const auto& corners = a->PathCorners();
                for (size_t i = 1; i < corners.size(); ++i)
                    length += (corners[i] - corners[i - 1]).Magnitude();
                if (a->HasPath() && length > MinStartPathLength && progressing) OnMoveStart.Raise();
            }
            else
            {
                if (movable) a->SetSpeed(movable->Speed());
                // Stop may switch the agent off, which is why the heading step below tests it
                // again.
                if (!progressing || !a->HasPath()) Stop(false);
                const Engine::Vector3 desired = a->DesiredVelocity();
                // The same heading gives the same rotation: computed only when it changes.
                if (a->IsActiveAndEnabled() && desired.SqrMagnitude() > 0 && !(desired == lastDesired))
                {
                    lastDesired = desired;
                    targetRotation = Engine::Quaternion::LookRotation(desired.Normalized(), Engine::Vector3::Up());
                }
            }
        }
        ++framesSinceWalking;
    }
    if (a && a->IsActiveAndEnabled())
    {
        const bool onLink = a->IsOnOffMeshLink();
        // Raised on the step onto a link, not on each frame spent there.
        if (onLink && !wasOnOffMeshLink) OnOffMeshLinkTarverseStart.Raise();
        wasOnOffMeshLink = onLink;
    }
    if (updateRotation && movable)
    {
        Engine::Object* self = GetObject();
        const Engine::Quaternion current = self->Rotation();
        // Turns by at most the frame's share: 0.02 s at 360 degrees per second allows 7.2 degrees.
        if (current != targetRotation)
            self->SetRotation(Engine::Quaternion::RotateTowards(
                current, targetRotation, static_cast<float>(Engine::Time::DeltaTime()) * movable->AngularSpeed()));
    }
}

} // namespace BattleCore
