/*
 * Turns the fields the caller filled in into a placed, initialised unit from the unit pool, then
 * reports it through OnSpawn.
 */
#include "battle/projectiles/MonsterSpawnEffect.h"

#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "foundation/services/ResourceManager.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

BattleUnit* MonsterSpawnEffect::Spawn()
{
    BattleUnit* unit = ObjectPoolBattleUnit::Pool();
    if (!unit) return nullptr;
    unit->GetObject()->SetPosition(position);
    auto monster = Kelvo::ResourceManager::Load<Data::Monster>(monsterID, Kelvo::ResourceType::Monster);
    unit->Initialize(monster, static_cast<Data::TeamMember>(team), monsterLevel, parent, summonEffect, lifeSpan);
    // Runs after Initialize, so the listener gets a finished unit; an empty OnSpawn would throw if
    // called.
    if (OnSpawn) OnSpawn(unit);
    return unit;
}

} // namespace BattleCore
