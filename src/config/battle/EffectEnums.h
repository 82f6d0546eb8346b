/*
 * Gives the fields of an effect row their closed sets of choices, and a text for each choice. Each
 * enum comes with two overloads picked by its type: EnumNames returns a constexpr table of value
 * and name pairs, its unnamed parameter serving only to select the table, and ToText hands the
 * value to Ravik::EnumText. A new enumerator therefore needs a pair in its table and a higher
 * count in the table's type. EffectType and EffectCondition also index arrays in
 * EffectHelpers.cpp, so those two must stay dense from 0 and their arrays must grow with them.
 */
#pragma once
// Enumerations of effect rows.
// The numbers are stored in content: never renumber them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

// The kind of an effect row; it selects the battle class built for the row.
enum class EffectType : int32_t
{
    // The one attachable type that IsTimed refuses; it is row 0 of TypeTable.
    Passive = 0,
    // Only this type and ImmediateConditional get a child row from FindConditionEffect; for the
    // other types conditionEffectID is ignored.
    PassiveConditional = 1,
    PassiveOverTime = 2,
    PassiveTemporal = 3,
    // Like Summon and Skill, this type has an empty row in TypeTable, so every EffectTypeHelper
    // predicate is false for it.
    Immediate = 4,
    ImmediateConditional = 5,
    ImmediateTemporal = 6,
    ImmediateOverTime = 7,
    Summon = 8,
    Skill = 9,
};

constexpr Ravik::EnumTable<EffectType, 10> EnumNames(EffectType)
{
    using E = EffectType;
    return {false,
            {{
                {E::Passive, "Passive"},
                {E::PassiveConditional, "PassiveConditional"},
                {E::PassiveOverTime, "PassiveOverTime"},
                {E::PassiveTemporal, "PassiveTemporal"},
                {E::Immediate, "Immediate"},
                {E::ImmediateConditional, "ImmediateConditional"},
                {E::ImmediateTemporal, "ImmediateTemporal"},
                {E::ImmediateOverTime, "ImmediateOverTime"},
                {E::Summon, "Summon"},
                {E::Skill, "Skill"},
            }}};
}

inline std::string ToText(EffectType value)
{
    return Ravik::EnumText(value);
}

// The trigger of a conditional effect.
enum class EffectCondition : int32_t
{
    // Default of a new row. It has no localised name: EffectConditionHelper::Localized answers it
    // with UnimplementedText.
    None = 0,
    OnAttack = 1,
    OnHit = 2,
    // Filtered by conditionSourceIn, the skill that struck the unit; conditionSource is not
    // consulted for it.
    OnGetHit = 3,
    OnDeath = 4,
    OnLevelUp = 5,
    OnCastSkill = 6,
    // Filtered by conditionSource like OnAttack, OnHit and OnCastSkill, but unlike those it offers
    // no choice of target.
    OnKill = 7,
};

constexpr Ravik::EnumTable<EffectCondition, 8> EnumNames(EffectCondition)
{
    using E = EffectCondition;
    return {false,
            {{
                {E::None, "None"},
                {E::OnAttack, "OnAttack"},
                {E::OnHit, "OnHit"},
                {E::OnGetHit, "OnGetHit"},
                {E::OnDeath, "OnDeath"},
                {E::OnLevelUp, "OnLevelUp"},
                {E::OnCastSkill, "OnCastSkill"},
                {E::OnKill, "OnKill"},
            }}};
}

inline std::string ToText(EffectCondition value)
{
    return Ravik::EnumText(value);
}

// Who receives the child effect a trigger applies.
enum class EffectConditionTarget : int32_t
{
    // Default of a new row. The choice has a meaning only where HasTargetChoice is true, so not
    // for OnDeath, OnLevelUp or OnKill.
    Caster = 0,
    Target = 1,
};

constexpr Ravik::EnumTable<EffectConditionTarget, 2> EnumNames(EffectConditionTarget)
{
    using E = EffectConditionTarget;
    return {false,
            {{
                {E::Caster, "Caster"},
                {E::Target, "Target"},
            }}};
}

inline std::string ToText(EffectConditionTarget value)
{
    return Ravik::EnumText(value);
}

// Which skill's action may trigger a conditional effect.
enum class EffectConditionSource : int32_t
{
    // Matched by comparing skill pointers, not slots, so it also works for a skill that sits in no
    // slot.
    ThisSkill = 0,
    AnySkill = 1,
    // The slot numbers are shifted by two against EffectSkillSlot: MainSkill is 2 here and 0
    // there, so a plain cast would turn this MainSkill into Slot2Skill. Convert by name.
    MainSkill = 2,
    Slot1Skill = 3,
    Slot2Skill = 4,
    Slot3Skill = 5,
    Slot4Skill = 6,
    SlotSpecialSkill = 7,
};

constexpr Ravik::EnumTable<EffectConditionSource, 8> EnumNames(EffectConditionSource)
{
    using E = EffectConditionSource;
    return {false,
            {{
                {E::ThisSkill, "ThisSkill"},
                {E::AnySkill, "AnySkill"},
                {E::MainSkill, "MainSkill"},
                {E::Slot1Skill, "Slot1Skill"},
                {E::Slot2Skill, "Slot2Skill"},
                {E::Slot3Skill, "Slot3Skill"},
                {E::Slot4Skill, "Slot4Skill"},
                {E::SlotSpecialSkill, "SlotSpecialSkill"},
            }}};
}

inline std::string ToText(EffectConditionSource value)
{
    return Ravik::EnumText(value);
}

// Which incoming skill may trigger an OnGetHit effect.
enum class EffectConditionSourceIn : int32_t
{
    // Accepts a hit that came without a skill too, since no slot is looked up for it.
    AnySkill = 0,
    MainSkill = 1,
    AnyButMainSkill = 2,
};

constexpr Ravik::EnumTable<EffectConditionSourceIn, 3> EnumNames(EffectConditionSourceIn)
{
    using E = EffectConditionSourceIn;
    return {false,
            {{
                {E::AnySkill, "AnySkill"},
                {E::MainSkill, "MainSkill"},
                {E::AnyButMainSkill, "AnyButMainSkill"},
            }}};
}

inline std::string ToText(EffectConditionSourceIn value)
{
    return Ravik::EnumText(value);
}

// The float fields of an effect that battle code may inject.
enum class EffectFloatField : int32_t
{
    // Default field of an EffectValueCurve, so a curve that names no field grows the effect's
    // value.
    Value = 0,
    Duration = 1,
    Range = 2,
    ChanceToExecute = 3,
    ChanceToGetHit = 4,
};

constexpr Ravik::EnumTable<EffectFloatField, 5> EnumNames(EffectFloatField)
{
    using E = EffectFloatField;
    return {false,
            {{
                {E::Value, "Value"},
                {E::Duration, "Duration"},
                {E::Range, "Range"},
                {E::ChanceToExecute, "ChanceToExecute"},
                {E::ChanceToGetHit, "ChanceToGetHit"},
            }}};
}

inline std::string ToText(EffectFloatField value)
{
    return Ravik::EnumText(value);
}

// How an injected float field combines with the given number.
enum class EffectFieldMode : int32_t
{
    Add = 0,
    Multiply = 1,
    Set = 2,
    SetSourceValue = 3,
};

constexpr Ravik::EnumTable<EffectFieldMode, 4> EnumNames(EffectFieldMode)
{
    using E = EffectFieldMode;
    return {false,
            {{
                {E::Add, "Add"},
                {E::Multiply, "Multiply"},
                {E::Set, "Set"},
                {E::SetSourceValue, "SetSourceValue"},
            }}};
}

inline std::string ToText(EffectFieldMode value)
{
    return Ravik::EnumText(value);
}

// What an effect's value multiplies.
enum class EffectPowerSource : int32_t
{
    // Without a power source, Effect::ValueIsPercent and ValueRoundedDesc go by the category of
    // the row's property instead.
    None = 0,
    CasterPower = 1,
    CasterPowerTower = 2,
    CasterPowerSkill = 3,
    // The numbers jump from 3 to 50, 101 and 201, so nine names span 0 to 202. Select by switch or
    // table search, never by using the number as an array index.
    CasterHPMax = 50,
    TargetPower = 101,
    TargetHPMax = 102,
    // Makes sense only for the child of an OnGetHit effect; GoodChildPowerSource refuses it under
    // other conditions.
    DamageReceived = 201,
    // Accepted by GoodChildPowerSource only under OnAttack and OnHit; even OnKill is refused.
    DamageInflicted = 202,
};

constexpr Ravik::EnumTable<EffectPowerSource, 9> EnumNames(EffectPowerSource)
{
    using E = EffectPowerSource;
    return {false,
            {{
                {E::None, "None"},
                {E::CasterPower, "CasterPower"},
                {E::CasterPowerTower, "CasterPowerTower"},
                {E::CasterPowerSkill, "CasterPowerSkill"},
                {E::CasterHPMax, "CasterHPMax"},
                {E::TargetPower, "TargetPower"},
                {E::TargetHPMax, "TargetHPMax"},
                {E::DamageReceived, "DamageReceived"},
                {E::DamageInflicted, "DamageInflicted"},
            }}};
}

inline std::string ToText(EffectPowerSource value)
{
    return Ravik::EnumText(value);
}

// Whose cooldowns a CooldownSubstract effect shortens.
enum class EffectSkillSlot : int32_t
{
    MainSkill = 0,
    Slot1Skill = 1,
    Slot2Skill = 2,
    Slot3Skill = 3,
    Slot4Skill = 4,
    SlotSpecialSkill = 5,
    // Names a skill by id rather than by place, so EffectSkillSlotHelper::Slot gives None for it
    // and IsValid gives false.
    SpecificSkill = 6,
    // This and AllButMainSkill stand for groups, numbered apart from the single slots; Slot cannot
    // express them and returns None, so test them with IsValid.
    AllSkills = 32,
    AllButMainSkill = 33,
};

constexpr Ravik::EnumTable<EffectSkillSlot, 9> EnumNames(EffectSkillSlot)
{
    using E = EffectSkillSlot;
    return {false,
            {{
                {E::MainSkill, "MainSkill"},
                {E::Slot1Skill, "Slot1Skill"},
                {E::Slot2Skill, "Slot2Skill"},
                {E::Slot3Skill, "Slot3Skill"},
                {E::Slot4Skill, "Slot4Skill"},
                {E::SlotSpecialSkill, "SlotSpecialSkill"},
                {E::SpecificSkill, "SpecificSkill"},
                {E::AllSkills, "AllSkills"},
                {E::AllButMainSkill, "AllButMainSkill"},
            }}};
}

inline std::string ToText(EffectSkillSlot value)
{
    return Ravik::EnumText(value);
}

// How repeated applications of an effect on one unit combine.
enum class EffectStackability : int32_t
{
    // Default of a new row. This is the row's own setting; EffectTypeHelper::IsStackable answers a
    // separate question, about the row's type.
    None = 0,
    Stackable = 1,
    Resetable = 2,
};

constexpr Ravik::EnumTable<EffectStackability, 3> EnumNames(EffectStackability)
{
    using E = EffectStackability;
    return {false,
            {{
                {E::None, "None"},
                {E::Stackable, "Stackable"},
                {E::Resetable, "Resetable"},
            }}};
}

inline std::string ToText(EffectStackability value)
{
    return Ravik::EnumText(value);
}

// Where an effect's visual projectile sits on the unit.
enum class EffectProjectilePosition : int32_t
{
    // Default of a new row's rocketPosition.
    Custom = 0,
    Bottom = 1,
    Center = 2,
    Top = 3,
};

constexpr Ravik::EnumTable<EffectProjectilePosition, 4> EnumNames(EffectProjectilePosition)
{
    using E = EffectProjectilePosition;
    return {false,
            {{
                {E::Custom, "Custom"},
                {E::Bottom, "Bottom"},
                {E::Center, "Center"},
                {E::Top, "Top"},
            }}};
}

inline std::string ToText(EffectProjectilePosition value)
{
    return Ravik::EnumText(value);
}

} // namespace Data
