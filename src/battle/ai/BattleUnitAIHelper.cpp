#include "battle/ai/BattleUnitAIHelper.h"

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace BattleCore
{

void BattleUnitAIHelper::OnCreate() { unit = GetComponent<BattleUnit>(); }

void BattleUnitAIHelper::OnUnitInitialized(BattleMonster* unitBrain,
                                           const std::shared_ptr<const Data::Monster>& definition)
{
    brain = unitBrain;
    behaviour = definition ? std::shared_ptr<const Data::AI>(definition->ai.Get()) : nullptr;
    rule = behaviour ? behaviour->GetRule() : nullptr;
    if (rule && rule->initialize && unit) rule->initialize(*behaviour, *unit, *this);
    initFrameNumber = Engine::Time::FrameCount() + 1;
}

void BattleUnitAIHelper::OnUnitDisposed()
{
    tower = nullptr;
    targetMonster.Reset();
    turn.Reset();
    TargetRotation.reset();
    SyncedRotation = false;
    HasTowerTurnEffect = false;
    dictFloatParams.clear();
    if (rule && rule->dispose && unit) rule->dispose(*behaviour, *unit, *this);
    behaviour.reset();
    rule = nullptr;
    brain.Reset();
    lane = nullptr;
}

void BattleUnitAIHelper::OnLateFrame()
{
    BattleMonster* b = brain.Get();
    if (!unit || !b || !b->IsAlive() || !lane || !behaviour) return;
    const int64_t frame = Engine::Time::FrameCount();
    if (frame <= initFrameNumber) return;
    if (!behaviour->RunsOnFrame(frame) || !rule || !rule->onUpdate) return;
    rule->onUpdate(*behaviour, *unit, *this);
}

void BattleUnitAIHelper::ForceAIUpdate()
{
    if (rule && rule->onUpdate && unit) rule->onUpdate(*behaviour, *unit, *this);
}

float BattleUnitAIHelper::DistanceOnLane() const
{
    return lane ? lane->GetDistanceOnLane(GetObject()->Position()) : 0.0f;
}

float BattleUnitAIHelper::DistanceToTower() const
{
    return lane ? lane->GetDistanceToTower(GetObject()->Position()) : 0.0f;
}

Engine::Vector3 BattleUnitAIHelper::GetPositionForDistanceOnLane(float distance) const
{
    Engine::Vector3 p = GetObject()->Position();
    if (lane) p.z = lane->GetPositionForDistanceOnLane(distance).z;
    return p;
}

Engine::Vector3 BattleUnitAIHelper::TowerDestination(float overrideY) const
{
    Engine::Vector3 p = GetObject()->Position();
    if (Engine::Object* end = lane ? lane->PointEnd() : nullptr) p = Engine::Vector3(p.x, overrideY, end->Position().z);
    else p.y = overrideY;
    return p;
}

float BattleUnitAIHelper::GetFloat(const std::string& key) const
{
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
    return t ? t->Behaviour() : nullptr;
}

} // namespace BattleCore
