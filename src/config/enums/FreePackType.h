#pragma once
// Free shop pack kinds.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class FreePackType : int32_t
{
    Gold = 0,
    Gems = 1,
    GoldNoAds = 2,
};

constexpr Ravik::EnumTable<FreePackType, 3> EnumNames(FreePackType)
{
    return {false, {{
        {FreePackType::Gold, "Gold"},
        {FreePackType::Gems, "Gems"},
        {FreePackType::GoldNoAds, "GoldNoAds"},
    }}};
}

inline std::string ToText(FreePackType value) { return Ravik::EnumText(value); }

} // namespace Ravik
