/*
 * Numbers the hub features and pairs each with its name for ToText. Three neighbouring entries
 * stand for the progress rewards of the three difficulties and are computed by
 * EnumsHelper::ToFeature, not looked up by name.
 */
#pragma once
// Hub features that unlock by rule.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class UnlockFeature : int32_t
{
    // EnumsHelper::ToFeature also answers this value for an unknown difficulty, and it is what a
    // zero-initialised UnlockFeature holds.
    DailyRewards = 0,
    AFKRewards = 1,
    DailyTasks = 2,
    BattlePass = 3,
    // ToFeature adds the difficulty to this number: Normal 4, Nightmare 5, Hell 6. Hard and
    // Extreme are thus the entries for Nightmare and Hell, and the three must stay adjacent.
    ProgressRewardsNormal = 4,
    ProgressRewardsHard = 5,
    ProgressRewardsExtreme = 6,
    FirstPurchaseRewards = 7,
    SpeedBattle = 8,
    RAID = 9,
    FreeGemsGold = 10,
    RateUs = 11,
    Rank = 12,
    DiscountPacks = 13,
    Bestiary = 14,
    ItemRarityUpgrade = 15,
    SkipTime = 16,
};

// The numbers run from 0 to 16 without a gap, which makes 17 rows; a new feature needs a row and a
// higher count.
constexpr Ravik::EnumTable<UnlockFeature, 17> EnumNames(UnlockFeature)
{
    return {false, {{
        {UnlockFeature::DailyRewards, "DailyRewards"},
        {UnlockFeature::AFKRewards, "AFKRewards"},
        {UnlockFeature::DailyTasks, "DailyTasks"},
        {UnlockFeature::BattlePass, "BattlePass"},
        {UnlockFeature::ProgressRewardsNormal, "ProgressRewardsNormal"},
        {UnlockFeature::ProgressRewardsHard, "ProgressRewardsHard"},
        {UnlockFeature::ProgressRewardsExtreme, "ProgressRewardsExtreme"},
        {UnlockFeature::FirstPurchaseRewards, "FirstPurchaseRewards"},
        {UnlockFeature::SpeedBattle, "SpeedBattle"},
        {UnlockFeature::RAID, "RAID"},
        {UnlockFeature::FreeGemsGold, "FreeGemsGold"},
        {UnlockFeature::RateUs, "RateUs"},
        {UnlockFeature::Rank, "Rank"},
        {UnlockFeature::DiscountPacks, "DiscountPacks"},
        {UnlockFeature::Bestiary, "Bestiary"},
        {UnlockFeature::ItemRarityUpgrade, "ItemRarityUpgrade"},
        {UnlockFeature::SkipTime, "SkipTime"},
    }}};
}

inline std::string ToText(UnlockFeature value) { return Ravik::EnumText(value); }

} // namespace Data
