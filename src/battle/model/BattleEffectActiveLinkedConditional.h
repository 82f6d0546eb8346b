#pragma once
// An ImmediateConditional effect: triggers its child on a unit event while put on.
// What putting it on and off does comes with its effect family; until then
// the base's (nothing).

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectActiveLinkedConditional : public BattleEffectLinked
{
  public:
    using BattleEffectLinked::BattleEffectLinked;
    const char* ClassName() const override { return "BattleEffectActiveLinkedConditional"; }
};

} // namespace BattleCore
