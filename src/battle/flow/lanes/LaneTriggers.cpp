/*
 * Turns contacts with a lane's volumes into calls on that lane: the collider is resolved to its
 * battle unit, the unit is raised through the volume's event, and the listener wired in OnCreate
 * calls the lane. Other listeners on the same event hear the same contact.
 */
#include "battle/flow/lanes/LaneTriggers.h"

#include "battle/lanes/BattleScene.h"
#include "battle/unit/BattleUnit.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace Ravik::Battle
{

namespace
{
// The true argument takes in inactive objects, so a unit that is switched off is still found.
BattleCore::BattleUnit* UnitOf(Engine::Collider& other)
{
    return other.GetObject()->GetComponentInParent<BattleCore::BattleUnit>(true);
}

// The scene's wiring of a volume to the lane it sits below: the lane may go
// first, so each call goes through a handle.
template <class Receiver>
void Wire(Engine::Component& volume, LaneWalkTrigger::BattleUnitEvent& event, Receiver receiver)
{
    auto* lane = volume.GetObject()->GetComponentInParent<BattleCore::LaneController>(true);
    // A volume outside a lane stays unwired but still raises its events.
    if (!lane) return;
    event.Add([handle = Engine::Handle<BattleCore::LaneController>(lane), receiver](BattleCore::BattleUnit* unit) {
        if (BattleCore::LaneController* target = handle.Get()) (target->*receiver)(unit);
    });
}
} // namespace

void LaneWalkTrigger::OnCreate()
{
    // Copies start with empty events, so each one wires itself here without doubling a listener.
    Wire(*this, onEnter, &BattleCore::LaneController::OnMonsterWalkIn);
    Wire(*this, onExit, &BattleCore::LaneController::OnMonsterWalkOut);
}

void LaneWalkTrigger::OnTriggerEnter(Engine::Collider& other)
{
    if (BattleCore::BattleUnit* unit = UnitOf(other)) onEnter.Raise(unit);
}

void LaneWalkTrigger::OnTriggerExit(Engine::Collider& other)
{
    if (BattleCore::BattleUnit* unit = UnitOf(other)) onExit.Raise(unit);
}

// Only entering counts for this volume; it has no exit event to wire.
void LaneWinTrigger::OnCreate() { Wire(*this, onEnter, &BattleCore::LaneController::OnMonsterReachTower); }

void LaneWinTrigger::OnTriggerEnter(Engine::Collider& other)
{
    if (BattleCore::BattleUnit* unit = UnitOf(other)) onEnter.Raise(unit);
}

} // namespace Ravik::Battle
