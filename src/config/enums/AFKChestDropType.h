#pragma once
// What the idle chest may drop (bit flags).
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class AFKChestDropType : int32_t
{
    Gold = 1,
    Materials = 2,
    Equipment = 4,
};

constexpr Ravik::EnumTable<AFKChestDropType, 3> EnumNames(AFKChestDropType)
{
    return {true, {{
        {AFKChestDropType::Gold, "Gold"},
        {AFKChestDropType::Materials, "Materials"},
        {AFKChestDropType::Equipment, "Equipment"},
    }}};
}

inline std::string ToText(AFKChestDropType value) { return Ravik::EnumText(value); }
constexpr AFKChestDropType operator|(AFKChestDropType a, AFKChestDropType b) { return AFKChestDropType(int32_t(a) | int32_t(b)); }
constexpr AFKChestDropType operator&(AFKChestDropType a, AFKChestDropType b) { return AFKChestDropType(int32_t(a) & int32_t(b)); }

} // namespace Ravik
