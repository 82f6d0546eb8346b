#pragma once
// The shop's treasure chests; each opens with its own key item.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class TreasureChestType : int32_t
{
    TypeA = 0,
    TypeB = 1,
    TypeC = 2,
};

constexpr Ravik::EnumTable<TreasureChestType, 3> EnumNames(TreasureChestType)
{
    return {false, {{
        {TreasureChestType::TypeA, "TypeA"},
        {TreasureChestType::TypeB, "TypeB"},
        {TreasureChestType::TypeC, "TypeC"},
    }}};
}

inline std::string ToText(TreasureChestType value) { return Ravik::EnumText(value); }

} // namespace Ravik
