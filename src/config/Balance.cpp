/*
 * Answers cost and rarity questions from authored rows and curves. Row getters share one lookup,
 * and each curve value used here passes through Truncated. Missing rows and failing curves are
 * logged and turned into 0 or -1 instead of throwing, so callers must tell such a fallback from a
 * real value.
 */
#include "config/Balance.h"

#include <algorithm>
#include <stdexcept>

#include "config/enums/EnumText.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Data
{

namespace
{
void RowMissing(const char* operation, ItemRarity rarity)
{
    Engine::Log::Error(Engine::Format(Balance::RarityRowNotFoundText, operation, rarity));
}
} // namespace

// 12.9 gives 12. Catching here lets one failing curve add 0 to a sum or cost while the caller
// carries on.
int32_t Balance::Truncated(const Kelvo::RoundedCurve& curve, int32_t x, const char* operation)
{
    try
    {
        return Engine::Numbers::TruncateToInt(curve.Evaluate(x));
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(Engine::Format(CurveFailedText, operation, x, e.what()));
        return 0;
    }
}

// Logs nothing on a miss, leaving that to callers, which know their operation's name. The pointer
// refers into itemRarityStarCost and is valid only while that vector is unchanged.
const Balance::ItemRarityResource* Balance::GetItemRarityResource(ItemRarity rarity) const
{
    for (const auto& row : itemRarityStarCost)
        if (row.rarity == rarity)
            return &row;
    return nullptr;
}

int32_t Balance::GetMaxStarsForRarity(ItemRarity rarity) const
{
    if (const auto* row = GetItemRarityResource(rarity))
        return row->starsCount;
    RowMissing("GetMaxStarsForRarity", rarity);
    return 0;
}

int32_t Balance::GetMaxItemLevelForRarity(ItemRarity rarity) const
{
    if (const auto* row = GetItemRarityResource(rarity))
        return row->itemRarityMax;
    RowMissing("GetMaxItemLevelForRarity", rarity);
    return 0;
}

int32_t Balance::GetItemRarityStartLevel(ItemRarity rarity) const
{
    if (const auto* row = GetItemRarityResource(rarity))
        return row->itemRarityMin;
    RowMissing("GetItemRarityStartLevel", rarity);
    return 0;
}

int32_t Balance::GetInitialStarExperienceForRarity(ItemRarity rarity) const
{
    if (const auto* row = GetItemRarityResource(rarity))
        return row->initialStarExperience;
    RowMissing("GetInitialStarExperienceForRarity", rarity);
    return 0;
}

int32_t Balance::GetItemAllRarityStarsCount() const
{
    int32_t sum = 0;
    for (const auto& row : itemRarityStarCost)
        sum += row.starsCount;
    return sum;
}

// Lower rarities are found by comparing enum values, so row order doesn't affect the sum. With 3
// stars on the lowest row and 4 on the next, two stars of the second rarity give 3 + 2 = 5. A
// rarity without a row yields just the lower rows' sum, and stars is then ignored.
int32_t Balance::GetCumulativeStarsForRarity(ItemRarity rarity, int32_t stars) const
{
    int32_t sum = 0;
    for (const auto& row : itemRarityStarCost)
    {
        if (row.rarity < rarity)
        {
            sum += row.starsCount;
        }
        else if (row.rarity == rarity)
        {
            if (stars > row.starsCount)
            {
                Engine::Log::Error(Engine::Format(TooManyStarsText, rarity, stars));
                return -1;
            }
            sum += stars;
        }
    }
    return sum;
}

// Starts from the Normal row's initial experience and adds each star's value up to the target.
// With an initial 10, Normal stars worth 5 and 7, and one star of the next rarity worth 20, the
// total is 42.
int32_t Balance::GetRarityExperienceForRarityAndStars(ItemRarity rarity, int32_t stars) const
{
    constexpr const char* operation = "GetRarityExperienceForRarityAndStars";
    int32_t total = 0;
    if (const auto* normal = GetItemRarityResource(ItemRarity::Normal))
        total = normal->initialStarExperience;
    else
        RowMissing(operation, ItemRarity::Normal);

    for (ItemRarity r : Ravik::EnumValues<ItemRarity>())
    {
        // Any is not a rung of the ladder, so it is passed over.
        if (r == ItemRarity::Any || r > rarity)
            continue;
        const auto* row = GetItemRarityResource(r);
        if (!row)
        {
            RowMissing(operation, r);
            continue;
        }
        // Lower rarities count in full. Stars beyond the target row's count are clamped here,
        // whereas GetCumulativeStarsForRarity rejects them.
        const int32_t last = r < rarity ? row->starsCount : std::min(stars, row->starsCount);
        // Each star is truncated before adding, so two values of 2.6 give 4, not 5.
        for (int32_t j = 1; j <= last; ++j)
            total += Truncated(row->valuePerStar, j, operation);
    }
    return total;
}

void Balance::GetEquipmentLevelUpgradeCost(EquipmentType type, int32_t itemLevel, int32_t& goldCost,
                                           int32_t& materialCost) const
{
    constexpr const char* operation = "GetEquipmentLevelUpgradeCost";
    for (const auto& row : equipmentLevelUpgradeCost)
    {
        if (row.equipmentType == type)
        {
            goldCost = Truncated(row.goldCostPerLevel, itemLevel, operation);
            materialCost = Truncated(row.materialCostPerLevel, itemLevel, operation);
            return;
        }
    }
    Engine::Log::Error(Engine::Format(EquipmentTypeNotFoundText, type, itemLevel));
    // Both outputs are set on this path too, and -1 tells a missing row from the 0 of a failing
    // curve.
    goldCost = -1;
    materialCost = -1;
}

// Towers share a single cost record, so there is no row to miss and no -1 result for one.
void Balance::GetTowerLevelUpgradeCost(int32_t itemLevel, int32_t& goldCost, int32_t& materialCost) const
{
    constexpr const char* operation = "GetTowerLevelUpgradeCost";
    goldCost = Truncated(towerLevelUpgrade.goldCostPerLevel, itemLevel, operation);
    materialCost = Truncated(towerLevelUpgrade.materialCostPerLevel, itemLevel, operation);
}

void Balance::GetSkillLevelUpgradeCost(int32_t skillLevel, int32_t& goldCost, int32_t& materialCost) const
{
    constexpr const char* operation = "GetSkillLevelUpgradeCost";
    goldCost = Truncated(skillGoldCostPerLevel, skillLevel, operation);
    materialCost = Truncated(skillCardCostPerLevel, skillLevel, operation);
}

} // namespace Data
