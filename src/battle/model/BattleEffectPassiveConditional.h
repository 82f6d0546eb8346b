#pragma once
// A PassiveConditional effect: while put on, its enabled slots put the child
// effect on when the definition's condition fires on the carrying unit.

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectPassiveConditional : public BattleEffectLinked
{
  public:
    using BattleEffectLinked::BattleEffectLinked;
    const char* ClassName() const override { return "BattleEffectPassiveConditional"; }
    void Attach(BattleEffectSlot& slot) override;
    void Dettach(BattleEffectSlot& slot) override;
};

} // namespace BattleCore
