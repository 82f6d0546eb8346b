#pragma once
// A PassiveConditional effect: while put on, its enabled slots put the child
// effect on when the definition's condition fires on the carrying unit. With
// a duration its slots run out as timed slots do; without one they stay until
// put off, so a passive skill's trigger holds for the unit's whole life.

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
    // Without a duration the trigger lasts as long as its unit wears it.
    bool Timed() const override { return duration() > 0; }
};

} // namespace BattleCore
