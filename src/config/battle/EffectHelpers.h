#pragma once
// Classification of effect rows: the predicates of each EffectType, the
// trigger and source checks of conditional effects, the injectable fields,
// and the localised names of conditions and power sources.

#include <string>
#include <vector>

#include "config/battle/EffectEnums.h"
#include "config/battle/SkillEnums.h"
#include "config/services/BattleServices.h"

namespace Data
{

// Every predicate is false for a number that names no EffectType.
class EffectTypeHelper
{
  public:
    static bool IsAttachable(EffectType t);
    static bool IsStatable(EffectType t);
    static bool IsNoneStatable(EffectType t);
    static bool IsTimed(EffectType t);
    static bool IsOverTime(EffectType t);
    static bool IsTemporal(EffectType t);
    static bool IsStackable(EffectType t);
    static bool IsConditional(EffectType t);
    // Passive and PassiveConditional.
    static bool IsTalentOrItem(EffectType t);
    // The types whose synergy rows apply while on a unit.
    static bool IsSynergy(EffectType t);
};

// The entry of `list` that a conditional `row` names by its conditionEffectID;
// null for a row that is not conditional, and for one whose list lacks it
// (content the battle must not put on unguarded).
const Effect* FindConditionEffect(const Effect& row, const std::vector<Effect>& list);

class EffectConditionHelper
{
  public:
    static constexpr const char* UnimplementedText = "Unimplemented!";

    // The condition uses conditionSource: OnAttack, OnHit, OnCastSkill, OnKill.
    static bool HasSource(EffectCondition c);
    // The condition uses conditionSourceIn: OnGetHit.
    static bool HasSourceIn(EffectCondition c);
    // The condition uses conditionTarget: OnAttack, OnHit, OnGetHit, OnCastSkill.
    static bool HasTargetChoice(EffectCondition c);
    // DamageReceived only under OnGetHit, DamageInflicted only under OnAttack
    // or OnHit; every other source anywhere.
    static bool GoodChildPowerSource(EffectCondition c, EffectPowerSource src);
    static std::string Localized(EffectCondition c);
};

class EffectConditionSourceHelper
{
  public:
    // Whether the skill cast by the conditional effect's caster may trigger it;
    // true at once for conditions that use no source.
    static bool RightSource(EffectConditionSource source, const BattleServices::BattleEffect& conditional,
                            const BattleServices::BattleSkill* castSkill);
};

class EffectConditionSourceInHelper
{
  public:
    // Whether the incoming skill (slot looked up in its own caster) may trigger
    // an OnGetHit effect; true at once for other conditions.
    static bool RightSource(EffectConditionSourceIn source, const BattleServices::BattleEffect& conditional,
                            const BattleServices::BattleSkill* incomingSkill);
};

class EffectFloatFieldHelper
{
  public:
    // Every EffectFloatField, ascending.
    static const std::vector<EffectFloatField>& Values();
};

class EffectPowerSourceHelper
{
  public:
    static constexpr const char* UnimplementedText = "Unimplemented!";

    // CasterHPMax and CasterPower are localised; the others read "Unimplemented!".
    static std::string Localized(EffectPowerSource src);
};

class EffectSkillSlotHelper
{
  public:
    // MainSkill..SlotSpecialSkill -> Main..Special; None for the others.
    static SkillSlot Slot(EffectSkillSlot ess);
    // Whether a skill in `slot` is among those the value names (SpecificSkill
    // matches by skill id instead, so never here).
    static bool IsValid(EffectSkillSlot ess, SkillSlot slot);
};

} // namespace Data
