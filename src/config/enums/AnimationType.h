#pragma once
// Animation states of a unit skin.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

enum class AnimationType : int32_t
{
    None = 0,
    Idle = 1,
    Walk = 2,
    Attack = 3,
    GetHit = 4,
    Death = 5,
    Cast = 6,
    Custom = 7,
    Spawn = 8,
};

constexpr Ravik::EnumTable<AnimationType, 9> EnumNames(AnimationType)
{
    return {false, {{
        {AnimationType::None, "None"},
        {AnimationType::Idle, "Idle"},
        {AnimationType::Walk, "Walk"},
        {AnimationType::Attack, "Attack"},
        {AnimationType::GetHit, "GetHit"},
        {AnimationType::Death, "Death"},
        {AnimationType::Cast, "Cast"},
        {AnimationType::Custom, "Custom"},
        {AnimationType::Spawn, "Spawn"},
    }}};
}

inline std::string ToText(AnimationType value) { return Ravik::EnumText(value); }
