#pragma once
// A unit's look: the root component of a skin template, taken from the skin
// pool and parented to the scene unit.

#include "battle/pools/PoolMember.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace BattleCore
{

class BattleUnitSkin3D : public Engine::Component, public PoolMember
{
  public:
    BattleUnitSkin3D() = default;
    BattleUnitSkin3D(const BattleUnitSkin3D&) = default;

    KELVO_RECORD(BattleUnitSkin3D)
};

} // namespace BattleCore
