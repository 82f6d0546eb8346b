#pragma once
// The content row of game mechanics: every skill, skill card, talent, item,
// tower, control item, level difficulty and mutation says what it does as a
// list of effect rows. The battle model turns each row into a battle effect
// (one class per EffectType). Rows are read-only content: whoever changes
// values (synergy levels of a card, a control item) works on a Utils::Clone copy.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/battle/EffectEnums.h"
#include "config/battle/PropertyEnums.h"
#include "config/battle/SkillEnums.h"
#include "config/battle/SynergyItem.h"
#include "config/enums/TeamMember.h"
#include "foundation/json/Record.h"

namespace Data
{

class Effect
{
  public:
    // Pseudo-field of descParams: the description of the linked child effect.
    static constexpr const char* fieldIsSkillOrEffect = "__skills_or_effects__";

    // A new row with a fresh GUID id.
    Effect();

    const std::string& ID() const { return id; }
    // Identity of this row object among all rows of the run: new for every
    // constructed or copied row (a move keeps it), never stored. Battle effects
    // built from one row share their runtime id through it; a copy of a row
    // (an item's or a card's) never shares it with the original.
    uint64_t Serial() const { return serial.value; }

    bool used = true;
    std::string tag;
    EffectType type = EffectType::Passive;
    PropertyType property = PropertyType::HP;
    SkillTarget target = SkillTarget::All;
    float duration = 0;
    float value = 0;
    EffectPowerSource source = EffectPowerSource::None;
    EffectStackability stackType = EffectStackability::None;
    int32_t stackCount = 1;
    std::string rocket;
    EffectProjectilePosition rocketPosition = EffectProjectilePosition::Custom;
    float range = 0;
    bool ignoreSilence = false;
    float chanceToExecute = 1;
    float chanceForGetHit = 0;
    EffectCondition condition = EffectCondition::None;
    EffectConditionTarget conditionTarget = EffectConditionTarget::Caster;
    EffectConditionSource conditionSource = EffectConditionSource::ThisSkill;
    EffectConditionSourceIn conditionSourceIn = EffectConditionSourceIn::AnySkill;
    // Id of the child row in the owner's conditionEffects list.
    std::optional<std::string> conditionEffectID;
    std::string summonID;
    float summonLifeSpan = 0;
    bool summonOnSpawnBone = false;
    int32_t summonCount = 1;
    int32_t summonsMax = 1;
    bool summonDieOnParentDeath = true;
    bool summonIgnoreParentRadius = false;
    bool summonUseParentTeam = true;
    TeamMember summonTeam = TeamMember::Monsters;
    std::string skillID;
    EffectSkillSlot cds_slot = EffectSkillSlot::MainSkill;
    std::vector<SynergyItem> synergies;
    // Localisation key of the description format text.
    std::string desc;
    // Field names whose display values fill {0}, {1}, ... of the description.
    std::vector<std::string> descParams;

    // The names descParams may use: the describable fields of an effect in
    // declaration order, then "__skills_or_effects__".
    static const std::vector<std::string>& descFields();

    // Whether the value is a fraction shown as a percent: any power source,
    // or, without one, a property of the PercentValues or Equipment category.
    bool ValueIsPercent() const;
    // The value as descriptions show it: with a power source its absolute
    // value to 3 decimals; without one, to 3 decimals (PercentValues),
    // 2 (Equipment) or 0 (other categories), sign kept. Halves to even.
    float ValueRoundedDesc(float val) const;

  private:
    struct InstanceSerial
    {
        InstanceSerial() : value(Next()) {}
        InstanceSerial(const InstanceSerial&) : value(Next()) {}
        InstanceSerial(InstanceSerial&& other) noexcept : value(other.value) { other.value = Next(); }
        InstanceSerial& operator=(const InstanceSerial& other)
        {
            if (this != &other) value = Next();
            return *this;
        }
        InstanceSerial& operator=(InstanceSerial&& other) noexcept
        {
            if (this != &other)
            {
                value = other.value;
                other.value = Next();
            }
            return *this;
        }
        static uint64_t Next();
        uint64_t value;
    };

    std::string id;
    InstanceSerial serial;

    KELVO_RECORD(Effect, KELVO_FIELD(id, Private, KeyName()), KELVO_FIELD(used), KELVO_FIELD(tag),
                 KELVO_FIELD(type), KELVO_FIELD(property), KELVO_FIELD(target), KELVO_FIELD(duration),
                 KELVO_FIELD(value), KELVO_FIELD(source), KELVO_FIELD(stackType), KELVO_FIELD(stackCount),
                 KELVO_FIELD(rocket), KELVO_FIELD(rocketPosition), KELVO_FIELD(range),
                 KELVO_FIELD(ignoreSilence), KELVO_FIELD(chanceToExecute), KELVO_FIELD(chanceForGetHit),
                 KELVO_FIELD(condition), KELVO_FIELD(conditionTarget), KELVO_FIELD(conditionSource),
                 KELVO_FIELD(conditionSourceIn), KELVO_FIELD(conditionEffectID), KELVO_FIELD(summonID),
                 KELVO_FIELD(summonLifeSpan), KELVO_FIELD(summonOnSpawnBone), KELVO_FIELD(summonCount),
                 KELVO_FIELD(summonsMax), KELVO_FIELD(summonDieOnParentDeath),
                 KELVO_FIELD(summonIgnoreParentRadius), KELVO_FIELD(summonUseParentTeam),
                 KELVO_FIELD(summonTeam), KELVO_FIELD(skillID), KELVO_FIELD(cds_slot), KELVO_FIELD(synergies),
                 KELVO_FIELD(desc), KELVO_FIELD(descParams))
};

} // namespace Data
