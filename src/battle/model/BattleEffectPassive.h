#pragma once
// A Passive effect: a stat modifier held while put on (talents, items, passive skills).
// What putting it on and off does comes with its effect family; until then
// the base's (nothing).

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectPassive : public BattleEffect
{
  public:
    using BattleEffect::BattleEffect;
    const char* ClassName() const override { return "BattleEffectPassive"; }
};

} // namespace BattleCore
