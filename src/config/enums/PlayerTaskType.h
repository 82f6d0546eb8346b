/*
 * Numbers the kinds of player task and pairs each with the name that ToText returns through
 * EnumText. The quest entries form a block that EnumsHelper::ToDailyTask reaches by adding a
 * difficulty, so their order is part of the contract and not just a matter of style.
 */
#pragma once
// Counters of daily tasks and achievements.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Ravik
{

enum class PlayerTaskType : int32_t
{
    // Also the answer of EnumsHelper::ToDailyTask for an unknown difficulty, so a caller can tell
    // that failure from a real task.
    None = 0,
    // Base of the quest block: Normal, Nightmare and Hell (0, 1, 2) are added to it and give 1, 2
    // and 3. Putting another task between these three would send a difficulty to the wrong
    // counter.
    PlayNormalQuest = 1,
    PlayNightmareQuest = 2,
    PlayHellQuest = 3,
    WatchAd = 10,
    UseStamina = 11,
    Login = 12,
    CastSkills = 13,
    DefeatMonsters = 14,
    LevelUpEquipment = 15,
    OpenLootBox = 16,
    OpenLootChest = 17,
    ResetAllTalents = 18,
    RAIDPlay = 19,
    GainLegendaryItem = 100,
    UpgradeItemRarity = 101,
    AquireGold = 102,
    AquireGems = 103,
    SpendGold = 104,
    SpendGems = 105,
    ReachPlayerLevel = 106,
};

// The count must equal the number of rows, now 21; the numbering has gaps, so it cannot be taken
// from the last value, 106.
constexpr Ravik::EnumTable<PlayerTaskType, 21> EnumNames(PlayerTaskType)
{
    // The leading flag is false here, while the table of Lane, whose values are bit flags, passes
    // true.
    return {false, {{
        {PlayerTaskType::None, "None"},
        {PlayerTaskType::PlayNormalQuest, "PlayNormalQuest"},
        {PlayerTaskType::PlayNightmareQuest, "PlayNightmareQuest"},
        {PlayerTaskType::PlayHellQuest, "PlayHellQuest"},
        {PlayerTaskType::WatchAd, "WatchAd"},
        {PlayerTaskType::UseStamina, "UseStamina"},
        {PlayerTaskType::Login, "Login"},
        {PlayerTaskType::CastSkills, "CastSkills"},
        {PlayerTaskType::DefeatMonsters, "DefeatMonsters"},
        {PlayerTaskType::LevelUpEquipment, "LevelUpEquipment"},
        {PlayerTaskType::OpenLootBox, "OpenLootBox"},
        {PlayerTaskType::OpenLootChest, "OpenLootChest"},
        {PlayerTaskType::ResetAllTalents, "ResetAllTalents"},
        {PlayerTaskType::RAIDPlay, "RAIDPlay"},
        {PlayerTaskType::GainLegendaryItem, "GainLegendaryItem"},
        {PlayerTaskType::UpgradeItemRarity, "UpgradeItemRarity"},
        {PlayerTaskType::AquireGold, "AquireGold"},
        {PlayerTaskType::AquireGems, "AquireGems"},
        {PlayerTaskType::SpendGold, "SpendGold"},
        {PlayerTaskType::SpendGems, "SpendGems"},
        {PlayerTaskType::ReachPlayerLevel, "ReachPlayerLevel"},
    }}};
}

inline std::string ToText(PlayerTaskType value) { return Ravik::EnumText(value); }

} // namespace Ravik
