#pragma once
// An Immediate effect: acts once per put-on on its real target: damage or heal
// through the damage pipeline, mana gained or spent. The usual child of a
// conditional effect. Putting it off does nothing.

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectActive : public BattleEffect
{
  public:
    static constexpr const char* BadPropertyText = "EffectImmediate bad property: ";

    using BattleEffect::BattleEffect;
    const char* ClassName() const override { return "BattleEffectActive"; }
    // Nothing without a real target or when Check fails; a wrong property logs.
    void PutOn(BattleMonster& target, int32_t castId) override;
    // The child of an OnDeath condition acts on any unit; others on living ones.
    bool Check(const BattleMonster& target) const;
};

} // namespace BattleCore
