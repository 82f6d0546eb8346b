#pragma once
// Effect visuals per template name, last returned first. A taken visual stays where it is: putting it on parents it to its unit.

#include <cstdint>
#include <string>

#include "battle/pools/BattleObjectPool.h"
#include "battle/projectiles/EffectProjectile.h"

namespace BattleCore
{

class ObjectPoolSkillEffectProjectile : public BattleObjectPool<ObjectPoolSkillEffectProjectile, EffectProjectile>
{
  public:
    static constexpr const char* ClassName = "ObjectPoolSkillEffectProjectile";
    static constexpr const char* ObjectName = "Pool_Effect";
    static constexpr Kelvo::ResourceType Type = Kelvo::ResourceType::Projectile_Effect;
    static constexpr bool Fifo = false;
    static constexpr bool StampId = true;
    static constexpr bool DetachOnTake = false;
    static constexpr bool DetachOnPush = false;
    static constexpr bool KnownNameOnPush = false;

    ObjectPoolSkillEffectProjectile() = default;

    EffectProjectile* Pool(const std::string& name) { return TakeNamed(name); }
    // Back under its id; a second return of a stored object is ignored.
    void Push(EffectProjectile* object)
    {
        if (object) PushNamed(object->id, object);
    }
    void Preload(const std::string& name, int32_t count) { PreloadNamed(name, count); }
};

} // namespace BattleCore
