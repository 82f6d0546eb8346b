#pragma once
// Unit skins per skin template name, the first returned taken first. Skins
// carry no name: the caller names the skin on return, and a name never taken
// is refused.

#include <cstdint>
#include <string>

#include "battle/pools/BattleObjectPool.h"
#include "battle/skin/BattleUnitSkin3D.h"

namespace BattleCore
{

class ObjectPoolMonsterSkin : public BattleObjectPool<ObjectPoolMonsterSkin, BattleUnitSkin3D>
{
  public:
    static constexpr const char* ClassName = "ObjectPoolMonsterSkin";
    static constexpr const char* ObjectName = "Pool_MonsterSkin";
    static constexpr Kelvo::ResourceType Type = Kelvo::ResourceType::MonsterSkin;
    static constexpr bool Fifo = true;
    static constexpr bool StampId = false;
    static constexpr bool DetachOnTake = true;
    static constexpr bool DetachOnPush = false;
    static constexpr bool KnownNameOnPush = true;
    // {0} the name, {1} the skin object's name.
    static constexpr const char* KeyNotFoundText = "ObjectPoolMonsterSkin.Push({0}, {1}) key NOT found!";

    ObjectPoolMonsterSkin() = default;

    BattleUnitSkin3D* Pool(const std::string& name) { return TakeNamed(name); }
    // Deactivated and parked under the pool; stored only under a name taken before.
    void Push(const std::string& skinName, BattleUnitSkin3D* skin) { PushNamed(skinName, skin); }
    void Preload(const std::string& name, int32_t count) { PreloadNamed(name, count); }

    void LogUnknownName(const std::string& name, const BattleUnitSkin3D* skin) const
    {
        Engine::Log::Error(Engine::Format(KeyNotFoundText, name, skin->GetObject()->Name()));
    }
};

} // namespace BattleCore
