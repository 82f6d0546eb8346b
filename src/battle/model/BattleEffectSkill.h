#pragma once
// A Skill effect: casts a nested skill.
// What putting it on and off does comes with its effect family; until then
// the base's (nothing).

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectSkill : public BattleEffect
{
  public:
    using BattleEffect::BattleEffect;
    const char* ClassName() const override { return "BattleEffectSkill"; }
};

} // namespace BattleCore
