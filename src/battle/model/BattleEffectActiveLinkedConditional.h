#pragma once
// An ImmediateConditional effect: the conditional trigger that an area puts
// on units inside it.

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectActiveLinkedConditional : public BattleEffectLinked
{
  public:
    using BattleEffectLinked::BattleEffectLinked;
    const char* ClassName() const override { return "BattleEffectActiveLinkedConditional"; }
    void Attach(BattleEffectSlot& slot) override;
    void Dettach(BattleEffectSlot& slot) override;
};

} // namespace BattleCore
