/*
 * Works out what an owned item yields when it is used up and how it sorts, choosing the formula by
 * the type of the definition passed with it. The functions keep no state and do not check that
 * item and definition belong together, so the caller must pair them correctly. Equipment takes its
 * upgrade sort key from RarityExperience, so a change to that formula also reorders upgrade
 * materials.
 */
#include "config/OwnedItemRules.h"

#include <algorithm>
#include <cmath>

#include "config/services/ProgressServices.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

int32_t OwnedItemRules::RarityExperience(const OwnedItem& item, const Item& source, const Balance& balance)
{
    switch (source.type)
    {
    case ItemType::RarityExperience: return source.valueInt;
    case ItemType::Equipment:
    {
        // With a return rate of 0.5, a base of 100 and 25 star experience, the share is 62.5 and
        // floors to 62. The lower bound of 1 keeps even the cheapest equipment worth something.
        const int32_t base = balance.GetRarityExperienceForRarityAndStars(item.Rarity(), item.Stars());
        const double share = double(balance.rarityExpReturnRate) * (double(base) + item.StarExp());
        return std::max(1, static_cast<int32_t>(std::floor(share)));
    }
    default: Engine::Log::Error(Engine::Format(RarityExperienceUnimplementedText, source.type)); return 0;
    }
}

bool OwnedItemRules::IsMaxLevel(const OwnedItem& item, const Balance& balance)
{
    return item.Level() >= balance.equipmentItemMaxLevel;
}

void OwnedItemRules::GetLevelResourcesContained(const OwnedItem& item, const Item& source, const Balance& balance,
                                                int32_t& gold, int32_t& materials)
{
    gold = 0;
    materials = 0;
    if (source.type != ItemType::Equipment)
    {
        Engine::Log::Error(Engine::Format(LevelResourcesUnsupportedText, item.Id()));
        return;
    }
    constexpr const char* operation = "GetLevelResourcesContained";
    // The first row for the equipment type decides; later rows for the same type are never read.
    for (const auto& row : balance.equipmentLevelUpgradeCost)
    {
        if (row.equipmentType != source.equipmentType)
            continue;
        int64_t goldSum = 0;
        int64_t materialSum = 0;
        // An item of level 3 adds the costs for 0, 1 and 2, and one of level 0 adds nothing. Each
        // step is truncated before it is summed, so the order of rounding matters.
        for (int32_t i = 0; i < item.Level(); ++i)
        {
            goldSum += Balance::Truncated(row.goldCostPerLevel, i, operation);
            materialSum += Balance::Truncated(row.materialCostPerLevel, i, operation);
        }
        gold = static_cast<int32_t>(std::ceil(double(balance.rarityGoldReturnRate) * double(goldSum)));
        materials = static_cast<int32_t>(std::ceil(double(balance.rarityMaterialReturnRate) * double(materialSum)));
        return;
    }
}

int32_t OwnedItemRules::InventoryOrder(const OwnedItem& item, const Item& source)
{
    switch (source.type)
    {
    // Rarity outweighs stars: rarity value 2 with 3 stars gives 200003, above any rarity 1 item
    // with fewer than 100000 stars.
    case ItemType::Equipment: return item.Stars() + 100000 * static_cast<int32_t>(item.Rarity());
    case ItemType::EquipmentMaterial: return 1000;
    case ItemType::RarityExperience: return 10000 * source.valueInt;
    case ItemType::EquipmentToken: return 1000000;
    default: return 0;
    }
}

int32_t OwnedItemRules::UpgradeMaterialOrderNumber(const OwnedItem& item, const Item& source, const Balance& balance)
{
    switch (source.type)
    {
    case ItemType::Equipment: return RarityExperience(item, source, balance);
    case ItemType::RarityExperience: return source.valueInt;
    default: return 0;
    }
}

int32_t OwnedItemRules::UpgradeMaterialOrderNumberForDisplay(const OwnedItem& item, const Item& source)
{
    switch (source.type)
    {
    // Here a higher rarity lowers the key, so rarity value 2 gives 800 and 3 gives 700.
    case ItemType::Equipment: return 1000 - 100 * static_cast<int32_t>(item.Rarity());
    case ItemType::RarityExperience: return 100000000 - 10000 * source.valueInt;
    default: return 0;
    }
}

std::vector<OwnedItemRules::OwnedItemPtr>& OwnedItemRules::Stack(std::vector<OwnedItemPtr>& targetList,
                                                                 const std::vector<OwnedItemPtr>& sourceItems)
{
    // This copies pointers, not items, so a change made to an item while stacking shows through
    // sourceItems too. The two lists must be different vectors, since inserting a vector's own
    // range into itself is undefined.
    targetList.insert(targetList.end(), sourceItems.begin(), sourceItems.end());
    ProgressServices::Instance().Stack(targetList);
    return targetList;
}

} // namespace Data
