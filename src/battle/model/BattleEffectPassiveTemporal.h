#pragma once
// A PassiveTemporal effect: a stat modifier that counts in the unit's stats
// for its duration.

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectPassiveTemporal : public BattleEffectLinked
{
  public:
    using BattleEffectLinked::BattleEffectLinked;
    const char* ClassName() const override { return "BattleEffectPassiveTemporal"; }
};

} // namespace BattleCore
