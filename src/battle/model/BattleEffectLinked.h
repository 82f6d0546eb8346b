#pragma once
// Base of the effects that hold slots on units over time: the conditional,
// timed and over-time effects. A slot is attached when the effect is put on a
// unit, updated on the battle clock's effect tick and detached when it is put
// off or runs out.

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectSlot;

class BattleEffectLinked : public BattleEffect
{
  public:
    using BattleEffect::BattleEffect;

    virtual void Attach(BattleEffectSlot& slot) { (void)slot; }
    virtual void Update(float deltaTime) { (void)deltaTime; }
    virtual void Dettach(BattleEffectSlot& slot) { (void)slot; }
};

} // namespace BattleCore
