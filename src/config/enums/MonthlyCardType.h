#pragma once
// Monthly card kinds.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class MonthlyCardType : int32_t
{
    Basic = 0,
    Elite = 1,
};

constexpr Ravik::EnumTable<MonthlyCardType, 2> EnumNames(MonthlyCardType)
{
    return {false, {{
        {MonthlyCardType::Basic, "Basic"},
        {MonthlyCardType::Elite, "Elite"},
    }}};
}

inline std::string ToText(MonthlyCardType value) { return Ravik::EnumText(value); }

} // namespace Ravik
