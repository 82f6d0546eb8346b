#pragma once
// Kind of equipment; the numbers skip 1, 5, 6 and 7.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class EquipmentType : int32_t
{
    Any = 0,
    Armor = 2,
    Gear = 3,
    Trinket = 4,
    Weapon1 = 8,
    Weapon2 = 9,
};

constexpr Ravik::EnumTable<EquipmentType, 6> EnumNames(EquipmentType)
{
    return {false, {{
        {EquipmentType::Any, "Any"},
        {EquipmentType::Armor, "Armor"},
        {EquipmentType::Gear, "Gear"},
        {EquipmentType::Trinket, "Trinket"},
        {EquipmentType::Weapon1, "Weapon1"},
        {EquipmentType::Weapon2, "Weapon2"},
    }}};
}

inline std::string ToText(EquipmentType value) { return Ravik::EnumText(value); }

} // namespace Data
