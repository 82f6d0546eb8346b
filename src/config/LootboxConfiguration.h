#pragma once
// Settings of the timed loot boxes: slots, the drop strategy per quest level and
// the box kinds.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

class LootboxConfiguration
{
public:
    // Whether a quest level drops a loot box. Stored in content as its number.
    enum class DropStrategy : int32_t
    {
        NoDrop = 0,
        DropNormal = 1,
        DropForSure = 2,
    };
};

constexpr EnumTable<LootboxConfiguration::DropStrategy, 3> EnumNames(LootboxConfiguration::DropStrategy)
{
    using E = LootboxConfiguration::DropStrategy;
    return {false, {{{E::NoDrop, "NoDrop"}, {E::DropNormal, "DropNormal"}, {E::DropForSure, "DropForSure"}}}};
}

inline std::string ToText(LootboxConfiguration::DropStrategy value) { return EnumText(value); }

} // namespace Ravik
