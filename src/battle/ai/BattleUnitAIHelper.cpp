/*
 * Runs one unit's behaviour rule and holds the state that rule works on. The unit's initialised
 * event binds brain, behaviour and rule; the late frame pass then calls the rule's update once the
 * start delay is over, and the disposed event clears everything so that the same component can be
 * bound again. The position helpers combine the object's own position with the unit's lane. Brain
 * and targets are held by handles and looked up at each use.
 */
#include "battle/ai/BattleUnitAIHelper.h"

#include "battle/clock/TimeManager.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

void BattleUnitAIHelper::OnCreate()
{
    unit = GetComponent<BattleUnit>();
    if (!unit) return;
    initializedListener = unit->OnInitialized.Add(
        [this]
        {
            // The brain is read when the event fires, not when the listener is added, so each
            // initialisation binds the current one.
            BattleMonster* b = unit->Brain();
            OnUnitInitialized(b, b ? b->info() : nullptr);
        });
    disposedListener = unit->OnDispozed.Add([this](bool) { OnUnitDisposed(); });
}

void BattleUnitAIHelper::OnDestroyed()
{
    // The unit may already be gone when both are destroyed together.
    if (BattleUnit* u = GetComponent<BattleUnit>())
    {
        u->OnInitialized.Remove(initializedListener);
        u->OnDispozed.Remove(disposedListener);
    }
    initializedListener = disposedListener = 0;
}

LaneController* BattleUnitAIHelper::laneController() const
{
    // A lane set by hand wins over the unit's own until disposal clears it.
    if (lane) return lane;
    return unit ? unit->GetLaneController() : nullptr;
}

void BattleUnitAIHelper::MoveToTower(float overrideY)
{
    if (unit) unit->MoveTo(TowerDestination(overrideY));
}

bool BattleUnitAIHelper::IsMoving() const
{
    const BattleUnitNavigation* navigation = unit ? unit->Navigation() : nullptr;
    return navigation && navigation->IsMoving();
}

void BattleUnitAIHelper::OnUnitInitialized(BattleMonster* unitBrain,
                                           const std::shared_ptr<const Data::Monster>& definition)
{
    // Brain, behaviour and rule are stored before the rule's initialize runs, because that call
    // receives this helper and may read them.
    brain = unitBrain;
    behaviour = definition ? std::shared_ptr<const Data::AI>(definition->ai.Get()) : nullptr;
    rule = behaviour ? behaviour->GetRule() : nullptr;
    if (rule && rule->initialize && unit) rule->initialize(*behaviour, *unit, *this);
    // Initialised on battle frame 10, this stores 11, and as OnLateFrame needs a greater number,
    // the first possible update is on frame 12.
    initFrameNumber = TimeManager::BattleFrames() + 1;
}

void BattleUnitAIHelper::OnUnitDisposed()
{
    tower = nullptr;
    targetMonster.Reset();
    lastAttacked.Reset();
    turn.Reset();
    TargetRotation.reset();
    SyncedRotation = false;
    HasTowerTurnEffect = false;
    dictFloatParams.clear();
    // Dispose runs after the tower state and float parameters are gone but before behaviour, brain
    // and lane are dropped, so a rule can still use those three here. The behaviour must outlive
    // this call, which dereferences it.
    if (rule && rule->dispose && unit) rule->dispose(*behaviour, *unit, *this);
    behaviour.reset();
    rule = nullptr;
    brain.Reset();
    lane = nullptr;
}

void BattleUnitAIHelper::OnLateFrame()
{
    BattleMonster* b = brain.Get();
    if (!unit || !b || !b->IsAlive() || !laneController() || !behaviour) return;
    const int64_t frame = TimeManager::BattleFrames();
    if (frame <= initFrameNumber) return;
    // The rule's frame filter comes after the start delay, so a behaviour that skips frames may
    // first run later than the delay alone allows.
    if (!behaviour->RunsOnFrame(frame) || !rule || !rule->onUpdate) return;
    rule->onUpdate(*behaviour, *unit, *this);
}

void BattleUnitAIHelper::ForceAIUpdate()
{
    // Skips the living, lane and frame tests of OnLateFrame, so a rule's update must cope without
    // them. A rule is only set together with a behaviour, which makes the dereference valid.
    if (rule && rule->onUpdate && unit) rule->onUpdate(*behaviour, *unit, *this);
}

float BattleUnitAIHelper::DistanceOnLane() const
{
    LaneController* l = laneController();
    // The fallback is 0 here, where AITowerSearch::DistanceOnLane gives -1, so this result cannot
    // tell a missing lane from the lane's start.
    return l ? l->GetDistanceOnLane(GetObject()->Position()) : 0.0f;
}

float BattleUnitAIHelper::DistanceToTower() const
{
    LaneController* l = laneController();
    return l ? l->GetDistanceToTower(GetObject()->Position()) : 0.0f;
}

Engine::Vector3 BattleUnitAIHelper::GetPositionForDistanceOnLane(float distance) const
{
    Engine::Vector3 p = GetObject()->Position();
    // Only Z comes from the lane, which keeps the unit's sideways offset and height.
    if (LaneController* l = laneController()) p.z = l->GetPositionForDistanceOnLane(distance).z;
    return p;
}

Engine::Vector3 BattleUnitAIHelper::TowerDestination(float overrideY) const
{
    Engine::Vector3 p = GetObject()->Position();
    LaneController* l = laneController();
    // Without a lane or an end point the unit keeps its X and Z and only the height changes.
    if (Engine::Object* end = l ? l->PointEnd() : nullptr) p = Engine::Vector3(p.x, overrideY, end->Position().z);
    else p.y = overrideY;
    return p;
}

float BattleUnitAIHelper::GetFloat(const std::string& key) const
{
    // Looks up with find because operator[] would insert the missing key and make HasFloat true
    // afterwards.
    auto it = dictFloatParams.find(key);
    if (it != dictFloatParams.end()) return it->second;
    Engine::Log::Error(Engine::Format(MissingFloatText, key));
    return 0;
}

void BattleUnitAIHelper::SetTarget(BattleMonster* monster) { targetMonster = monster; }
BattleMonster* BattleUnitAIHelper::Brain() const { return brain.Get(); }
BattleMonster* BattleUnitAIHelper::Target() const { return targetMonster.Get(); }
BattleMonster* BattleUnitAIHelper::LastAttackedTarget() const { return lastAttacked.Get(); }
void BattleUnitAIHelper::SetLastAttackedTarget(BattleMonster* value) { lastAttacked = value; }

BattleUnit* BattleUnitAIHelper::target() const
{
    BattleMonster* t = targetMonster.Get();
    // Null both when no target is set and when the target's handle no longer resolves.
    return t ? t->Behaviour() : nullptr;
}

} // namespace BattleCore
