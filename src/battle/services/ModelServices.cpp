/*
 * Answers the configuration's questions about effects, skills and units by passing each call to
 * the model object it was given. The class holds no state of its own, so results and side effects
 * are those of that object or, when an effect is generated, of BattleUtils. The one decision made
 * here is CreateBattleSkill's check for a missing definition. Objects to be read or changed arrive
 * by reference, so the caller must have a living one before it asks; raw pointers that come back
 * carry no ownership.
 */
#include "battle/services/ModelServices.h"

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/BattleUtils.h"
#include "battle/model/HitInfo.h"
#include "config/battle/EffectEnums.h"

namespace BattleCore
{

// The definition comes in by value so that its shared ownership can be moved on without another
// reference count change. skill and caster go on as plain pointers, unchecked here.
std::shared_ptr<BattleEffect> ModelServices::BattleEffectGenerationForSkill(BattleSkill* skill,
                                                                            std::shared_ptr<Data::Effect> effect,
                                                                            BattleMonster* caster)
{
    return BattleUtils::BattleEffectGenerationForSkill(skill, std::move(effect), caster);
}

void ModelServices::ResetInjections(BattleEffect& effect) { effect.ResetInjections(); }
void ModelServices::Inject(BattleEffect& effect, Data::EffectFloatField field, Data::EffectFieldMode mode, float value)
{
    effect.Inject(field, mode, value);
}
// Takes the effect alone, unlike EffectValue below, which also hands over a caster, a target and
// hit information.
float ModelServices::Value(const BattleEffect& effect) { return effect.value(); }
float ModelServices::Duration(const BattleEffect& effect) { return effect.duration(); }
float ModelServices::Range(const BattleEffect& effect) { return effect.range(); }
float ModelServices::ChanceToExecute(const BattleEffect& effect) { return effect.chanceToExecute(); }
float ModelServices::ChanceForGetHit(const BattleEffect& effect) { return effect.chanceForGetHit(); }
// Takes the address of the reference InfoReadOnly returns, so the result is not null. It is a
// borrowed view: the caller must not delete it or count on it once the effect is gone.
const Data::Effect* ModelServices::Definition(const BattleEffect& effect) { return &effect.InfoReadOnly(); }
Data::EffectCondition ModelServices::Condition(const BattleEffect& effect) { return effect.condition(); }
BattleMonster* ModelServices::Caster(const BattleEffect& effect) { return effect.Caster(); }
BattleSkill* ModelServices::ParentSkill(const BattleEffect& effect) { return effect.ParentSkill(); }
float ModelServices::EffectValue(const BattleEffect& effect, BattleMonster* caster, BattleMonster* target,
                                 HitInfo* conditionalHitInfo)
{
    return effect.EffectValue(caster, target, conditionalHitInfo);
}
bool ModelServices::HasDescription(const BattleEffect& effect) { return effect.HasDescription(); }
std::string ModelServices::Description(const BattleEffect& effect, const BattleEffect* futureEffect)
{
    return effect.Description(futureEffect);
}
float ModelServices::GetFirstDisplayableParam(const BattleEffect& effect) { return effect.GetFirstDisplayableParam(); }
void ModelServices::SetCaster(BattleEffect& effect, BattleMonster* caster) { effect.SetCaster(caster); }
// The child is moved into the effect; a caller that passed a copy of its shared_ptr still holds
// the same object.
void ModelServices::SetConditionalEffect(BattleEffect& effect, std::shared_ptr<BattleEffect> child)
{
    effect.SetConditionalEffect(std::move(child));
}
void ModelServices::PutOn(BattleEffect& effect, BattleMonster& target, int32_t castId)
{
    effect.PutOn(target, castId);
}
void ModelServices::PutOff(BattleEffect& effect, BattleMonster& target, int32_t castId)
{
    effect.PutOff(target, castId);
}

std::shared_ptr<BattleSkill> ModelServices::CreateBattleSkill(std::shared_ptr<Data::Skill> skill,
                                                              BattleMonster* caster)
{
    // Without a definition no skill is built, so the constructor gets no null definition from here
    // and callers must be ready for a null result.
    if (!skill) return nullptr;
    return std::make_shared<BattleSkill>(std::move(skill), caster);
}
std::string ModelServices::SkillId(const BattleSkill& skill) { return skill.ID(); }
float ModelServices::CastRange(const BattleSkill& skill) { return skill.castRange(); }
float ModelServices::Radius(const BattleSkill& skill) { return skill.radius(); }
float ModelServices::Cooldown(const BattleSkill& skill) { return skill.cooldown(); }
float ModelServices::RocketLifeSpan(const BattleSkill& skill) { return skill.rocketLifeSpan(); }
float ModelServices::RocketMoveSpeed(const BattleSkill& skill) { return skill.rocketMoveSpeed(); }
float ModelServices::PositionAlterationDistance(const BattleSkill& skill)
{
    return skill.PositionAlterationDistance();
}
// The return type needs the class name in front because it stands before the method's own scope
// begins; inside the class the header can leave it out.
ModelServices::RocketParamValue ModelServices::GetRocketParamValue(const BattleSkill& skill, std::string_view name)
{
    return skill.GetRocketParamValue(name);
}
// The skill is const but the effect that comes back is not, so a caller can change the effect
// through a skill it may only read.
BattleEffect* ModelServices::EffectByRowID(const BattleSkill& skill, std::string_view id)
{
    return skill.EffectByRowID(id);
}
BattleMonster* ModelServices::SkillCaster(const BattleSkill& skill) { return skill.Caster(); }
BattleSkill* ModelServices::SkillByID(BattleMonster& unit, std::string_view id) { return unit.SkillByID(id); }
// The unit is asked with the skill's address, so pass the very skill object in question and not a
// copy of it.
const Data::SkillSlots::Slot* ModelServices::SlotForSkill(const BattleMonster& unit, const BattleSkill& skill)
{
    return unit.SlotForSkill(&skill);
}

Data::TeamMember ModelServices::Team(const BattleMonster& unit) { return unit.Team(); }
std::string ModelServices::UnitName(const BattleMonster& unit) { return unit.Name(); }
float ModelServices::ValActual(const BattleMonster& unit, Data::PropertyType property,
                               Data::PropertyValueType valueType)
{
    return unit.ValActual(property, valueType);
}
int32_t ModelServices::HPMax(const BattleMonster& unit) { return unit.HPMax(); }
int32_t ModelServices::ManaMax(const BattleMonster& unit) { return unit.ManaMax(); }
float ModelServices::PowerTower(const BattleMonster& unit) { return unit.PowerTower(); }
float ModelServices::PowerSkill(const BattleMonster& unit) { return unit.PowerSkill(); }

} // namespace BattleCore
