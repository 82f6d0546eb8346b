// What an owned item gives, has cost and sorts by, from its definition and the balance.

#include <gtest/gtest.h>

#include "config/OwnedItemRules.h"
#include "config/fakes/FakeServices.h"
#include "platform/Log.h"

using namespace Data;
using OwnedItem = Ravik::ProgressItems::Item;

namespace
{

// A small ladder and a single cost row keep the sums easy to follow by hand. The cost row is for
// Armor, and Definition() sets the same equipment type so that the two match.
Balance TestBalance()
{
    Balance balance;
    for (auto [rarity, stars] : {std::pair{ItemRarity::Normal, 3}, std::pair{ItemRarity::Magic, 4}})
    {
        Balance::ItemRarityResource row;
        row.rarity = rarity;
        row.starsCount = stars;
        row.initialStarExperience = 4;
        row.valuePerStar.curve = Engine::Curve::Constant(0, 10, rarity == ItemRarity::Normal ? 10.0f : 20.0f);
        balance.itemRarityStarCost.push_back(row);
    }
    Balance::EquipmentLevelUpgradeItem costs;
    costs.equipmentType = EquipmentType::Armor;
    costs.goldCostPerLevel.curve = Engine::Curve::Linear(0, 10, 10, 110);    // 10 + 10 i
    // The fraction is dropped for each level, before the sum: four levels give 4 x 3 = 12.
    // Truncating the total instead would give 15.
    costs.materialCostPerLevel.curve = Engine::Curve::Constant(0, 10, 3.9f); // truncated to 3
    balance.equipmentLevelUpgradeCost.push_back(costs);
    balance.rarityExpReturnRate = 0.5f;
    balance.rarityGoldReturnRate = 0.5f;
    balance.rarityMaterialReturnRate = 0.3f;
    balance.equipmentItemMaxLevel = 10;
    return balance;
}

Data::Item Definition(ItemType type, int32_t valueInt = 0)
{
    Data::Item definition;
    definition.type = type;
    definition.valueInt = valueInt;
    definition.equipmentType = EquipmentType::Armor;
    return definition;
}

// The id set here is the one that appears in the log messages checked below.
OwnedItem Owned(ItemRarity rarity, int32_t stars, int32_t starExp, int32_t level)
{
    OwnedItem item;
    item.SetId("owned");
    item.SetRarity(rarity);
    item.SetStars(stars);
    item.SetStarExp(starExp);
    item.SetLevel(level);
    return item;
}

} // namespace

TEST(OwnedItemRules, RarityExperienceByType)
{
    const Balance balance = TestBalance();
    // 4 initial + 3 Normal stars x 10 + 2 Magic stars x 20 = 74, plus 6 into the next star, halved.
    EXPECT_EQ(OwnedItemRules::RarityExperience(Owned(ItemRarity::Magic, 2, 6, 1), Definition(ItemType::Equipment), balance),
              40);
    // An experience item gives its valueInt in full; the return rate of 0.5 is not applied to it.
    EXPECT_EQ(OwnedItemRules::RarityExperience(Owned(ItemRarity::Any, 0, 0, 0), Definition(ItemType::RarityExperience, 250),
                                               balance),
              250);
    Balance stingy = balance;
    stingy.rarityExpReturnRate = 0;
    // Even with a return rate of zero, a piece of equipment gives 1.
    EXPECT_EQ(OwnedItemRules::RarityExperience(Owned(ItemRarity::Normal, 0, 0, 1), Definition(ItemType::Equipment), stingy),
              1);
    Engine::LogCapture log;
    EXPECT_EQ(OwnedItemRules::RarityExperience(Owned(ItemRarity::Any, 0, 0, 0), Definition(ItemType::Gold), balance), 0);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"RarityExperience unimplemented for itemType[Gold]."}));
}

TEST(OwnedItemRules, LevelResourcesAreReturnedAtTheirRates)
{
    const Balance balance = TestBalance();
    // Both outputs start at -1, so a call that failed to write them would show.
    int32_t gold = -1;
    int32_t materials = -1;
    // Levels 0..3 cost 10+20+30+40 gold and 4 x 3 materials.
    OwnedItemRules::GetLevelResourcesContained(Owned(ItemRarity::Normal, 0, 0, 4), Definition(ItemType::Equipment),
                                               balance, gold, materials);
    // Half of 100 gold is returned. The materials are 12 x 0.3 = 3.6, rounded up where the cost
    // itself was rounded down.
    EXPECT_EQ(gold, 50);
    EXPECT_EQ(materials, 4); // ceiling of 3.6
    EXPECT_FALSE(OwnedItemRules::IsMaxLevel(Owned(ItemRarity::Normal, 0, 0, 9), balance));
    EXPECT_TRUE(OwnedItemRules::IsMaxLevel(Owned(ItemRarity::Normal, 0, 0, 10), balance));

    Engine::LogCapture log;
    // The outputs still hold 50 and 4 from the first call, so the zeros prove that an unsupported
    // type clears them.
    OwnedItemRules::GetLevelResourcesContained(Owned(ItemRarity::Any, 0, 0, 4), Definition(ItemType::Gems), balance, gold,
                                               materials);
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(materials, 0);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "Progress.Level.GetLevelResourcesContained() for item[owned] unsupported. Equipment only!"}));
}

TEST(OwnedItemRules, SortKeysAndStacking)
{
    const Balance balance = TestBalance();
    const OwnedItem equipment = Owned(ItemRarity::Magic, 3, 0, 1);
    // The definition's type decides the key, as the owned item is the same throughout. The figures
    // put tokens first by size, then this equipment, then experience, with gold at 0.
    EXPECT_EQ(OwnedItemRules::InventoryOrder(equipment, Definition(ItemType::Equipment)), 200003);
    EXPECT_EQ(OwnedItemRules::InventoryOrder(equipment, Definition(ItemType::RarityExperience, 5)), 50000);
    EXPECT_EQ(OwnedItemRules::InventoryOrder(equipment, Definition(ItemType::EquipmentToken)), 1000000);
    EXPECT_EQ(OwnedItemRules::InventoryOrder(equipment, Definition(ItemType::Gold)), 0);
    EXPECT_EQ(OwnedItemRules::UpgradeMaterialOrderNumberForDisplay(equipment, Definition(ItemType::Equipment)), 800);
    // For display, experience gets a far larger number than equipment, the reverse of the
    // inventory keys above.
    EXPECT_EQ(OwnedItemRules::UpgradeMaterialOrderNumberForDisplay(equipment, Definition(ItemType::RarityExperience, 5)),
              99950000);
    // This key is the experience item's plain value of 5, not the display number.
    EXPECT_EQ(OwnedItemRules::UpgradeMaterialOrderNumber(equipment, Definition(ItemType::RarityExperience, 5), balance), 5);

    Ravik::Testing::ScopedProgressServices progress;
    auto a = std::make_shared<OwnedItem>();
    a->SetItemID("gold");
    a->SetCount(2);
    // The copy has the same item id and count as the first, so the two can share one entry.
    auto b = std::make_shared<OwnedItem>(*a);
    std::vector<std::shared_ptr<OwnedItem>> list;
    // The result is the caller's own list and not a copy, hence the comparison of addresses.
    EXPECT_EQ(&OwnedItemRules::Stack(list, {a, b}), &list);
    EXPECT_EQ(progress->calls, (std::vector<std::string>{"Stack"}));
    ASSERT_EQ(list.size(), 1u);
}
