#pragma once
// Identity numbers of the offers: the tower packs bought with gems and the
// discounted offers of the discount popup. Tower packs are found by theirs and
// the current discount pack is stored as its number.
// The numbers are stored in content and in the device's settings: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class InappId : int32_t
{
    None = 0,
    TowerPack01 = 600,
    TowerPack02 = 601,
    TowerPack03 = 602,
    // Discounted offers (the base product belongs to the shop).
    DiscountPack01 = 700,
    DiscountPack02 = 701,
    DiscountPack03 = 702,
};

constexpr Ravik::EnumTable<InappId, 7> EnumNames(InappId)
{
    return {false, {{
        {InappId::None, "None"},
        {InappId::TowerPack01, "TowerPack01"},
        {InappId::TowerPack02, "TowerPack02"},
        {InappId::TowerPack03, "TowerPack03"},
        {InappId::DiscountPack01, "DiscountPack01"},
        {InappId::DiscountPack02, "DiscountPack02"},
        {InappId::DiscountPack03, "DiscountPack03"},
    }}};
}

inline std::string ToText(InappId value) { return Ravik::EnumText(value); }

} // namespace Ravik
