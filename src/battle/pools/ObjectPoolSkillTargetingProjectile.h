#pragma once
// Aiming markers per template name, last returned first.

#include <cstdint>
#include <string>

#include "battle/pools/BattleObjectPool.h"
#include "battle/projectiles/SkillTargetingProjectile.h"

namespace BattleCore
{

class ObjectPoolSkillTargetingProjectile : public BattleObjectPool<ObjectPoolSkillTargetingProjectile, SkillTargetingProjectile>
{
  public:
    static constexpr const char* ClassName = "ObjectPoolSkillTargetingProjectile";
    static constexpr const char* ObjectName = "Pool_Targeting";
    static constexpr Kelvo::ResourceType Type = Kelvo::ResourceType::Projectile_SkillTargeting;
    static constexpr bool Fifo = false;
    static constexpr bool StampId = true;
    static constexpr bool DetachOnTake = true;
    static constexpr bool DetachOnPush = false;
    static constexpr bool KnownNameOnPush = false;

    ObjectPoolSkillTargetingProjectile() = default;

    SkillTargetingProjectile* Pool(const std::string& name) { return TakeNamed(name); }
    // Back under its id; a second return of a stored object is ignored.
    void Push(SkillTargetingProjectile* object)
    {
        if (object) PushNamed(object->id, object);
    }
    void Preload(const std::string& name, int32_t count) { PreloadNamed(name, count); }
};

} // namespace BattleCore
