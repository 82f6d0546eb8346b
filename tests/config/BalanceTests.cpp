/*
 * Checks the sums and lookups over the balance tables: stars and experience along the rarity
 * ladder, level ranges, and upgrade costs read from curves. Small builders make the curves and
 * rarity rows, and LadderTest joins three rows into a ladder. Its tests may edit that ladder
 * freely, because gtest builds a new fixture for each one. Failed lookups are checked by the
 * returned value and by the logged error, so the LogCapture has to exist before the failing call.
 */
#include "config/Balance.h"

#include <gtest/gtest.h>

#include "platform/Log.h"

using Data::Balance;
using Data::EquipmentType;
using Data::ItemRarity;
using Kelvo::RoundedCurve;
using Kelvo::RoundedCurveMode;

namespace
{
// A straight line through 0 and 10: Line(0, 100) reads 30 at 3, and Line(5, 15) reads 10 at 5.
RoundedCurve Line(float valueAt0, float valueAt10, RoundedCurveMode mode = RoundedCurveMode::Int)
{
    RoundedCurve curve(mode);
    curve.curve = Engine::Curve::Linear(0, valueAt0, 10, valueAt10);
    return curve;
}

// Float mode, unlike the default of Line, because tests pass fractions such as 12.9 and -2.7.
RoundedCurve Constant(float value)
{
    RoundedCurve curve(RoundedCurveMode::Float);
    curve.curve = Engine::Curve::Constant(0, 10, value);
    return curve;
}

Balance::ItemRarityResource Row(ItemRarity rarity, int stars, RoundedCurve valuePerStar, int initialExperience = 0)
{
    Balance::ItemRarityResource row;
    row.rarity = rarity;
    row.starsCount = stars;
    row.valuePerStar = valuePerStar;
    row.initialStarExperience = initialExperience;
    // Each rarity spans ten levels starting at ten times its enum number; the tests below read 20
    // to 29 for Magic.
    row.itemRarityMin = int(rarity) * 10;
    row.itemRarityMax = int(rarity) * 10 + 9;
    return row;
}

// Normal 3 stars of 10 each (initial 7), Magic 4 of 20, Rare 5 of 30.
struct LadderTest : ::testing::Test
{
    Balance balance;
    LadderTest()
    {
        balance.itemRarityStarCost = {Row(ItemRarity::Normal, 3, Constant(10), 7),
                                      Row(ItemRarity::Magic, 4, Constant(20)), Row(ItemRarity::Rare, 5, Constant(30))};
    }
};
} // namespace

TEST(Balance, ConstructorDefaults)
{
    Balance balance;
    EXPECT_EQ(balance.playerLevelMax, 100);
    EXPECT_EQ(balance.equipmentItemMaxLevel, 100);
    EXPECT_EQ(balance.equipmentStarsMax, 5);
    EXPECT_FLOAT_EQ(balance.rarityExpReturnRate, 0.75f);
    EXPECT_EQ(balance.skillDeckSize, 6);
    EXPECT_EQ(balance.battlePassProgressWithGemsCost, 200);
    EXPECT_EQ(balance.raidStaminaCost, 5);
    EXPECT_EQ(balance.talentsPointCost.mode, RoundedCurveMode::Int);
    // A new balance has no rarity rows, so a ladder must be filled in before rarity lookups can
    // find anything.
    EXPECT_TRUE(balance.itemRarityStarCost.empty());
    EXPECT_EQ(balance.id.size(), 36u);
}

TEST_F(LadderTest, CumulativeStarsCountLowerRarities)
{
    Engine::LogCapture log;
    // The full lower rows count first: 3 Normal + 4 Magic + 2 Rare = 9.
    EXPECT_EQ(balance.GetCumulativeStarsForRarity(ItemRarity::Rare, 2), 9);
    EXPECT_EQ(balance.GetCumulativeStarsForRarity(ItemRarity::Magic, 4), 7);
    EXPECT_EQ(balance.GetCumulativeStarsForRarity(ItemRarity::Normal, 0), 0);
    EXPECT_TRUE(log.Entries().empty());
    // Magic has 4 stars, so asking for a fifth is refused with -1 and an error. The experience sum
    // treats the same excess differently and stops at the row's end.
    EXPECT_EQ(balance.GetCumulativeStarsForRarity(ItemRarity::Magic, 5), -1);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"GetCumulativeStarsForRarity(Magic, 5) too many stars in!"});
    EXPECT_EQ(balance.GetItemAllRarityStarsCount(), 12);
}

TEST_F(LadderTest, RarityExperienceSumsTheLadderUpToTheStar)
{
    // The initial experience of 7 is counted even before the first star.
    EXPECT_EQ(balance.GetRarityExperienceForRarityAndStars(ItemRarity::Normal, 0), 7);
    EXPECT_EQ(balance.GetRarityExperienceForRarityAndStars(ItemRarity::Normal, 3), 7 + 30);
    // Lower rows are paid in full, 3 x 10 and 4 x 20, then 2 x 30 for Rare's own stars: 177 with
    // the initial 7.
    EXPECT_EQ(balance.GetRarityExperienceForRarityAndStars(ItemRarity::Rare, 2), 7 + 30 + 80 + 60);
    // Stars beyond the row count only as far as the row goes.
    EXPECT_EQ(balance.GetRarityExperienceForRarityAndStars(ItemRarity::Magic, 9), 7 + 30 + 80);

    // The curve is read at star j = 1, 2, ...: a rising curve gives 10 + 20 + 30.
    balance.itemRarityStarCost[0].valuePerStar = Line(0, 100);
    EXPECT_EQ(balance.GetRarityExperienceForRarityAndStars(ItemRarity::Normal, 3), 7 + 60);
}

TEST_F(LadderTest, RowFieldsAndMissingRows)
{
    // The result points into the ladder's own vector, so adding or erasing rows can invalidate it.
    EXPECT_EQ(balance.GetItemRarityResource(ItemRarity::Magic), &balance.itemRarityStarCost[1]);
    EXPECT_EQ(balance.GetItemRarityResource(ItemRarity::Legendary), nullptr);
    EXPECT_EQ(balance.GetMaxStarsForRarity(ItemRarity::Rare), 5);
    EXPECT_EQ(balance.GetMaxItemLevelForRarity(ItemRarity::Magic), 29);
    EXPECT_EQ(balance.GetItemRarityStartLevel(ItemRarity::Magic), 20);
    EXPECT_EQ(balance.GetInitialStarExperienceForRarity(ItemRarity::Normal), 7);

    Engine::LogCapture log;
    EXPECT_EQ(balance.GetMaxStarsForRarity(ItemRarity::Legendary), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Balance.GetMaxStarsForRarity(Legendary) rarity row NOT found!"));
    // A ladder with a gap below the asked rarity reports the gap and adds nothing for it.
    balance.itemRarityStarCost.erase(balance.itemRarityStarCost.begin() + 1);
    log.Clear();
    // Normal gives 37 and Rare's first star 30; the 80 of the erased Magic row drops out, leaving
    // 67.
    EXPECT_EQ(balance.GetRarityExperienceForRarityAndStars(ItemRarity::Rare, 1), 7 + 30 + 30);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"Balance.GetRarityExperienceForRarityAndStars(Magic) rarity row NOT found!"});
}

TEST(Balance, CostsTruncateTowardZero)
{
    Balance balance;
    Balance::EquipmentLevelUpgradeItem armor;
    armor.equipmentType = EquipmentType::Armor;
    // Both values tell truncation from its alternatives: 12.9 becomes 12 where rounding gives 13,
    // and -0.5 becomes 0 where flooring gives -1.
    armor.goldCostPerLevel = Constant(12.9f);
    armor.materialCostPerLevel = Constant(-0.5f);
    balance.equipmentLevelUpgradeCost.push_back(armor);
    balance.towerLevelUpgrade.goldCostPerLevel = Line(0, 100);
    // In Float mode level 10 reads 29.9, which the getter then cuts to 29.
    balance.towerLevelUpgrade.materialCostPerLevel = Line(0, 29.9f, RoundedCurveMode::Float);
    balance.skillGoldCostPerLevel = Line(5, 15);
    balance.skillCardCostPerLevel = Constant(-2.7f);

    int gold = 0;
    int materials = 0;
    balance.GetEquipmentLevelUpgradeCost(EquipmentType::Armor, 3, gold, materials);
    EXPECT_EQ(gold, 12);
    EXPECT_EQ(materials, 0);
    balance.GetTowerLevelUpgradeCost(10, gold, materials);
    EXPECT_EQ(gold, 100);
    EXPECT_EQ(materials, 29);
    balance.GetSkillLevelUpgradeCost(5, gold, materials);
    EXPECT_EQ(gold, 10);
    EXPECT_EQ(materials, -2);

    Engine::LogCapture log;
    // No Weapon1 row exists. Both outputs are overwritten with -1, so the costs of the previous
    // call don't linger and a caller can tell a miss from a free upgrade.
    balance.GetEquipmentLevelUpgradeCost(EquipmentType::Weapon1, 4, gold, materials);
    EXPECT_EQ(gold, -1);
    EXPECT_EQ(materials, -1);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"Balance.GetEquipmentLevelUpgradeCost(Weapon1, 4, out, out) type not found!"});
}

TEST(Balance, UnevaluableCurveSettingsGiveZeroWithAnError)
{
    Balance balance;
    balance.skillGoldCostPerLevel = Constant(3.5f);
    balance.skillGoldCostPerLevel.approximation = 40;
    Engine::LogCapture log;
    // Starting at 1 shows that the zeros below were written by the call.
    int gold = 1;
    int materials = 1;
    balance.GetSkillLevelUpgradeCost(2, gold, materials);
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(materials, 0);
    // One failing curve gives one error for the whole call.
    ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(Engine::LogLevel::Error)[0].find("Balance.GetSkillLevelUpgradeCost(2) curve cannot be evaluated"),
              std::string::npos);
}
