#pragma once
// What a rewarded video is watched for.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class AdType : int32_t
{
    DoubleRewards = 0,
    AFKChestBoost = 1,
    LootBoxBoost = 2,
    FreeGoldGems = 3,
    FreeTreasureChest = 4,
};

constexpr Ravik::EnumTable<AdType, 5> EnumNames(AdType)
{
    return {false, {{
        {AdType::DoubleRewards, "DoubleRewards"},
        {AdType::AFKChestBoost, "AFKChestBoost"},
        {AdType::LootBoxBoost, "LootBoxBoost"},
        {AdType::FreeGoldGems, "FreeGoldGems"},
        {AdType::FreeTreasureChest, "FreeTreasureChest"},
    }}};
}

inline std::string ToText(AdType value) { return Ravik::EnumText(value); }

} // namespace Ravik
