#pragma once
// Weapon class of a weapon item.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class WeaponClass : int32_t
{
    None = 0,
    Sword = 1,
    Axe = 2,
    Wand = 3,
    Bow = 4,
};

constexpr Ravik::EnumTable<WeaponClass, 5> EnumNames(WeaponClass)
{
    return {false, {{
        {WeaponClass::None, "None"},
        {WeaponClass::Sword, "Sword"},
        {WeaponClass::Axe, "Axe"},
        {WeaponClass::Wand, "Wand"},
        {WeaponClass::Bow, "Bow"},
    }}};
}

inline std::string ToText(WeaponClass value) { return Ravik::EnumText(value); }

} // namespace Data
