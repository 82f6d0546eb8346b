/*
 * Runs the three tower kinds: an update picks or drops a target, turns the tower's turning part by
 * a limited step and, once the turn is in step, tries to cast the main skill. Initialize has to
 * come first, because it gives the helper the tower controller and the turning object that Update
 * needs to go on. The helper carries the target, the wanted rotation and the synced flag between
 * updates; an empty TargetRotation means straight ahead. The kinds share this path and branch on
 * TowerKind where their rules differ.
 */
#include "battle/ai/AITowerRules.h"

#include "battle/ai/AITowerSearch.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace BattleCore
{

namespace
{

enum class TowerKind
{
    Ballista,
    Bombarda,
    Skull
};

// Aims at the current target: the turn toward it when it lies within the turn
// limit, otherwise straight ahead and no target.
void AimAtTarget(const Data::AITower& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    BattleMonster* target = helper.Target();
    Engine::Object* body = target ? target->transform() : nullptr;
    if (!body)
    {
        helper.TargetRotation.reset();
        helper.SetTarget(nullptr);
        return;
    }
    helper.TargetRotation = AITowerSearch::Aim(unit.Trans()->Position(), body->Position(), ai.angleTurnExtend);
    // Bombarda and Skull cannot fire without a target, so dropping it here keeps them from
    // shooting at a unit they cannot turn to.
    if (!helper.TargetRotation) helper.SetTarget(nullptr);
}

// The cone search, then the aim at what it found (straight ahead without).
void ConeAndAim(const Data::AITower& ai, BattleUnit& unit, BattleUnitAIHelper& helper, bool search)
{
    if (search) helper.SetTarget(AITowerRules::FindTarget(ai, unit));
    if (helper.Target()) AimAtTarget(ai, unit, helper);
    else helper.TargetRotation.reset();
}

// The target choice of each class.
void ChooseTarget(const Data::AITower& ai, TowerKind kind, BattleUnit& unit, BattleUnitAIHelper& helper,
                  TowerController& tower)
{
    BattleMonster* target = helper.Target();
    if (!helper.HasTowerTurnEffect)
    {
        // Ballista holds on to a living, targetable unit; the other kinds search the lane again on
        // each update.
        if (kind == TowerKind::Ballista && target && target->IsAlive() && target->TowerTargetable()) return;
        helper.SetTarget(AITowerRules::FindNearestTargetOnTheLane(unit, helper));
        return;
    }
    if (!tower.hasTargetsOnLane())
    {
        bool search = !target;
        // Bombarda needs no test for a dead target here, because Update has already dropped one.
        if (kind == TowerKind::Ballista) search = search || target->IsDead();
        // Fire records the unit the Skull shoots at, so after a shot the cone is searched again
        // instead of simply keeping that unit.
        if (kind == TowerKind::Skull) search = search || target == helper.LastAttackedTarget();
        ConeAndAim(ai, unit, helper, search);
        return;
    }
    switch (kind)
    {
    case TowerKind::Ballista:
        if (target)
        {
            helper.SetTarget(nullptr);
            helper.TargetRotation.reset();
        }
        return;
    case TowerKind::Bombarda:
        // The lane test replaces a target standing on another lane, such as one the cone search
        // found while this lane was empty.
        if (!target || AITowerSearch::LaneOf(*target) != tower.lane)
        {
            helper.SetTarget(AITowerRules::FindNearestTargetOnTheLane(unit, helper));
            helper.TargetRotation.reset();
        }
        return;
    case TowerKind::Skull:
        // The cast holds because only UpdateSkull passes TowerKind::Skull, and its data is an
        // AITowerSkull; keep kind and data type paired.
        if (static_cast<const Data::AITowerSkull&>(ai).forceAimClosestTarget)
        {
            helper.SetTarget(AITowerRules::FindTarget(ai, unit));
            AimAtTarget(ai, unit, helper);
            return;
        }
        helper.SetTarget(AITowerRules::FindNearestTargetOnTheLane(unit, helper));
        helper.TargetRotation.reset();
        return;
    }
}

// The cast, once the unit may cast its ready main skill.
void Fire(TowerKind kind, BattleUnit& unit, BattleUnitAIHelper& helper, BattleMonster& brain,
          const TowerController& tower)
{
    if (!unit.IsFreeToCastMainSkill() || !brain.SkillMainReady() || brain.IsSilenced()) return;
    BattleSkill* main = brain.SkillMain();
    BattleMonster* target = helper.Target();
    if (kind == TowerKind::Ballista)
    {
        if (!target && !tower.simulateShooting) return;
        // Ballista shoots at a point, not at a unit: a lane box 40 long gives the local point (0,
        // 0, 40) of the bone. Without a lane the length is 0 and the point is the bone's own
        // position.
        const float length = tower.lane ? tower.lane->Bounds().Size().z : 0;
        const Engine::Vector3 point = unit.SpownBone()->TransformPoint(Engine::Vector3(0, 0, length));
        unit.CastSkill(main, point, true);
        return;
    }
    BattleUnit* targetUnit = helper.target();
    if (!target || !targetUnit) return;
    if (kind == TowerKind::Skull) helper.SetLastAttackedTarget(target);
    unit.CastSkill(main, targetUnit, true);
}

void Update(const Data::AITower& ai, TowerKind kind, float degreesPerSecond, BattleUnit& unit,
            BattleUnitAIHelper& helper)
{
    // Runs ahead of the early returns, so even a tower under forceSilent lets go of an
    // untargetable unit.
    AITowerRules::OnUpdate(helper);
    TowerController* tower = helper.towerController();
    if (!tower || tower->forceSilent) return;
    BattleMonster* brain = unit.Brain();
    Engine::Object* turn = helper.Turn();
    if (!brain || brain->IsDead() || !turn) return;
    if (kind != TowerKind::Ballista)
        if (BattleMonster* target = helper.Target(); target && target->IsDead()) helper.SetTarget(nullptr);

    ChooseTarget(ai, kind, unit, helper, *tower);

    // At 90 degrees per second and a frame of 0.02 seconds the step is 1.8 degrees.
    const float step = degreesPerSecond * static_cast<float>(Engine::Time::DeltaTime());
    turn->SetLocalRotation(AITowerSearch::Turn(turn->LocalRotation(), helper.TargetRotation, step));
    const bool synced = AITowerSearch::Synced(turn->LocalRotation(), helper.TargetRotation);
    // Ballista keeps the flag once it is set, so later turns do not hold back its shots; the
    // others must be in step on the update in which they fire.
    if (kind == TowerKind::Ballista) helper.SyncedRotation = helper.SyncedRotation || synced;
    else helper.SyncedRotation = synced;

    if (helper.SyncedRotation) Fire(kind, unit, helper, *brain, *tower);
}

// Ballista and Bombarda turn at a fixed rate.
constexpr float FixedTurnSpeed = 90;

} // namespace

void AITowerRules::Initialize(const Data::AITower& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    Engine::Object* self = unit.GetObject();
    TowerController* tower = self->GetComponentInParent<TowerController>(true);
    helper.SetTowerController(tower);
    if (tower) tower->SetAI(&ai);
    TowerTurnMarker* marker = self->GetComponentInChildren<TowerTurnMarker>(true);
    // The turning part may sit under the tower instead of under the unit. With no marker in either
    // place the turn object is null, and Update stops before it chooses a target.
    if (!marker && tower) marker = tower->GetObject()->GetComponentInChildren<TowerTurnMarker>(true);
    helper.SetTurn(marker ? marker->GetObject() : nullptr);
    if (tower && !helper.laneController()) helper.SetLaneController(tower->GetLane());
}

void AITowerRules::OnUpdate(BattleUnitAIHelper& helper)
{
    if (BattleMonster* target = helper.Target(); target && !target->TowerTargetable()) helper.SetTarget(nullptr);
}

BattleMonster* AITowerRules::FindTarget(const Data::AITower& ai, BattleUnit& unit)
{
    BattleMonster* brain = unit.Brain();
    return brain ? AITowerSearch::Cone(*brain, ai.angleTurnExtend) : nullptr;
}

BattleMonster* AITowerRules::FindNearestTargetOnTheLane(BattleUnit&, BattleUnitAIHelper& helper)
{
    TowerController* tower = helper.towerController();
    LaneController* lane = tower ? tower->GetLane() : nullptr;
    return lane ? AITowerSearch::Lane(*lane) : nullptr;
}

void AITowerRules::UpdateBallista(const Data::AITowerBallista& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    Update(ai, TowerKind::Ballista, FixedTurnSpeed, unit, helper);
}

void AITowerRules::UpdateBombarda(const Data::AITowerBombarda& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    Update(ai, TowerKind::Bombarda, FixedTurnSpeed, unit, helper);
}

void AITowerRules::UpdateSkull(const Data::AITowerSkull& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // Attack speed is 0 while stunned, so a stunned Skull does not turn.
    BattleMonster* brain = unit.Brain();
    // A rotationSpeed of 60 at attack speed 1.5 turns 90 degrees per second. At 0 only the turning
    // stops; Update still chooses a target.
    const float speed = brain ? ai.rotationSpeed * brain->AttackSpeed() : 0;
    Update(ai, TowerKind::Skull, speed, unit, helper);
}

namespace
{
template <class K> void RegisterTower(void (*update)(const K&, BattleUnit&, BattleUnitAIHelper&))
{
    // The lambda hands the concrete data on as its AITower base, so one Initialize serves each
    // registered class while the update keeps its own type.
    Data::AI::RegisterStepsOf<K>(update, [](const K& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
                              { AITowerRules::Initialize(ai, unit, helper); });
}
} // namespace

void RegisterTowerAIRules()
{
    RegisterTower<Data::AITowerBallista>(&AITowerRules::UpdateBallista);
    RegisterTower<Data::AITowerBombarda>(&AITowerRules::UpdateBombarda);
    RegisterTower<Data::AITowerSkull>(&AITowerRules::UpdateSkull);
}

} // namespace BattleCore
