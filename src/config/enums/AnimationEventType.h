#pragma once
// Events raised by unit animations; CustomEvent_10x are authored per skin.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

enum class AnimationEventType : int32_t
{
    None = -1,
    OnCastLast = 0,
    OnHit = 1,
    OnCast = 2,
    CustomEvent_101 = 101,
    CustomEvent_102 = 102,
    CustomEvent_103 = 103,
    CustomEvent_104 = 104,
};

constexpr Ravik::EnumTable<AnimationEventType, 8> EnumNames(AnimationEventType)
{
    return {false, {{
        {AnimationEventType::None, "None"},
        {AnimationEventType::OnCastLast, "OnCastLast"},
        {AnimationEventType::OnHit, "OnHit"},
        {AnimationEventType::OnCast, "OnCast"},
        {AnimationEventType::CustomEvent_101, "CustomEvent_101"},
        {AnimationEventType::CustomEvent_102, "CustomEvent_102"},
        {AnimationEventType::CustomEvent_103, "CustomEvent_103"},
        {AnimationEventType::CustomEvent_104, "CustomEvent_104"},
    }}};
}

inline std::string ToText(AnimationEventType value) { return Ravik::EnumText(value); }
