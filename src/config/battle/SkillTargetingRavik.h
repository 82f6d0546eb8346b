#pragma once
// How the card of a skill is aimed on the battlefield, and the engine layer its
// aiming ray-casts against. The numbers are stored in content: never renumber them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

enum class SkillTargetingRavik : int32_t
{
    Self = 0,
    Tower = 1,
    GroundPoint = 2,
    Lane = 3,
    Monster = 4,
    Battlefield = 5,
};

constexpr Ravik::EnumTable<SkillTargetingRavik, 6> EnumNames(SkillTargetingRavik)
{
    using E = SkillTargetingRavik;
    return {false,
            {{
                {E::Self, "Self"},
                {E::Tower, "Tower"},
                {E::GroundPoint, "GroundPoint"},
                {E::Lane, "Lane"},
                {E::Monster, "Monster"},
                {E::Battlefield, "Battlefield"},
            }}};
}

inline std::string ToText(SkillTargetingRavik value)
{
    return Ravik::EnumText(value);
}
