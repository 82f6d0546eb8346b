#pragma once
// The three questline difficulties.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class ProgressDifficulty : int32_t
{
    Normal = 0,
    Nightmare = 1,
    Hell = 2,
};

constexpr Ravik::EnumTable<ProgressDifficulty, 3> EnumNames(ProgressDifficulty)
{
    return {false, {{
        {ProgressDifficulty::Normal, "Normal"},
        {ProgressDifficulty::Nightmare, "Nightmare"},
        {ProgressDifficulty::Hell, "Hell"},
    }}};
}

inline std::string ToText(ProgressDifficulty value) { return Ravik::EnumText(value); }

} // namespace Ravik
