#pragma once
// The player's equipment slots.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class EquipmentSlot : int32_t
{
    None = 0,
    Weapon1 = 1,
    Weapon2 = 2,
    Armor = 3,
    Gear1 = 4,
    Gear2 = 5,
    Trinket = 6,
};

constexpr Ravik::EnumTable<EquipmentSlot, 7> EnumNames(EquipmentSlot)
{
    return {false, {{
        {EquipmentSlot::None, "None"},
        {EquipmentSlot::Weapon1, "Weapon1"},
        {EquipmentSlot::Weapon2, "Weapon2"},
        {EquipmentSlot::Armor, "Armor"},
        {EquipmentSlot::Gear1, "Gear1"},
        {EquipmentSlot::Gear2, "Gear2"},
        {EquipmentSlot::Trinket, "Trinket"},
    }}};
}

inline std::string ToText(EquipmentSlot value) { return Ravik::EnumText(value); }

} // namespace Data
