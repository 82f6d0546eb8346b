#pragma once
// Skill projectiles (the ability objects of casts) per template name, last returned first.

#include <cstdint>
#include <string>

#include "battle/pools/BattleObjectPool.h"
#include "battle/projectiles/SkillCastProjectile.h"

namespace BattleCore
{

class ObjectPoolSkillCastProjectile : public BattleObjectPool<ObjectPoolSkillCastProjectile, SkillCastProjectile>
{
  public:
    static constexpr const char* ClassName = "ObjectPoolSkillCastProjectile";
    static constexpr const char* ObjectName = "Pool_Rocket";
    static constexpr Kelvo::ResourceType Type = Kelvo::ResourceType::Projectile_SkillCast;
    static constexpr bool Fifo = false;
    static constexpr bool StampId = true;
    static constexpr bool DetachOnTake = true;
    static constexpr bool DetachOnPush = false;
    static constexpr bool KnownNameOnPush = false;

    ObjectPoolSkillCastProjectile() = default;

    SkillCastProjectile* Pool(const std::string& name) { return TakeNamed(name); }
    // Back under its id; a second return of a stored object is ignored.
    void Push(SkillCastProjectile* object)
    {
        if (object) PushNamed(object->id, object);
    }
    void Preload(const std::string& name, int32_t count) { PreloadNamed(name, count); }
};

} // namespace BattleCore
