#pragma once
// The scene unit: the object of the unit template "monster" that embodies one
// BattleMonster in a battle, carrying its skin, navigation and floating
// numbers. Taken from the unit pool and returned to it on disposal.

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace BattleCore
{

class BattleUnit : public Engine::Component, public PoolMember
{
  public:
    BattleUnit() = default;
    BattleUnit(const BattleUnit&) = default;

    KELVO_RECORD(BattleUnit)
};

} // namespace BattleCore
