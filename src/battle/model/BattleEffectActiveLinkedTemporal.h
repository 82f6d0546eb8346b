#pragma once
// An ImmediateTemporal effect: a stat modifier for a time.
// What putting it on and off does comes with its effect family; until then
// the base's (nothing).

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectActiveLinkedTemporal : public BattleEffectLinked
{
  public:
    using BattleEffectLinked::BattleEffectLinked;
    const char* ClassName() const override { return "BattleEffectActiveLinkedTemporal"; }
};

} // namespace BattleCore
