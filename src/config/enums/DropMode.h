#pragma once
// How a drop-table row chooses what it gives.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class DropMode : int32_t
{
    WildCard = 0,
    SpecificItem = 1,
    DropEntity = 2,
};

constexpr Ravik::EnumTable<DropMode, 3> EnumNames(DropMode)
{
    return {false, {{
        {DropMode::WildCard, "WildCard"},
        {DropMode::SpecificItem, "SpecificItem"},
        {DropMode::DropEntity, "DropEntity"},
    }}};
}

inline std::string ToText(DropMode value) { return Ravik::EnumText(value); }

} // namespace Data
