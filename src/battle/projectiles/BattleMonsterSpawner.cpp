/*
 * Takes a unit from the pool when created, moves it to the spawner's place and initialises it with
 * the loaded definition; if the pool gives none, nothing is spawned and Spawned() stays null.
 */
#include "battle/projectiles/BattleMonsterSpawner.h"

#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "foundation/services/ResourceManager.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

void BattleMonsterSpawner::OnCreate()
{
    BattleUnit* unit = ObjectPoolBattleUnit::Pool();
    if (!unit) return;
    Engine::Object* o = unit->GetObject();
    o->SetName(monsterID.value);
    o->SetParent(GetObject());
    o->SetPosition(GetObject()->Position());
    auto monster = Kelvo::ResourceManager::Load<Data::Monster>(monsterID.value, Kelvo::ResourceType::Monster);
    unit->Initialize(monster, static_cast<Data::TeamMember>(team), 0, nullptr, nullptr, 0);
    // Stored last, so Spawned() returns an initialised unit.
    spawned = unit;
}

} // namespace BattleCore
