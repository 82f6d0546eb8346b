#pragma once
// What the content definitions call of the battle model: building battle
// effects and skills from their definitions, reading their synergised numbers
// and descriptions, and reading a unit's stats. The battle subsystem implements
// this interface and installs it at start-up; the configuration sees the battle
// types only as names, so it never depends on the battle library. Until an
// implementation is installed, every call logs an error and answers nothing / 0.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "config/battle/SkillSlots.h"
#include "config/enums/TeamMember.h"

namespace BattleCore
{
class BattleEffect;
class BattleSkill;
class BattleMonster;
class HitInfo;
} // namespace BattleCore

namespace Data
{
class Effect;
class Skill;
enum class EffectFloatField : int32_t;
enum class EffectFieldMode : int32_t;
enum class EffectCondition : int32_t;
enum class PropertyType : int32_t;
enum class PropertyValueType : int32_t;
} // namespace Data

namespace Data
{

class BattleServices
{
public:
    using BattleEffect = BattleCore::BattleEffect;
    using BattleSkill = BattleCore::BattleSkill;
    using BattleMonster = BattleCore::BattleMonster;
    using HitInfo = BattleCore::HitInfo;
    // A projectile parameter: none for an empty name, else text, boolean, integer or real.
    using RocketParamValue = std::variant<std::monostate, std::string, bool, int32_t, float>;

    virtual ~BattleServices() = default;

    // The installed implementation (a logging stand-in when none is installed).
    static BattleServices& Instance();
    // Installs an implementation; none restores the stand-in.
    static void SetInstance(std::shared_ptr<BattleServices> services);
    // The logging stand-in itself, for implementations that answer some
    // members as it does.
    static BattleServices& StandIn();

    // BattleUtils: a new battle effect of the class the definition's type selects,
    // holding the given definition; none (after the battle's error) for an unknown type.
    virtual std::shared_ptr<BattleEffect> BattleEffectGenerationForSkill(
        BattleSkill* skill, std::shared_ptr<Effect> effect, BattleMonster* caster) = 0;

    // BattleEffect.
    virtual void ResetInjections(BattleEffect& effect) = 0;
    virtual void Inject(BattleEffect& effect, EffectFloatField field, EffectFieldMode mode, float value) = 0;
    virtual float Value(const BattleEffect& effect) = 0;
    virtual float Duration(const BattleEffect& effect) = 0;
    virtual float Range(const BattleEffect& effect) = 0;
    virtual float ChanceToExecute(const BattleEffect& effect) = 0;
    virtual float ChanceForGetHit(const BattleEffect& effect) = 0;
    // The definition the battle effect was built from.
    virtual const Effect* Definition(const BattleEffect& effect) = 0;
    // The definition's condition.
    virtual EffectCondition Condition(const BattleEffect& effect) = 0;
    virtual BattleMonster* Caster(const BattleEffect& effect) = 0;
    virtual BattleSkill* ParentSkill(const BattleEffect& effect) = 0;
    virtual float EffectValue(const BattleEffect& effect, BattleMonster* caster, BattleMonster* target,
                              HitInfo* conditionalHitInfo) = 0;
    virtual bool HasDescription(const BattleEffect& effect) = 0;
    virtual std::string Description(const BattleEffect& effect, const BattleEffect* futureEffect) = 0;
    virtual float GetFirstDisplayableParam(const BattleEffect& effect) = 0;
    virtual void SetCaster(BattleEffect& effect, BattleMonster* caster) = 0;
    virtual void SetConditionalEffect(BattleEffect& effect, std::shared_ptr<BattleEffect> child) = 0;
    virtual void PutOn(BattleEffect& effect, BattleMonster& target, int32_t castId) = 0;
    virtual void PutOff(BattleEffect& effect, BattleMonster& target, int32_t castId) = 0;

    // BattleSkill: the battle-model skill of a definition (no caster: descriptions only).
    virtual std::shared_ptr<BattleSkill> CreateBattleSkill(std::shared_ptr<Skill> skill, BattleMonster* caster) = 0;
    virtual std::string SkillId(const BattleSkill& skill) = 0;
    virtual float CastRange(const BattleSkill& skill) = 0;
    virtual float Radius(const BattleSkill& skill) = 0;
    virtual float Cooldown(const BattleSkill& skill) = 0;
    virtual float RocketLifeSpan(const BattleSkill& skill) = 0;
    virtual float RocketMoveSpeed(const BattleSkill& skill) = 0;
    virtual float PositionAlterationDistance(const BattleSkill& skill) = 0;
    virtual RocketParamValue GetRocketParamValue(const BattleSkill& skill, std::string_view name) = 0;
    virtual BattleEffect* EffectByRowID(const BattleSkill& skill, std::string_view id) = 0;
    virtual BattleMonster* SkillCaster(const BattleSkill& skill) = 0;

    // BattleMonster.
    virtual BattleSkill* SkillByID(BattleMonster& unit, std::string_view id) = 0;
    // The slot of the unit's monster definition whose skill has that skill's id; none without one.
    virtual const SkillSlots::Slot* SlotForSkill(const BattleMonster& unit, const BattleSkill& skill) = 0;
    virtual TeamMember Team(const BattleMonster& unit) = 0;
    // The unit as log lines name it.
    virtual std::string UnitName(const BattleMonster& unit) = 0;
    virtual float ValActual(const BattleMonster& unit, PropertyType property, PropertyValueType valueType) = 0;
    virtual int32_t HPMax(const BattleMonster& unit) = 0;
    virtual int32_t ManaMax(const BattleMonster& unit) = 0;
    virtual float PowerTower(const BattleMonster& unit) = 0;
    virtual float PowerSkill(const BattleMonster& unit) = 0;
};

} // namespace Data
