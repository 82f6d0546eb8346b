#pragma once
// An Immediate effect: damage, heal or mana at once, through the damage pipeline.
// What putting it on and off does comes with its effect family; until then
// the base's (nothing).

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectActive : public BattleEffect
{
  public:
    using BattleEffect::BattleEffect;
    const char* ClassName() const override { return "BattleEffectActive"; }
};

} // namespace BattleCore
