#pragma once
// Unit objects of the single unit template "monster", last returned first.
// A new pool stores 16 units at once, so a battle's first waves create none.

#include <cstdint>

#include "battle/pools/BattleObjectPool.h"
#include "battle/unit/BattleUnit.h"

namespace BattleCore
{

class ObjectPoolBattleUnit : public BattleObjectPool<ObjectPoolBattleUnit, BattleUnit>
{
  public:
    static constexpr const char* ClassName = "ObjectPoolBattleUnit";
    static constexpr const char* ObjectName = "ObjectPoolBattleUnit";
    static constexpr const char* TemplateName = "monster";
    static constexpr Kelvo::ResourceType Type = Kelvo::ResourceType::MiscTemplate;
    static constexpr int32_t PreloadCount = 16;
    static constexpr bool Fifo = false;
    static constexpr bool StampId = false;
    static constexpr bool DetachOnTake = true;
    static constexpr bool DetachOnPush = false;
    static constexpr bool KnownNameOnPush = false;

    ObjectPoolBattleUnit() = default;

    // An active unit object; null (logged) when the template is missing.
    static BattleUnit* Pool() { return Instance()->TakeNamed(TemplateName); }
    // A second return of a stored unit is ignored.
    static void Push(BattleUnit* unit) { Instance()->PushNamed(TemplateName, unit); }
    int32_t StoredCount() const { return BattleObjectPool::StoredCount(TemplateName); }

    void Created() { preload(PreloadCount); }

  private:
    void preload(int32_t count) { PreloadNamed(TemplateName, count); }
};

} // namespace BattleCore
