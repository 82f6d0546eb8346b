/*
 * Declares the adapter through which configuration code reaches the battle model by way of the
 * Data::BattleServices interface. Callers hold the interface, BattleHooks::Install supplies an
 * instance of this class, and each call lands on the effect, skill or unit passed in. The model
 * types appear here only as references, pointers and shared pointers, so their full headers are
 * needed in the source file alone.
 */
#pragma once
// The battle model's side of what the content definitions call: effects built
// by the factory with their numbers, injections and descriptions, battle
// skills with their synergised numbers and projectile parameters, a unit's
// stats and skills, putting effects of every type (0 to 9) on and off, and a
// skill's slot on its caster.

#include "config/services/BattleServices.h"

namespace BattleCore
{

// Has no fields, so one shared instance can serve every caller, and nothing has to be reset
// between battles on its account. Each method is marked override, so a signature changed in the
// interface fails to compile here instead of quietly becoming a separate method.
class ModelServices final : public Data::BattleServices
{
  public:
    std::shared_ptr<BattleEffect> BattleEffectGenerationForSkill(BattleSkill* skill,
                                                                 std::shared_ptr<Data::Effect> effect,
                                                                 BattleMonster* caster) override;
    // Effects taken by non-const reference mark the calls that may change them; the const ones are
    // for reading.
    void ResetInjections(BattleEffect& effect) override;
    void Inject(BattleEffect& effect, Data::EffectFloatField field, Data::EffectFieldMode mode, float value) override;
    float Value(const BattleEffect& effect) override;
    float Duration(const BattleEffect& effect) override;
    float Range(const BattleEffect& effect) override;
    float ChanceToExecute(const BattleEffect& effect) override;
    float ChanceForGetHit(const BattleEffect& effect) override;
    const Data::Effect* Definition(const BattleEffect& effect) override;
    Data::EffectCondition Condition(const BattleEffect& effect) override;
    BattleMonster* Caster(const BattleEffect& effect) override;
    BattleSkill* ParentSkill(const BattleEffect& effect) override;
    // The two units may be the same or differ from the effect's stored caster, since they are
    // passed on as given.
    float EffectValue(const BattleEffect& effect, BattleMonster* caster, BattleMonster* target,
                      HitInfo* conditionalHitInfo) override;
    bool HasDescription(const BattleEffect& effect) override;
    std::string Description(const BattleEffect& effect, const BattleEffect* futureEffect) override;
    float GetFirstDisplayableParam(const BattleEffect& effect) override;
    void SetCaster(BattleEffect& effect, BattleMonster* caster) override;
    void SetConditionalEffect(BattleEffect& effect, std::shared_ptr<BattleEffect> child) override;
    void PutOn(BattleEffect& effect, BattleMonster& target, int32_t castId) override;
    void PutOff(BattleEffect& effect, BattleMonster& target, int32_t castId) override;

    // Returns null when the definition is null; otherwise the caller shares ownership of a newly
    // made skill.
    std::shared_ptr<BattleSkill> CreateBattleSkill(std::shared_ptr<Data::Skill> skill, BattleMonster* caster) override;
    std::string SkillId(const BattleSkill& skill) override;
    float CastRange(const BattleSkill& skill) override;
    float Radius(const BattleSkill& skill) override;
    float Cooldown(const BattleSkill& skill) override;
    float RocketLifeSpan(const BattleSkill& skill) override;
    float RocketMoveSpeed(const BattleSkill& skill) override;
    float PositionAlterationDistance(const BattleSkill& skill) override;
    RocketParamValue GetRocketParamValue(const BattleSkill& skill, std::string_view name) override;
    // The pointer is borrowed from the model, so the caller must not delete it.
    BattleEffect* EffectByRowID(const BattleSkill& skill, std::string_view id) override;
    BattleMonster* SkillCaster(const BattleSkill& skill) override;

    // The unit is not const here, in contrast to the stat reads below, and the skill returned can
    // be modified.
    BattleSkill* SkillByID(BattleMonster& unit, std::string_view id) override;
    const Data::SkillSlots::Slot* SlotForSkill(const BattleMonster& unit, const BattleSkill& skill) override;
    Data::TeamMember Team(const BattleMonster& unit) override;
    std::string UnitName(const BattleMonster& unit) override;
    float ValActual(const BattleMonster& unit, Data::PropertyType property, Data::PropertyValueType valueType) override;
    int32_t HPMax(const BattleMonster& unit) override;
    int32_t ManaMax(const BattleMonster& unit) override;
    float PowerTower(const BattleMonster& unit) override;
    float PowerSkill(const BattleMonster& unit) override;
};

} // namespace BattleCore
