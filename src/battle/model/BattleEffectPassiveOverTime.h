#pragma once
// A PassiveOverTime effect: a value on every effect tick for a time.
// What putting it on and off does comes with its effect family; until then
// the base's (nothing).

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectPassiveOverTime : public BattleEffectLinked
{
  public:
    using BattleEffectLinked::BattleEffectLinked;
    const char* ClassName() const override { return "BattleEffectPassiveOverTime"; }
};

} // namespace BattleCore
