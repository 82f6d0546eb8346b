/*
 * Gives tests plain objects for units, skills and effects, two fakes that answer from them, and a
 * guard that installs a fake as the current services instance. A test creates the guard, sets
 * fields through * or ->, runs the configuration code and then reads `calls` or the changed
 * objects. The battle fake shares ownership of the effects and skills it makes, while most links
 * between units, skills and effects are raw pointers that a test must keep valid.
 */
#pragma once
// Recording stand-ins for the battle model and player progress, for testing the
// configuration without those subsystems. The battle types are defined here as
// small test doubles (this test program links no battle library).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/battle/EffectEnums.h"
#include "config/battle/SkillSlots.h"
#include "config/enums/TeamMember.h"
#include "config/services/BattleServices.h"
#include "config/services/ProgressServices.h"

namespace BattleCore
{
// Holds data without behaviour; the fake reads these fields when asked about a unit. The skills in
// the map are not owned.
class BattleMonster
{
public:
    std::string name;
    int32_t hpMax = 0;
    int32_t manaMax = 0;
    float powerTower = 0;
    float powerSkill = 0;
    // A new unit stands on the Monsters side, so a test about another side has to set this.
    Data::TeamMember team = Data::TeamMember::Monsters;
    // Active battle skills by id, and the slots of the unit's definition.
    std::map<std::string, BattleSkill*> skillsById{};
    // SlotForSkill searches here by the id of a skill.
    Data::SkillSlots slots{};
};

class BattleSkill
{
public:
    std::shared_ptr<Data::Skill> definition;
    // Not owned. Null stands for a skill without a caster and is recorded as "none".
    BattleMonster* caster = nullptr;
    std::string id;
    float castRange = 0;
    float radius = 0;
    float cooldown = 0;
    float rocketLifeSpan = 0;
    float rocketMoveSpeed = 0;
    float positionAlterationDistance = 0;
    // Battle effects by definition row id.
    std::map<std::string, BattleEffect*> effectsByRowId;
};

// Name and namespace must match the type that BattleServices uses, because the fake creates its
// effects under that name.
class BattleEffect
{
public:
    BattleSkill* skill = nullptr;
    std::shared_ptr<Data::Effect> definition;
    BattleMonster* caster = nullptr;
    // Shared, so the child lives at least as long as its parent. A chain that led back to the
    // parent would never be freed.
    std::shared_ptr<BattleEffect> conditionalChild;
    // Written by Inject, set to 0 by ResetInjections, and read by both Value and
    // GetFirstDisplayableParam.
    float value = 0;
    std::string description;
    Data::EffectCondition condition = Data::EffectCondition::None;
    float duration = 0;
    // The chances start at 1 instead of 0, so a test has to lower them to get an effect that is
    // not certain.
    float chanceToExecute = 1;
    float chanceForGetHit = 1;
    // What EffectValue answers (the value computed with the caster's power).
    float effectValue = 0;
};

// Has no content because the fake ignores hit information; being defined, it can be created and
// passed by a test.
class HitInfo
{
};
} // namespace BattleCore

namespace Ravik::Testing
{

// Installs a services instance for one test and restores the stand-in after.
template <typename Services, typename Fake>
class ScopedServices
{
public:
    // The fake is built first and then installed, and the guard keeps its own reference to it for
    // the test to use.
    ScopedServices() : fake(std::make_shared<Fake>()) { Services::SetInstance(fake); }
    // Clears the instance and does not bring back an earlier fake. Two guards for the same
    // Services must therefore not overlap: the end of the inner one would leave the outer one
    // uninstalled.
    ~ScopedServices() { Services::SetInstance(nullptr); }
    // A copy would clear the instance in its destructor while the first guard is still in use.
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;
    Fake& operator*() { return *fake; }
    Fake* operator->() { return fake.get(); }

private:
    std::shared_ptr<Fake> fake;
};

// Every call is appended to `calls` as "Name(args)"; effects and skills are
// made as the test doubles above and kept in `effects` / `skills`.
class FakeBattleServices : public Data::BattleServices
{
public:
    // One PutOn that has not been undone. All three fields together identify it for PutOff.
    struct Attachment
    {
        BattleEffect* effect;
        BattleMonster* target;
        int32_t castId;
    };

    // Kept in call order, so back() is the latest. Entries pile up for the lifetime of the fake;
    // clear the list to look at one step alone.
    std::vector<std::string> calls;
    // Keeps the effects alive after the tested code drops them, so that a test can still inspect
    // them and pointers to them stay valid.
    std::vector<std::shared_ptr<BattleEffect>> effects;
    std::vector<std::shared_ptr<BattleSkill>> skills;
    // Shows what is attached at this moment. If it is empty at the end, each PutOn was matched by
    // a PutOff.
    std::vector<Attachment> attached;
    // Keyed by the parameter name alone, so one entry answers for all skills.
    std::map<std::string, RocketParamValue> rocketParams;

    std::shared_ptr<BattleEffect> BattleEffectGenerationForSkill(BattleSkill* skill, std::shared_ptr<Data::Effect> effect,
                                                                 BattleMonster* caster) override;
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
    float EffectValue(const BattleEffect& effect, BattleMonster* caster, BattleMonster* target,
                      HitInfo* conditionalHitInfo) override;
    bool HasDescription(const BattleEffect& effect) override;
    std::string Description(const BattleEffect& effect, const BattleEffect* futureEffect) override;
    float GetFirstDisplayableParam(const BattleEffect& effect) override;
    void SetCaster(BattleEffect& effect, BattleMonster* caster) override;
    void SetConditionalEffect(BattleEffect& effect, std::shared_ptr<BattleEffect> child) override;
    void PutOn(BattleEffect& effect, BattleMonster& target, int32_t castId) override;
    void PutOff(BattleEffect& effect, BattleMonster& target, int32_t castId) override;

    std::shared_ptr<BattleSkill> CreateBattleSkill(std::shared_ptr<Data::Skill> skill, BattleMonster* caster) override;
    std::string SkillId(const BattleSkill& skill) override;
    float CastRange(const BattleSkill& skill) override;
    float Radius(const BattleSkill& skill) override;
    float Cooldown(const BattleSkill& skill) override;
    float RocketLifeSpan(const BattleSkill& skill) override;
    float RocketMoveSpeed(const BattleSkill& skill) override;
    float PositionAlterationDistance(const BattleSkill& skill) override;
    RocketParamValue GetRocketParamValue(const BattleSkill& skill, std::string_view name) override;
    BattleEffect* EffectByRowID(const BattleSkill& skill, std::string_view id) override;
    BattleMonster* SkillCaster(const BattleSkill& skill) override;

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

// Answers from its public fields and records every call in `calls`.
class FakeProgressServices : public Data::ProgressServices
{
public:
    // Filled by ConvertGoldTokenToGoldItem and Stack; the plain queries leave no entry.
    std::vector<std::string> calls;
    // Off by default, so a test that needs player progress must turn it on.
    bool hasLocalProgress = false;
    int32_t afkLevel = 1;
    // 60 per minute is one gold per second, so by default the gold for a time equals its seconds.
    int32_t goldPerMinute = 60;
    std::map<std::string, bool> unlocked;      // "type/value" -> unlocked; absent counts as unlocked
    std::map<std::string, bool> skillUnlocked; // absent counts as unlocked
    std::map<std::string, bool> skillMaxLevel; // absent counts as not at max
    // Stack merges by itemID, so generated gold joins other items that carry this ID.
    std::string goldItemID = "gold";
    // An itemID that is absent here is not a token, and converting such an item gives null.
    std::map<std::string, int32_t> goldTokenSeconds; // itemID of a gold token -> its valueInt

    ItemPtr ConvertGoldTokenToGoldItem(const Item* item, float countAmplifier) override;
    ItemPtr GenerateGoldItem(int32_t count) override;
    int32_t CalculateGoldForTime(int32_t seconds) override;
    int32_t AFKRewardsLevel() override;
    int32_t CurrentGoldPerMinute() override;
    bool HasLocalProgress() override;
    bool IsUnlocked(Data::UnlockTargetType type, std::string_view value) override;
    bool IsSkillUnlocked(std::string_view skillId) override;
    bool IsSkillMaxLevel(std::string_view skillId) override;
    // Works on the caller's list and can make it shorter, so indices and iterators taken before
    // the call may no longer fit.
    void Stack(std::vector<ItemPtr>& items) override;
};

using ScopedBattleServices = ScopedServices<Data::BattleServices, FakeBattleServices>;
using ScopedProgressServices = ScopedServices<Data::ProgressServices, FakeProgressServices>;

} // namespace Ravik::Testing
