#pragma once
// An ImmediateTemporal effect: the stat modifier of an area on the units
// inside it. It should not change HP (logged otherwise).

#include "battle/model/BattleEffectLinked.h"

namespace BattleCore
{

class BattleEffectActiveLinkedTemporal : public BattleEffectLinked
{
  public:
    static constexpr const char* TemporalHPText = "ImmediateTemporal Effect affects HP.";
    BattleEffectActiveLinkedTemporal(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill,
                                     BattleMonster* caster);
    const char* ClassName() const override { return "BattleEffectActiveLinkedTemporal"; }
};

} // namespace BattleCore
