#pragma once
// What triggers an unlock rule.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class UnlockSourceType : int32_t
{
    ChapterQuestCompletion = 0,
};

constexpr Ravik::EnumTable<UnlockSourceType, 1> EnumNames(UnlockSourceType)
{
    return {false, {{
        {UnlockSourceType::ChapterQuestCompletion, "ChapterQuestCompletion"},
    }}};
}

inline std::string ToText(UnlockSourceType value) { return Ravik::EnumText(value); }

} // namespace Data
