#pragma once
// Enumerations of synergy rows.
// The numbers are stored in content: never renumber them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

// The skill or effect field a synergy row changes (below 50: skill fields).
enum class SynergyMode : int32_t
{
    SkillCastRange = 0,
    SkillRadius = 1,
    SkillCooldown = 2,
    SkillDuration = 3,
    SkillMoveSpeed = 4,
    SkillParameter = 5,
    SkillPositionAlteration = 6,
    EffectValue = 50,
    EffectChanceToExecute = 51,
    EffectChanceForGetHit = 52,
    EffectDuration = 53,
    EffectSynergyValue = 54,
};

constexpr Ravik::EnumTable<SynergyMode, 12> EnumNames(SynergyMode)
{
    using E = SynergyMode;
    return {false,
            {{
                {E::SkillCastRange, "SkillCastRange"},
                {E::SkillRadius, "SkillRadius"},
                {E::SkillCooldown, "SkillCooldown"},
                {E::SkillDuration, "SkillDuration"},
                {E::SkillMoveSpeed, "SkillMoveSpeed"},
                {E::SkillParameter, "SkillParameter"},
                {E::SkillPositionAlteration, "SkillPositionAlteration"},
                {E::EffectValue, "EffectValue"},
                {E::EffectChanceToExecute, "EffectChanceToExecute"},
                {E::EffectChanceForGetHit, "EffectChanceForGetHit"},
                {E::EffectDuration, "EffectDuration"},
                {E::EffectSynergyValue, "EffectSynergyValue"},
            }}};
}

inline std::string ToText(SynergyMode value)
{
    return Ravik::EnumText(value);
}

// Whether a synergy changes a skill field or an effect row field.
enum class SynergyType : int32_t
{
    Skill = 0,
    SkillEffect = 1,
};

constexpr Ravik::EnumTable<SynergyType, 2> EnumNames(SynergyType)
{
    using E = SynergyType;
    return {false,
            {{
                {E::Skill, "Skill"},
                {E::SkillEffect, "SkillEffect"},
            }}};
}

inline std::string ToText(SynergyType value)
{
    return Ravik::EnumText(value);
}

// How a synergy value combines with the current value.
enum class SynergyChangeMode : int32_t
{
    Set = 0,
    Add = 1,
    Multiply = 2,
};

constexpr Ravik::EnumTable<SynergyChangeMode, 3> EnumNames(SynergyChangeMode)
{
    using E = SynergyChangeMode;
    return {false,
            {{
                {E::Set, "Set"},
                {E::Add, "Add"},
                {E::Multiply, "Multiply"},
            }}};
}

inline std::string ToText(SynergyChangeMode value)
{
    return Ravik::EnumText(value);
}

} // namespace Data
