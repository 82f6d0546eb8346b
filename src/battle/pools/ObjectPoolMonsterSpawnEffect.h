#pragma once
// Spawn visuals per template name, last returned first; stored ones have no parent.

#include <cstdint>
#include <string>

#include "battle/pools/BattleObjectPool.h"
#include "battle/projectiles/MonsterSpawnEffect.h"

namespace BattleCore
{

class ObjectPoolMonsterSpawnEffect : public BattleObjectPool<ObjectPoolMonsterSpawnEffect, MonsterSpawnEffect>
{
  public:
    static constexpr const char* ClassName = "ObjectPoolMonsterSpawnEffect";
    static constexpr const char* ObjectName = "Pool_MonsterSpawnEffect";
    static constexpr Kelvo::ResourceType Type = Kelvo::ResourceType::MonsterSpawnEffect;
    static constexpr bool Fifo = false;
    static constexpr bool StampId = true;
    static constexpr bool DetachOnTake = true;
    static constexpr bool DetachOnPush = true;
    static constexpr bool KnownNameOnPush = false;

    ObjectPoolMonsterSpawnEffect() = default;

    MonsterSpawnEffect* Pool(const std::string& name) { return TakeNamed(name); }
    // Back under its id; a second return of a stored object is ignored.
    void Push(MonsterSpawnEffect* object)
    {
        if (object) PushNamed(object->id, object);
    }
    void Preload(const std::string& name, int32_t count) { PreloadNamed(name, count); }
};

} // namespace BattleCore
