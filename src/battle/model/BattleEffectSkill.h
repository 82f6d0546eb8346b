#pragma once
// A Skill effect: owns a nested battle skill built from the definition's
// skillID and casts it on the unit it is put on, so skills chain (a hit or a
// condition puts the effect on, and the nested skill launches its own
// projectile or applies its own effects). The nested skill points back here
// through its SkillEffectSource. Putting it on neither starts the nested
// skill's cooldown nor spends mana.

#include <memory>

#include "battle/model/BattleEffect.h"

namespace BattleCore
{

class BattleEffectSkill : public BattleEffect
{
  public:
    // {0} the effect row id, {1} the skillID.
    static constexpr const char* NoNestedSkillText = "BattleEffectSkill[{0}] has no nested skill[{1}]: nothing is cast.";

    // With a skillID, the nested skill of that skill definition (content kind
    // Skill) cast by this effect's caster.
    BattleEffectSkill(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill, BattleMonster* caster);
    ~BattleEffectSkill() override;
    const char* ClassName() const override { return "BattleEffectSkill"; }

    // Nothing while the nested skill is not ready; otherwise cast by its
    // targeting: AutoSelf and AutoTarget at the unit, Point at the unit's
    // position, Target on the unit, Free with no target. Without a nested
    // skill nothing is cast (logged once per definition).
    void PutOn(BattleMonster& target, int32_t castId) override;

    // Null without a skillID or when its definition does not load.
    BattleSkill* Skill() const { return nested.get(); }

  private:
    std::unique_ptr<BattleSkill> nested;
};

} // namespace BattleCore
