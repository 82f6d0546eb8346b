/*
 * Numbers the kinds of thing an unlock rule can open and names them for ToText through EnumText.
 */
#pragma once
// What an unlock rule unlocks.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

// There is no 0, so a zero-initialised value matches no enumerator. The numbers also have gaps, so
// they cannot serve as dense array indexes.
enum class UnlockTargetType : int32_t
{
    Skill = 1,
    Talent = 2,
    Tower = 3,
    Chapter = 5,
    ChapterQuest = 6,
    CardBanPoint = 10,
    UIScreen = 20,
    Features = 21,
    ChapterPack = 30,
};

// Nine rows for nine enumerators, although the highest number is 30; both must grow together.
constexpr Ravik::EnumTable<UnlockTargetType, 9> EnumNames(UnlockTargetType)
{
    return {false, {{
        {UnlockTargetType::Skill, "Skill"},
        {UnlockTargetType::Talent, "Talent"},
        {UnlockTargetType::Tower, "Tower"},
        {UnlockTargetType::Chapter, "Chapter"},
        {UnlockTargetType::ChapterQuest, "ChapterQuest"},
        {UnlockTargetType::CardBanPoint, "CardBanPoint"},
        {UnlockTargetType::UIScreen, "UIScreen"},
        {UnlockTargetType::Features, "Features"},
        {UnlockTargetType::ChapterPack, "ChapterPack"},
    }}};
}

inline std::string ToText(UnlockTargetType value) { return Ravik::EnumText(value); }

} // namespace Data
