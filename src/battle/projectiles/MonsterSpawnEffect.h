#pragma once
// The base of the visual of a monster appearing: it places and initialises the
// monster's unit in the middle of its own animation. The caller fills the
// fields, takes the visual from the spawn-visual pool and calls OnStart; the
// concrete visual starts its animation there and calls Spawn and Return at
// its moments. Pooled per object-template name: the pool writes the name into
// id when it creates the object and finds the storage by it on return.

#include <cstdint>
#include <functional>
#include <string>

#include "battle/pools/PoolMember.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleEffectSummon;
class BattleMonster;
class BattleUnit;

class MonsterSpawnEffect : public Engine::Component, public PoolMember
{
  public:
    MonsterSpawnEffect() = default;
    MonsterSpawnEffect(const MonsterSpawnEffect& other) : Component(other), PoolMember(other), id(other.id) {}

    std::string id;
    // The monster definition's id.
    std::string monsterID;
    Engine::Vector3 position;
    // Not used by the base.
    int32_t rotation = 0;
    // The unit's initialisation options.
    int32_t team = 0;
    int32_t monsterLevel = 0;
    BattleMonster* parent = nullptr;
    BattleEffectSummon* summonEffect = nullptr;
    float lifeSpan = 0;
    // Called with the new unit once it is initialised.
    std::function<void(BattleUnit*)> OnSpawn;

    // Nothing in the base.
    virtual void OnStart() {}
    // A unit from the unit pool at position, initialised with the fields; null
    // (logged by the pool) without a unit template. A definition that does
    // not load is still handed over (the unit then has no definition).
    BattleUnit* Spawn();
    // Nothing in the base.
    void Return() {}

    KELVO_RECORD(MonsterSpawnEffect, KELVO_FIELD(id))
};

} // namespace BattleCore
