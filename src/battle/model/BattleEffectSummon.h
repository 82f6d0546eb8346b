#pragma once
// A Summon effect: brings summoned units into the battle.
// What putting it on and off does comes with its effect family; until then
// the base's (nothing).

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectSummon : public BattleEffect
{
  public:
    using BattleEffect::BattleEffect;
    const char* ClassName() const override { return "BattleEffectSummon"; }
};

} // namespace BattleCore
