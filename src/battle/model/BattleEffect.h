#pragma once
// The runtime form of one effect definition for one caster: damage, healing,
// mana, a stat modifier, a timed or over-time modifier, a conditional trigger,
// a summon or a nested skill. Built by the factory (BattleUtils) from the
// definition's type; put on and taken off units with a cast id. Its numbers
// come from the definition, from values injected at run time (item, tower and
// talent levels, one projectile hit) and from the caster's synergies.
//
// This base holds the definition and the injections and computes the numbers,
// the value by power source and the descriptions; the classes of the effect
// types say what putting on and off does.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/battle/Effect.h"
#include "config/battle/EffectEnums.h"
#include "config/battle/SynergyEnums.h"
#include "battle/model/SynergyMemo.h"
#include "config/battle/SynergyQuery.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{

class BattleEffectSlot;
class BattleMonster;
class BattleSkill;
class HitInfo;

class BattleEffect : public std::enable_shared_from_this<BattleEffect>
{
  public:
    static constexpr const char* IDFormat = "{0}_{1}";
    static constexpr const char* SourceNotImplementedText = "Effect.EffectValue source[{0}] is NOT implemented!";
    static constexpr const char* ApplyModeUnimplementedText = "ApplyMode({0}, {1}, {2}) unimplemented!";
    static constexpr const char* InjectFieldUnimplementedText = "Inject({0}, {1}, {2}) field unimplemented!";
    static constexpr const char* NoParamsText = "BattleEffect.GetFirstDisplayableParam() has NO params!";
    static constexpr const char* ParamUnimplementedText = "BattleEffect.GetFirstDisplayableParam() unimplemented[{0}]!";
    static constexpr const char* BadFormatText = "Error: Bad String Format! Maybe source string has different number "
                                                 "of parameters from parameters choosen by user.";
    static constexpr const char* FutureValueFormat = "{0}<color={1}>({2})</color>";
    static constexpr const char* EmptyText = "<empty>";
    static constexpr const char* UnknownParamText = "<>";

    // Stores the three; with a parent skill and a conditionEffectID, links the
    // first of the skill's condition effects whose definition has that id as
    // the conditional child.
    BattleEffect(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill, BattleMonster* caster);
    virtual ~BattleEffect();
    BattleEffect(const BattleEffect&) = delete;
    BattleEffect& operator=(const BattleEffect&) = delete;

    // The class name log lines give.
    virtual const char* ClassName() const = 0;
    virtual bool IsRelevantToCast() const { return true; }
    // Applies the effect to a target / removes what PutOn applied with that cast id.
    virtual void PutOn(BattleMonster& target, int32_t castId);
    virtual void PutOff(BattleMonster& target, int32_t castId);
    // Drops a slot its unit is letting go of when PutOff could not reach it
    // (its real target no longer resolves), so the effect keeps no slot of a
    // unit that is gone.
    virtual void Forget(BattleEffectSlot& slot) { (void)slot; }

    // Condition handlers, bound to unit events by the conditional effects.
    virtual void OnAttack(HitInfo* hit) { (void)hit; }
    virtual void OnHit(HitInfo* hit) { (void)hit; }
    virtual void OnGetHit(HitInfo* hit) { (void)hit; }
    virtual void OnDeath(BattleMonster* unit) { (void)unit; }
    virtual void OnLevelUp(BattleMonster* unit) { (void)unit; }
    virtual void OnCastSkill(BattleSkill* skill) { (void)skill; }
    virtual void OnKill(BattleMonster* killed, HitInfo* hit)
    {
        (void)killed;
        (void)hit;
    }

    // --- The definition's fields, unchanged ---
    const Data::Effect& InfoReadOnly() const { return *info; }
    const std::string& IDRow() const { return info->ID(); }
    Data::EffectType type() const { return info->type; }
    Data::PropertyType property() const { return info->property; }
    Data::SkillTarget target() const { return info->target; }
    Data::EffectPowerSource source() const { return info->source; }
    Data::EffectStackability stackType() const { return info->stackType; }
    int32_t stackCount() const { return info->stackCount; }
    bool ignoreSilence() const { return info->ignoreSilence; }
    const std::string& rocket() const { return info->rocket; }
    Data::EffectProjectilePosition rocketPosition() const { return info->rocketPosition; }
    Data::EffectCondition condition() const { return info->condition; }
    Data::EffectConditionTarget conditionTarget() const { return info->conditionTarget; }
    Data::EffectConditionSource conditionSource() const { return info->conditionSource; }
    Data::EffectConditionSourceIn conditionSourceIn() const { return info->conditionSourceIn; }
    const std::string& summonID() const { return info->summonID; }
    float summonLifeSpan() const { return info->summonLifeSpan; }
    bool summonOnSpawnBone() const { return info->summonOnSpawnBone; }
    int32_t summonCount() const { return info->summonCount; }
    int32_t summonsMax() const { return info->summonsMax; }
    bool summonDieOnParentDeath() const { return info->summonDieOnParentDeath; }
    bool summonIgnoreParentRadius() const { return info->summonIgnoreParentRadius; }
    bool summonUseParentTeam() const { return info->summonUseParentTeam; }
    Data::TeamMember summonTeam() const { return info->summonTeam; }
    const std::string& SkillID() const { return info->skillID; }
    Data::EffectSkillSlot CooldownSubstrationSkillSlot() const { return info->cds_slot; }
    const std::vector<Data::SynergyItem>& Synergies() const { return info->synergies; }
    bool HasDescription() const { return !info->desc.empty(); }

    // --- Links ---
    BattleSkill* ParentSkill() const { return parentSkill; }
    // Called by the parent skill as it goes: slots on other units may keep the
    // effect longer than its skill lives.
    void ForgetParentSkill();
    // Null once the unit is gone.
    BattleMonster* Caster() const;
    void SetCaster(BattleMonster* value);
    HitInfo* ConditionalHitInfo() const { return conditionalHitInfo; }
    // Holds the record (HitInfo::Hold) until another replaces it or the effect
    // goes, so a timed child never reads a record the pool has handed on.
    void SetConditionalHitInfo(HitInfo* hit);
    BattleEffect* ConditionalParent() const { return conditionalParent; }
    void SetConditionalParent(BattleEffect* parent) { conditionalParent = parent; }
    bool IsConditional() const { return isConditional; }
    void SetIsConditional(bool value) { isConditional = value; }
    const std::shared_ptr<BattleEffect>& ConditionalEffect() const { return conditionalEffect; }
    // child becomes this effect's conditional child (its parent this, marked conditional).
    void SetConditionalEffect(std::shared_ptr<BattleEffect> child);

    // "{definition id}_{definition object serial}", built once: effects of one
    // definition object share it, effects of two copies never do.
    const std::string& ID() const;
    // The definition's target rule between the caster and the unit; false without either.
    bool IsValidTarget(const BattleMonster* unit) const;

    // --- Numbers ---
    // The injected field when not 0, else the definition's; then, with both a
    // parent skill and a caster, through the caster's synergies.
    float value() const;
    float duration() const;
    float chanceToExecute() const;
    float chanceForGetHit() const;
    // The injected range when not 0, else the definition's; no synergy.
    float range() const;
    // value() times the power source's factor; over-time damage also times the
    // DamageOverTime stat of the source's side. A source that needs a missing
    // unit or hit record gives 0; an unknown source logs and gives 0.
    float EffectValue(const BattleMonster* casterUnit, const BattleMonster* targetUnit,
                      const HitInfo* conditionalHit) const;

    void Inject(Data::EffectFloatField field, Data::EffectFieldMode mode, float v);
    // A slot holds (or held) this effect: from then on its numbers count in
    // stat reads. Called by the slot.
    void MarkWorn() { worn = true; }
    void ResetInjections();
    void ResetInjectionField(Data::EffectFloatField field);

    // --- Descriptions ---
    // The number of the first description parameter; 0 (logged) without
    // parameters or for a parameter that is not a number.
    float GetFirstDisplayableParam() const;
    // The localised description with its parameters; with the same effect at
    // the next level, each parameter that differs carries the difference.
    std::string Description(const BattleEffect* futureEffect) const;
    // The text of one description parameter; "<>" for an unknown name.
    std::string GetFieldValue(std::string_view name) const;

  private:
    float Synergyzed(float base, Data::SynergyMode mode, size_t memo) const;
    // Stats sum effects only through slots, so an effect no slot ever held
    // (a tower shot's damage, injected on every hit) moves no remembered stat.
    void NumbersChanged() const;

    BattleSkill* parentSkill;
    std::shared_ptr<const Data::Effect> info;
    float injectedValue = 0;
    float injectedDuration = 0;
    float injectedRange = 0;
    float injectedChanceToExecute = 0;
    float injectedChanceToGetHit = 0;
    mutable std::string id;
    std::shared_ptr<BattleEffect> conditionalEffect;
    Engine::Handle<BattleMonster> caster;
    HitInfo* conditionalHitInfo = nullptr;
    BattleEffect* conditionalParent = nullptr;
    bool isConditional = false;
    bool worn = false;
    // One remembered synergy read per synergised number (value, duration and
    // the two chances are read on every hit and tick).
    mutable std::array<SynergyMemo, 4> memos;
};

} // namespace BattleCore
