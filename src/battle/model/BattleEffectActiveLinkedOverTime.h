#pragma once
// An ImmediateOverTime effect: the over-time value of an area on the units
// inside it. Its property should be HP (logged otherwise).

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectActiveLinkedOverTime : public BattleEffectLinked
{
  public:
    static constexpr const char* OverTimeNotHPText = "Immediate Over Time Effect affects other property than HP: ";
    BattleEffectActiveLinkedOverTime(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill,
                                     BattleMonster* caster);
    const char* ClassName() const override { return "BattleEffectActiveLinkedOverTime"; }
    void Update(float deltaTime) override { ApplyOverTime(deltaTime); }
};

} // namespace BattleCore
