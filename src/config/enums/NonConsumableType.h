#pragma once
// One-time purchases: the progress-reward token of each difficulty and the battle-pass token.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class NonConsumableType : int32_t
{
    ProgressNormalToken = 0,
    ProgressNightmareToken = 1,
    ProgressHellToken = 2,
    BattlePassToken = 10,
};

constexpr Ravik::EnumTable<NonConsumableType, 4> EnumNames(NonConsumableType)
{
    return {false, {{
        {NonConsumableType::ProgressNormalToken, "ProgressNormalToken"},
        {NonConsumableType::ProgressNightmareToken, "ProgressNightmareToken"},
        {NonConsumableType::ProgressHellToken, "ProgressHellToken"},
        {NonConsumableType::BattlePassToken, "BattlePassToken"},
    }}};
}

inline std::string ToText(NonConsumableType value) { return Ravik::EnumText(value); }

} // namespace Ravik
