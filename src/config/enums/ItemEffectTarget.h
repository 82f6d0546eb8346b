#pragma once
// Whom the effects of an equipment item are put on.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class ItemEffectTarget : int32_t
{
    Player = 0,
    Tower = 1,
};

constexpr Ravik::EnumTable<ItemEffectTarget, 2> EnumNames(ItemEffectTarget)
{
    return {false, {{
        {ItemEffectTarget::Player, "Player"},
        {ItemEffectTarget::Tower, "Tower"},
    }}};
}

inline std::string ToText(ItemEffectTarget value) { return Ravik::EnumText(value); }

} // namespace Data
