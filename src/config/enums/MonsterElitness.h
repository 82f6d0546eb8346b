#pragma once
// Rank of a monster; there is no 0.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class MonsterElitness : int32_t
{
    Normal = 1,
    Minion = 2,
    Unique = 3,
    SuperUnique = 4,
};

constexpr Ravik::EnumTable<MonsterElitness, 4> EnumNames(MonsterElitness)
{
    return {false, {{
        {MonsterElitness::Normal, "Normal"},
        {MonsterElitness::Minion, "Minion"},
        {MonsterElitness::Unique, "Unique"},
        {MonsterElitness::SuperUnique, "SuperUnique"},
    }}};
}

inline std::string ToText(MonsterElitness value) { return Ravik::EnumText(value); }

} // namespace Data
