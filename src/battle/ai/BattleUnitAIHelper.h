#pragma once
// The AI driver of one scene unit: a component on the unit template beside
// BattleUnit that runs the unit's behaviour asset (its definition's `ai`) in
// the late frame pass, after all per-frame unit logic, and keeps everything
// that belongs to this unit (the behaviour asset itself is shared and
// stateless): its named float parameters and a tower's aiming state.
//
// Schedule: the unit's initialisation binds the behaviour and runs its
// Initialize; the behaviour's OnUpdate first runs on the second frame after
// that (frame numbers greater than initialisation frame + 1), and from then on
// on every frame whose number updateSkipFrames divides (0 or less: every
// frame), while the unit has a living brain, a lane and a behaviour. Frame
// numbers are the battle clock's (TimeManager::BattleFrames), so the schedule
// is the same however many frames ran before the battle. The unit's disposal
// clears the state and runs the behaviour's Dispose.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "config/battle/AI.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Data
{
class Monster;
}

namespace BattleCore
{

class BattleMonster;
class BattleUnit;
class LaneController;
class TowerController;

class BattleUnitAIHelper : public Engine::Component
{
  public:
    static constexpr const char* MissingFloatText = "BattleUnitAIHelper.GetFloat({0}) NOT found!";

    BattleUnitAIHelper() = default;
    BattleUnitAIHelper(const BattleUnitAIHelper&) : Component() {}

    // --- Lifecycle, driven by the unit's initialisation and disposal ---
    // Binds the definition's behaviour (none: no AI), runs its Initialize and
    // schedules the first update.
    void OnUnitInitialized(BattleMonster* brain, const std::shared_ptr<const Data::Monster>& definition);
    // Clears the tower state, the float parameters and the lane, runs the
    // behaviour's Dispose and unbinds it.
    void OnUnitDisposed();

    // --- What behaviours read and do ---
    const std::shared_ptr<const Data::AI>& ai() const { return behaviour; }
    BattleMonster* Brain() const;
    BattleUnit* Unit() const { return unit; }
    Engine::Object* trans() const { return GetObject(); }
    int64_t initFrame() const { return initFrameNumber; }
    // The lane the unit walks: the unit's lane controller, unless one was set
    // here (a driver without a unit, or a test placing it by hand).
    LaneController* laneController() const;
    void SetLaneController(LaneController* value) { lane = value; }

    // Along the unit's lane from its position; 0 without a lane.
    float DistanceOnLane() const;
    float DistanceToTower() const;
    // The unit's own position with Z replaced by the lane point's at that distance.
    Engine::Vector3 GetPositionForDistanceOnLane(float distance) const;
    // Where MoveToTower walks to: the lane's end point with the unit's own X and
    // the given height.
    Engine::Vector3 TowerDestination(float overrideY) const;
    // Orders the unit to walk straight down its lane to TowerDestination.
    void MoveToTower(float overrideY);
    // The unit's navigation is turning to walk or walking.
    bool IsMoving() const;

    // Runs the behaviour's OnUpdate at once when there is one.
    void ForceAIUpdate();

    // Named per-unit values of the behaviour. GetFloat of a key never set logs and gives 0.
    float GetFloat(const std::string& key) const;
    void SetFloat(const std::string& key, float value) { dictFloatParams[key] = value; }
    bool HasFloat(const std::string& key) const { return dictFloatParams.count(key) != 0; }

    // --- Tower state ---
    TowerController* towerController() const { return tower; }
    void SetTowerController(TowerController* value) { tower = value; }
    BattleMonster* Target() const;
    void SetTarget(BattleMonster* monster);
    // The unit of Target.
    BattleUnit* target() const;
    // None: straight ahead.
    std::optional<Engine::Quaternion> TargetRotation;
    Engine::Object* Turn() const { return turn.Get(); }
    void SetTurn(Engine::Object* value) { turn = value; }
    bool SyncedRotation = false;
    bool HasTowerTurnEffect = false;
    BattleMonster* LastAttackedTarget() const;
    void SetLastAttackedTarget(BattleMonster* value);

    // Subscribes to the unit's initialisation and disposal (unsubscribed when destroyed).
    void OnCreate() override;
    void OnDestroyed() override;
    void OnLateFrame() override;

    KELVO_RECORD(BattleUnitAIHelper)

  private:
    std::shared_ptr<const Data::AI> behaviour;
    // The behaviour class's rule, looked up once per life.
    const Data::AI::Rule* rule = nullptr;
    BattleUnit* unit = nullptr;
    uint64_t initializedListener = 0;
    uint64_t disposedListener = 0;
    Engine::Handle<BattleMonster> brain;
    LaneController* lane = nullptr;
    int64_t initFrameNumber = 0;
    TowerController* tower = nullptr;
    Engine::Handle<BattleMonster> targetMonster;
    Engine::Handle<Engine::Object> turn;
    Engine::Handle<BattleMonster> lastAttacked;
    // Ordered, so nothing that walks it depends on hashing.
    std::map<std::string, float> dictFloatParams;
};

} // namespace BattleCore
