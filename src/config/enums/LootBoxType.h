#pragma once
// The timed loot-box kinds.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class LootBoxType : int32_t
{
    TypeA = 0,
    TypeB = 1,
    TypeC = 2,
};

constexpr Ravik::EnumTable<LootBoxType, 3> EnumNames(LootBoxType)
{
    return {false, {{
        {LootBoxType::TypeA, "TypeA"},
        {LootBoxType::TypeB, "TypeB"},
        {LootBoxType::TypeC, "TypeC"},
    }}};
}

inline std::string ToText(LootBoxType value) { return Ravik::EnumText(value); }

} // namespace Ravik
