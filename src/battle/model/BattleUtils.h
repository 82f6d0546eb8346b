#pragma once
// The static battle functions: the effect factory, the statable effect sum of
// a slot list and the critical-hit roll.

#include <memory>
#include <vector>

#include "config/battle/Effect.h"
#include "config/battle/PropertyEnums.h"

namespace BattleCore
{

class BattleEffect;
class BattleEffectSlot;
class BattleMonster;
class BattleSkill;

class BattleUtils
{
  public:
    static constexpr const char* UnknownTypeText = "Battle.Utils.BattleEffectGeneration[{0}].";

    // A new effect of the class the definition's type selects; null (logged)
    // for an unknown type or without a definition.
    static std::shared_ptr<BattleEffect> BattleEffectGenerationForSkill(BattleSkill* skill,
                                                                        std::shared_ptr<const Data::Effect> effect,
                                                                        BattleMonster* caster);
    // The sum of the statable, enabled slots of that property (without a
    // silenced unit's effects that do not ignore silence) whose values pass the
    // sign filter; 0 for an empty list.
    static float AccumulateStatableEffectsValue(const std::vector<std::shared_ptr<BattleEffectSlot>>& slots,
                                                Data::PropertyType pt, Data::PropertyValueType vtype);
    // A uniform draw in [0, 1] at most the caster's critical-hit chance; false,
    // without a draw, when the chance is 0.
    static bool IsCritical(const BattleMonster& caster);
};

} // namespace BattleCore
