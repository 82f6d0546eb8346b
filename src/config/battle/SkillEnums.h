/*
 * Pairs each enum with a table of its values and their texts, and with a ToText overload that
 * hands the value to Ravik::EnumText. The tables are constexpr functions told apart by their
 * parameter type alone. A new enumerator needs an unused number, a row in its table and a larger
 * row count in the table's return type.
 */
#pragma once
// Enumerations of skills.
// The numbers are stored in content: never renumber them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

// Which units a skill or effect may affect (SkillTargetingHelper decides).
enum class SkillTarget : int32_t
{
    // These are plain numbers and not bit flags. Combining Friendly (1) and Hostile (2) with a
    // bitwise or gives 3, which is All, while Friendly_Hostile is 4. Compare for equality only.
    Self = 0,
    Friendly = 1,
    Hostile = 2,
    All = 3,
    Friendly_Hostile = 4,
    Hostile_Self = 5,
    Friendly_Self = 6,
};

// The parameter has no name because its value is not read; its type picks the overload.
constexpr Ravik::EnumTable<SkillTarget, 7> EnumNames(SkillTarget)
{
    using E = SkillTarget;
    return {false,
            {{
                {E::Self, "Self"},
                {E::Friendly, "Friendly"},
                {E::Hostile, "Hostile"},
                {E::All, "All"},
                {E::Friendly_Hostile, "Friendly_Hostile"},
                {E::Hostile_Self, "Hostile_Self"},
                {E::Friendly_Self, "Friendly_Self"},
            }}};
}

// Being inline, this can be defined in a header that several source files include.
inline std::string ToText(SkillTarget value)
{
    return Ravik::EnumText(value);
}

// How a skill's target is chosen.
enum class SkillTargeting : int32_t
{
    // Skill starts with this value, which goes with its default target of Self.
    AutoSelf = 0,
    AutoTarget = 1,
    Point = 2,
    Target = 3,
    Free = 4,
};

// The count in the return type has to follow the rows: five enumerators, five rows.
constexpr Ravik::EnumTable<SkillTargeting, 5> EnumNames(SkillTargeting)
{
    using E = SkillTargeting;
    return {false,
            {{
                {E::AutoSelf, "AutoSelf"},
                {E::AutoTarget, "AutoTarget"},
                {E::Point, "Point"},
                {E::Target, "Target"},
                {E::Free, "Free"},
            }}};
}

inline std::string ToText(SkillTargeting value)
{
    return Ravik::EnumText(value);
}

// Authoring label of a skill.
enum class SkillUsage : int32_t
{
    // A new Skill has this label until its content sets another.
    Offensive = 0,
    Defensive = 1,
    Summon = 2,
};

constexpr Ravik::EnumTable<SkillUsage, 3> EnumNames(SkillUsage)
{
    using E = SkillUsage;
    return {false,
            {{
                {E::Offensive, "Offensive"},
                {E::Defensive, "Defensive"},
                {E::Summon, "Summon"},
            }}};
}

inline std::string ToText(SkillUsage value)
{
    return Ravik::EnumText(value);
}

// Pull or push of the units a skill hits.
enum class PositionAlterationType : int32_t
{
    // Zero is the default in Skill. The distance is kept apart, in
    // Skill::positionAlterationDistance.
    None = 0,
    Pull = 1,
    Push = 2,
};

constexpr Ravik::EnumTable<PositionAlterationType, 3> EnumNames(PositionAlterationType)
{
    using E = PositionAlterationType;
    return {false,
            {{
                {E::None, "None"},
                {E::Pull, "Pull"},
                {E::Push, "Push"},
            }}};
}

inline std::string ToText(PositionAlterationType value)
{
    return Ravik::EnumText(value);
}

// Whether a skill's projectiles slow the other projectiles they meet.
enum class ProjectileSlowTimeMode : int32_t
{
    // The mode only says whether to slow; the rate is a separate field, Skill::projectileSlowRate.
    None = 0,
    Slow = 1,
};

constexpr Ravik::EnumTable<ProjectileSlowTimeMode, 2> EnumNames(ProjectileSlowTimeMode)
{
    using E = ProjectileSlowTimeMode;
    return {false,
            {{
                {E::None, "None"},
                {E::Slow, "Slow"},
            }}};
}

inline std::string ToText(ProjectileSlowTimeMode value)
{
    return Ravik::EnumText(value);
}

// Where a skill's projectile starts and travels.
enum class RocketType : int32_t
{
    // The numbers follow no grouping: the kinds that start at the caster and travel are 2, 3, 8
    // and 10. A range test on the number would therefore mix them with others such as OnTarget
    // (4).
    None = 0,
    OnCaster = 1,
    CasterToPoint = 2,
    CasterToTarget = 3,
    OnTarget = 4,
    OnPoint = 5,
    CasterPosition = 6,
    TargetPosition = 7,
    CasterToTargetPosition = 8,
    PointToPoint = 9,
    CasterToLookingDirection = 10,
};

// Numbers run from 0 to 10, which makes eleven rows with None included.
constexpr Ravik::EnumTable<RocketType, 11> EnumNames(RocketType)
{
    using E = RocketType;
    return {false,
            {{
                {E::None, "None"},
                {E::OnCaster, "OnCaster"},
                {E::CasterToPoint, "CasterToPoint"},
                {E::CasterToTarget, "CasterToTarget"},
                {E::OnTarget, "OnTarget"},
                {E::OnPoint, "OnPoint"},
                {E::CasterPosition, "CasterPosition"},
                {E::TargetPosition, "TargetPosition"},
                {E::CasterToTargetPosition, "CasterToTargetPosition"},
                {E::PointToPoint, "PointToPoint"},
                {E::CasterToLookingDirection, "CasterToLookingDirection"},
            }}};
}

inline std::string ToText(RocketType value)
{
    return Ravik::EnumText(value);
}

// The slot a monster's active skill occupies.
enum class SkillSlot : int32_t
{
    // The number is not the one in the name: Slot1 is 2 and Slot4 is 5, so slot n is stored as n +
    // 1. Special jumps to 50, so the values suit neither a loop from None to Special nor direct
    // use as array positions.
    None = 0,
    Main = 1,
    Slot1 = 2,
    Slot2 = 3,
    Slot3 = 4,
    Slot4 = 5,
    Special = 50,
};

// The count is that of the rows, 7, and has nothing to do with the highest number, 50.
constexpr Ravik::EnumTable<SkillSlot, 7> EnumNames(SkillSlot)
{
    using E = SkillSlot;
    return {false,
            {{
                {E::None, "None"},
                {E::Main, "Main"},
                {E::Slot1, "Slot1"},
                {E::Slot2, "Slot2"},
                {E::Slot3, "Slot3"},
                {E::Slot4, "Slot4"},
                {E::Special, "Special"},
            }}};
}

inline std::string ToText(SkillSlot value)
{
    return Ravik::EnumText(value);
}

} // namespace Data
