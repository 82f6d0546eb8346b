#pragma once
// A Passive effect: a stat modifier held on a unit from put-on until put-off
// with the same cast id; one slot per (unit, cast id). Talents, items, towers,
// auras and synergy carriers use it.

#include <memory>
#include <vector>

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectPassive : public BattleEffect
{
  public:
    using BattleEffect::BattleEffect;
    const char* ClassName() const override { return "BattleEffectPassive"; }
    // Nothing without a real target or when (unit, cast id) already has a slot.
    void PutOn(BattleMonster& target, int32_t castId) override;
    // Removes the first slot of (unit, cast id); nothing without one.
    void PutOff(BattleMonster& target, int32_t castId) override;
    void Forget(BattleEffectSlot& slot) override;

    std::vector<std::shared_ptr<BattleEffectSlot>> slots;
};

} // namespace BattleCore
