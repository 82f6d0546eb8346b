#pragma once
// What the player's cards and card buttons cast with and on: the player's
// unit and its brain, and the tower unit of the lane an aimed object belongs
// to (the LaneController on it or above it). None when the battle has no such
// unit.

#include "battle/lanes/BattleScene.h"
#include "battle/unit/BattleUnit.h"
#include "platform/engine/Object.h"

namespace Ravik::Battle::CardTargets
{

inline BattleCore::BattleUnit* PlayerUnit()
{
    BattleCore::PlayerController* player = BattleCore::PlayerController::Instance();
    return player ? player->unit : nullptr;
}

inline BattleCore::BattleMonster* PlayerBrain()
{
    BattleCore::BattleUnit* unit = PlayerUnit();
    return unit ? unit->Brain() : nullptr;
}

inline BattleCore::LaneController* LaneOf(const Engine::Object* object)
{
    return object ? object->GetComponentInParent<BattleCore::LaneController>() : nullptr;
}

inline BattleCore::BattleUnit* TowerUnitOf(const Engine::Object* object)
{
    const BattleCore::LaneController* lane = LaneOf(object);
    const BattleCore::TowerController* tower = lane ? lane->tower.Get() : nullptr;
    return tower ? tower->unit.Get() : nullptr;
}

} // namespace Ravik::Battle::CardTargets
