#pragma once
// The four battle lanes (bit flags, so a skill slot can name several).
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

enum class Lane : int32_t
{
    None = 0,
    Lane_I = 1,
    Lane_II = 2,
    Lane_III = 4,
    Lane_IV = 8,
};

constexpr Ravik::EnumTable<Lane, 5> EnumNames(Lane)
{
    return {true, {{
        {Lane::None, "None"},
        {Lane::Lane_I, "Lane_I"},
        {Lane::Lane_II, "Lane_II"},
        {Lane::Lane_III, "Lane_III"},
        {Lane::Lane_IV, "Lane_IV"},
    }}};
}

inline std::string ToText(Lane value) { return Ravik::EnumText(value); }
constexpr Lane operator|(Lane a, Lane b) { return Lane(int32_t(a) | int32_t(b)); }
constexpr Lane operator&(Lane a, Lane b) { return Lane(int32_t(a) & int32_t(b)); }
