#pragma once
// Rarity of an equipment item; Any stands for every rarity in drop rows and filters.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class ItemRarity : int32_t
{
    Any = 0,
    Normal = 1,
    Magic = 2,
    Rare = 3,
    Unique = 4,
    Legendary = 5,
};

constexpr Ravik::EnumTable<ItemRarity, 6> EnumNames(ItemRarity)
{
    return {false, {{
        {ItemRarity::Any, "Any"},
        {ItemRarity::Normal, "Normal"},
        {ItemRarity::Magic, "Magic"},
        {ItemRarity::Rare, "Rare"},
        {ItemRarity::Unique, "Unique"},
        {ItemRarity::Legendary, "Legendary"},
    }}};
}

inline std::string ToText(ItemRarity value) { return Ravik::EnumText(value); }

} // namespace Data
