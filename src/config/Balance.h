#pragma once
// The economy's numbers: level caps, return rates, the rarity ladder, upgrade
// costs, and the curves that turn a level, a star count or a point count into a
// cost, a power, hit points or stamina. A curve value used as a count or cost is
// truncated toward zero. The formulas combining several curves (player power,
// stamina regeneration, levelling) belong to player progress.

#include <cstdint>
#include <string>
#include <vector>

#include "config/Asset.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/ItemRarity.h"
#include "foundation/json/Record.h"
#include "foundation/json/RoundedCurve.h"
#include "platform/math/Curve.h"

namespace Data
{

class Balance : public Asset
{
public:
    static constexpr const char* TooManyStarsText = "GetCumulativeStarsForRarity({0}, {1}) too many stars in!";
    static constexpr const char* EquipmentTypeNotFoundText =
        "Balance.GetEquipmentLevelUpgradeCost({0}, {1}, out, out) type not found!";
    static constexpr const char* RarityRowNotFoundText = "Balance.{0}({1}) rarity row NOT found!";
    static constexpr const char* CurveFailedText = "Balance.{0}({1}) curve cannot be evaluated: {2}";

    // One rung group of the rarity ladder.
    class ItemRarityResource
    {
    public:
        ItemRarity rarity = ItemRarity::Any;
        // The item level at which effects that start on this rarity begin to grow.
        int32_t itemRarityMin = 0;
        // The highest item level at this rarity.
        int32_t itemRarityMax = 0;
        int32_t starsCount = 0;
        // Rarity experience at the bottom of the ladder (read from the Normal row only).
        int32_t initialStarExperience = 0;
        // Rarity experience needed for star j of this rarity, j from 1.
        Kelvo::RoundedCurve valuePerStar;

        KELVO_RECORD(ItemRarityResource, KELVO_FIELD(rarity), KELVO_FIELD(itemRarityMin), KELVO_FIELD(itemRarityMax),
                     KELVO_FIELD(starsCount), KELVO_FIELD(initialStarExperience), KELVO_FIELD(valuePerStar))
    };

    // Level-up costs of one equipment type, over the item's current level.
    class EquipmentLevelUpgradeItem
    {
    public:
        EquipmentType equipmentType = EquipmentType::Any;
        Kelvo::RoundedCurve goldCostPerLevel;
        Kelvo::RoundedCurve materialCostPerLevel;

        KELVO_RECORD(EquipmentLevelUpgradeItem, KELVO_FIELD(equipmentType), KELVO_FIELD(goldCostPerLevel),
                     KELVO_FIELD(materialCostPerLevel))
    };

    // Level-up costs of towers, over the tower's current level.
    class TowerLevelUpgradeItem
    {
    public:
        Kelvo::RoundedCurve goldCostPerLevel;
        Kelvo::RoundedCurve materialCostPerLevel;

        KELVO_RECORD(TowerLevelUpgradeItem, KELVO_FIELD(goldCostPerLevel), KELVO_FIELD(materialCostPerLevel))
    };

    int32_t playerLevelMax = 100;
    int32_t equipmentItemMaxLevel = 100;
    // Authored star limit; no operation reads it.
    int32_t equipmentStarsMax = 5;
    // Gold per point of rarity experience added in a rarity upgrade.
    float rarityExpToGoldCostRate = 1;
    // Share of an item's rarity experience that it yields when consumed.
    float rarityExpReturnRate = 0.75f;
    // Shares of the gold and materials put into an item's levels that are returned.
    float rarityGoldReturnRate = 1;
    float rarityMaterialReturnRate = 1;
    int32_t towersMaxLevel = 100;
    int32_t skillDecksCount = 1;
    int32_t skillDeckSize = 6;
    int32_t skillsMaxLevel = 100;
    Kelvo::RoundedCurve skillGoldCostPerLevel;
    Kelvo::RoundedCurve skillCardCostPerLevel;
    int32_t battlePassProgressWithGemsCost = 200;
    int32_t raidStaminaCost = 5;
    // Gold price of the next talent point, over (points bought + 1).
    Kelvo::RoundedCurve talentsPointCost;
    // Stamina regained per second, over the player level.
    Kelvo::RoundedCurve staminaRegenPerPlayerLevel;
    // Experience needed to complete a player level.
    Kelvo::RoundedCurve experiencePerPlayerLevel;
    // Authored; no operation reads it.
    Kelvo::RoundedCurve towerToPlayerLevelLimit;
    // Delay before a card may drop again, over the number of cards in the battle's skill set.
    Kelvo::RoundedCurve cardsRepeatedDropDelay;
    // Power an equipped item of each type adds, over its level.
    Kelvo::RoundedCurve playerPowerItemsLevelArmor;
    Kelvo::RoundedCurve playerPowerItemsLevelGear;
    Kelvo::RoundedCurve playerPowerItemsLevelTrinket;
    Kelvo::RoundedCurve playerPowerItemsLevelWeapon1;
    Kelvo::RoundedCurve playerPowerItemsLevelWeapon2;
    // Power an equipped item's rarity and stars add, over its rarity-ladder index.
    Kelvo::RoundedCurve playerPowerItemsRarity;
    Kelvo::RoundedCurve playerPowerTalents;
    Kelvo::RoundedCurve playerPowerPlayerLevel;
    Kelvo::RoundedCurve playerPowerSkillLevel;
    // The player unit's hit points, over the player level.
    Kelvo::RoundedCurve playerLevelHP;
    // Stamina cap, over the player level.
    Kelvo::RoundedCurve staminaPerPlayerLevel;
    // Authored; no operation reads them.
    Engine::Curve dropForPreviousCompletedLevelD1;
    Engine::Curve dropForPreviousCompletedLevelD2;
    Engine::Curve dropForPreviousCompletedLevelD3;
    Engine::Curve chanceToTryGenerateLootbox;
    // The rarity ladder, one row per rarity from Normal to Legendary, ascending.
    std::vector<ItemRarityResource> itemRarityStarCost;
    // One row per equipment type that items use.
    std::vector<EquipmentLevelUpgradeItem> equipmentLevelUpgradeCost;
    TowerLevelUpgradeItem towerLevelUpgrade;

    // Row lookups take the first ladder row of that rarity.
    // The row, or null when there is none.
    const ItemRarityResource* GetItemRarityResource(ItemRarity rarity) const;
    // A row's field; 0 with an error when the rarity has no row.
    int32_t GetMaxStarsForRarity(ItemRarity rarity) const;
    int32_t GetMaxItemLevelForRarity(ItemRarity rarity) const;
    int32_t GetItemRarityStartLevel(ItemRarity rarity) const;
    int32_t GetInitialStarExperienceForRarity(ItemRarity rarity) const;
    // Sum of starsCount over all rows.
    int32_t GetItemAllRarityStarsCount() const;
    // Stars of all lower rarities plus stars; -1 with an error when stars
    // exceeds the rarity's star count.
    int32_t GetCumulativeStarsForRarity(ItemRarity rarity, int32_t stars) const;
    // Total rarity experience from the bottom of the ladder up to (rarity, stars).
    int32_t GetRarityExperienceForRarityAndStars(ItemRarity rarity, int32_t stars) const;
    // What raising an item from itemLevel to itemLevel + 1 costs; -1 and -1 with
    // an error when the type has no row.
    void GetEquipmentLevelUpgradeCost(EquipmentType type, int32_t itemLevel, int32_t& goldCost,
                                      int32_t& materialCost) const;
    void GetTowerLevelUpgradeCost(int32_t itemLevel, int32_t& goldCost, int32_t& materialCost) const;
    void GetSkillLevelUpgradeCost(int32_t skillLevel, int32_t& goldCost, int32_t& materialCost) const;

    // A curve's value at x truncated toward zero. Content whose rounding
    // settings cannot be evaluated gives 0 after an error naming the operation.
    static int32_t Truncated(const Kelvo::RoundedCurve& curve, int32_t x, const char* operation);

    KELVO_RECORD_DERIVED(Balance, Asset, KELVO_FIELD(playerLevelMax), KELVO_FIELD(equipmentItemMaxLevel),
                         KELVO_FIELD(equipmentStarsMax), KELVO_FIELD(rarityExpToGoldCostRate),
                         KELVO_FIELD(rarityExpReturnRate), KELVO_FIELD(rarityGoldReturnRate),
                         KELVO_FIELD(rarityMaterialReturnRate), KELVO_FIELD(towersMaxLevel),
                         KELVO_FIELD(skillDecksCount), KELVO_FIELD(skillDeckSize), KELVO_FIELD(skillsMaxLevel),
                         KELVO_FIELD(skillGoldCostPerLevel), KELVO_FIELD(skillCardCostPerLevel),
                         KELVO_FIELD(battlePassProgressWithGemsCost), KELVO_FIELD(raidStaminaCost),
                         KELVO_FIELD(talentsPointCost), KELVO_FIELD(staminaRegenPerPlayerLevel),
                         KELVO_FIELD(experiencePerPlayerLevel), KELVO_FIELD(towerToPlayerLevelLimit),
                         KELVO_FIELD(cardsRepeatedDropDelay), KELVO_FIELD(playerPowerItemsLevelArmor),
                         KELVO_FIELD(playerPowerItemsLevelGear), KELVO_FIELD(playerPowerItemsLevelTrinket),
                         KELVO_FIELD(playerPowerItemsLevelWeapon1), KELVO_FIELD(playerPowerItemsLevelWeapon2),
                         KELVO_FIELD(playerPowerItemsRarity), KELVO_FIELD(playerPowerTalents),
                         KELVO_FIELD(playerPowerPlayerLevel), KELVO_FIELD(playerPowerSkillLevel),
                         KELVO_FIELD(playerLevelHP), KELVO_FIELD(staminaPerPlayerLevel),
                         KELVO_FIELD(dropForPreviousCompletedLevelD1), KELVO_FIELD(dropForPreviousCompletedLevelD2),
                         KELVO_FIELD(dropForPreviousCompletedLevelD3), KELVO_FIELD(chanceToTryGenerateLootbox),
                         KELVO_FIELD(itemRarityStarCost), KELVO_FIELD(equipmentLevelUpgradeCost),
                         KELVO_FIELD(towerLevelUpgrade))
};

} // namespace Data
