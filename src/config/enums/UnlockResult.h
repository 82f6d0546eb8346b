#pragma once
// State of an unlock target.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class UnlockResult : int32_t
{
    Unlocked = 0,
    Locked = 1,
    NotFound = 2,
};

constexpr Ravik::EnumTable<UnlockResult, 3> EnumNames(UnlockResult)
{
    return {false, {{
        {UnlockResult::Unlocked, "Unlocked"},
        {UnlockResult::Locked, "Locked"},
        {UnlockResult::NotFound, "NotFound"},
    }}};
}

inline std::string ToText(UnlockResult value) { return Ravik::EnumText(value); }

} // namespace Data
