#pragma once
// Moves one scene unit over the walkable ground. A standing unit is an
// obstacle that walking units avoid; a walking one is an agent with the
// unit's radius, speed and avoidance priority. The component switches between
// the two, tells when a walk has really started (for the walk animation) and
// when it has ended or got stuck, optionally retries a walk that stopped
// short, and turns the unit toward its target rotation at the unit's angular
// speed. The agent and the obstacle are found on the unit's object.
//
// Idle -> MoveTo -> TransitionToWalk -> next frame: Walk, obstacle off ->
// next frame: agent on with the destination -> next frame: OnMoveStart when the
// path is longer than 0.36 and the unit progresses -> walking until the agent
// has no path or stops progressing -> Stop(false).

#include <cstdint>

#include "battle/navigation/IMovable.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavAgent.h"

namespace BattleCore
{

class BattleUnitNavigation : public Engine::Component
{
  public:
    using IMovable = BattleCore::IMovable;

    enum class State : int32_t
    {
        Idle = 0,
        TransitionToWalk = 1,
        Walk = 2,
    };

    // A path this long or shorter starts no walk animation.
    static constexpr float MinStartPathLength = 0.36f;
    static constexpr float StoppedVelocity = 0.0001f;
    static constexpr float ProgressFraction = 0.1f;
    // Arrived when the remaining distance is below this part of the radius.
    static constexpr float ArrivalRadiusFraction = 0.5f;
    static constexpr float MinTurnSqrDistance = 0.005f;

    BattleUnitNavigation() = default;
    BattleUnitNavigation(const BattleUnitNavigation& other) : Component(other), updateRotation(other.updateRotation) {}

    bool updateRotation = true;
    Engine::Event<> OnMoveStart;
    Engine::Event<> OnMoveEnd;
    Engine::Event<> OnOffMeshLinkTarverseStart;

    void Initialize(float radius, int32_t priority, int32_t areaNumber, float baseOffset, IMovable* movable);
    void MoveTo(Engine::Vector3 destination, bool retryIfFail = false);
    void Stop(bool external);
    void StopMoving() { Stop(true); }
    void SyncRotation(Engine::Vector3 target, bool immediate);
    void Dispose();

    State state() const { return currentState; }
    void SetState(State value) { currentState = value; }
    bool IsMoving() const { return currentState == State::TransitionToWalk || currentState == State::Walk; }
    Engine::NavAgent* Agent() const { return agent.Get(); }
    Engine::NavObstacle* Obstacle() const { return obstacle.Get(); }
    Engine::Vector3 DesiredVelocity() const;
    Engine::Vector3 Velocity() const;
    void SetVelocity(Engine::Vector3 value);
    Engine::Quaternion TargetRotation() const { return targetRotation; }
    Engine::Vector3 Destination() const { return destination; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

  private:
    void Find();
    void SetAgentOn(bool on);
    void SetObstacleOn(bool on);
    bool AgentOn() const;

    Engine::Handle<Engine::NavAgent> agent;
    Engine::Handle<Engine::NavObstacle> obstacle;
    IMovable* movable = nullptr;
    State currentState = State::Idle;
    bool wasOnOffMeshLink = false;
    Engine::Quaternion targetRotation = Engine::Quaternion::Identity();
    Engine::Vector3 destination;
    bool retryIfFail = false;
    int32_t framesSinceWalking = 0;
    Engine::Vector3 lastDesired;

    KELVO_RECORD(BattleUnitNavigation, KELVO_FIELD(updateRotation))
};

} // namespace BattleCore
