// Content records read from and written to their JSON form.

#include <gtest/gtest.h>

#include "config/Balance.h"
#include "config/Configuration.h"
#include "foundation/json/Utils.h"
#include "platform/Guid.h"

using Data::Balance;
using Data::Configuration;
using Data::ItemRarity;
using Kelvo::JSON::Deserializer;
using Kelvo::JSON::Serializer;

// The JSON gives some of the record's fields and leaves others out, so one read checks both the
// values it carries and the defaults left in place for absent keys.
TEST(ContentRecordsMapping, BalanceReadsItsFieldsAndKeepsDefaultsForMissingOnes)
{
    const auto balance = Deserializer::Deserialize<Balance>(std::string_view(R"({
        "id": "2f1c0c3e-4b7e-4a59-9d63-0d3f1f7f0a11",
        "playerLevelMax": 60,
        "rarityExpReturnRate": 0.5,
        "itemRarityStarCost": [
            {"rarity": 1, "starsCount": 3, "initialStarExperience": 4,
             "valuePerStar": {"curve": {"keys": [{"time": 1, "value": 10, "inTangent": 0, "outTangent": 0}]},
                              "mode": 0, "percentage": 1, "approximation": 1}},
            {"rarity": 2, "starsCount": 4,
             "valuePerStar": {"curve": {"keys": [{"time": 1, "value": 20, "inTangent": 0, "outTangent": 0}]}}}
        ],
        "equipmentLevelUpgradeCost": [{"equipmentType": 2,
            "goldCostPerLevel": {"curve": {"keys": [{"time": 0, "value": 12.9, "inTangent": 0, "outTangent": 0}]},
                                 "mode": 1}}]
    })"));
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->id, "2f1c0c3e-4b7e-4a59-9d63-0d3f1f7f0a11");
    EXPECT_EQ(balance->playerLevelMax, 60);
    EXPECT_FLOAT_EQ(balance->rarityExpReturnRate, 0.5f);
    // Neither this key nor skillDeckSize is in the JSON, so 100 and 6 are the record's own
    // defaults surviving the read.
    EXPECT_EQ(balance->equipmentItemMaxLevel, 100);
    EXPECT_EQ(balance->skillDeckSize, 6);
    ASSERT_EQ(balance->itemRarityStarCost.size(), 2u);
    EXPECT_EQ(balance->itemRarityStarCost[1].rarity, ItemRarity::Magic);
    // The total counts the full 3 stars of the rarity below, then the 2 asked for in Magic: 3 + 2
    // = 5.
    EXPECT_EQ(balance->GetCumulativeStarsForRarity(ItemRarity::Magic, 2), 5);
    // Experience adds the first row's initial 4, its 3 stars at 10 (30) and 2 Magic stars at 20
    // (40), giving 74. The Magic row has no initialStarExperience key and adds nothing for it.
    EXPECT_EQ(balance->GetRarityExperienceForRarityAndStars(ItemRarity::Magic, 2), 4 + 30 + 40);

    int gold = 0;
    int materials = 0;
    // The curve has a single key, so level 7 still reads 12.9, and the conversion to int truncates
    // it to 12 instead of rounding to 13. The row has no material curve, which leaves materials at
    // 0.
    balance->GetEquipmentLevelUpgradeCost(Data::EquipmentType::Armor, 7, gold, materials);
    EXPECT_EQ(gold, 12);
    EXPECT_EQ(materials, 0);
}

TEST(ContentRecordsMapping, BalanceWritesOwnMembersBeforeTheId)
{
    Balance balance;
    balance.id = std::string(36, 'b');
    const std::string text = Serializer::Serialize(balance)->ToString();
    // A reverse search limited to position 0 can match just the start of the text, so this pins
    // playerLevelMax as the first member written.
    EXPECT_EQ(text.rfind("{\"playerLevelMax\":100,", 0), 0u) << text;
    // The closing brace in the pattern makes id the last member.
    EXPECT_NE(text.find(",\"id\":\"" + balance.id + "\"}"), std::string::npos) << text;
    EXPECT_EQ(text.find("objectName"), std::string::npos) << text;

    const auto copy = Kelvo::JSON::Utils::Clone(balance);
    EXPECT_EQ(copy.id, balance.id);
    // Comparing the two texts covers the written members at once, including those the test never
    // names.
    EXPECT_EQ(Serializer::Serialize(copy)->ToString(), text);
}

TEST(ContentRecordsMapping, ConfigurationSectionsReadFromTheirKeys)
{
    const auto configuration = Deserializer::Deserialize<Configuration>(std::string_view(R"({
        "general": {"gold": 250, "gems": 20, "timeScaleMax": 3,
                    "balance": {"guid": "balance-1", "localId": 1, "isMainAsset": true},
                    "effectFutureValueColorPositive": {"r": 0, "g": 1, "b": 0, "a": 1}},
        "skills": {"startingCards": 4, "skills": [{"id": "meteor", "title": "skill_meteor"}]},
        "towers": {"towers": [{"id": "t1", "availability": 1, "token": 201}]},
        "unlocks": {"list": [{"id": "u1", "sourceValue": "C0D0L2", "targetType": 20, "targetValue": "Skills",
                              "iconSize": {"x": 128, "y": 64}}]}
    })"));
    ASSERT_NE(configuration, nullptr);
    const auto& general = configuration->general;
    EXPECT_EQ(general.gold, 250);
    EXPECT_FLOAT_EQ(general.timeScaleMax, 3);
    EXPECT_FLOAT_EQ(general.timeScaleNormal, 1.2f);
    auto balance = std::make_shared<Data::Balance>();
    balance->raidStaminaCost = 6;
    // The resolver captures the local balance by reference, so it has to be removed before this
    // test's scope ends.
    Data::RecordRefs::SetResolver([&](const Kelvo::AssetSystem::AssetRef& ref) -> std::shared_ptr<Data::Asset>
                            { return ref.guid == "balance-1" ? balance : nullptr; });
    // This first access goes through the resolver. The access after the resolver is cleared still
    // yields the record with stamina cost 6, which shows that the resolved reference is kept.
    EXPECT_EQ(configuration->Balance(), balance);
    Data::RecordRefs::SetResolver({});
    EXPECT_EQ(configuration->Balance()->raidStaminaCost, 6);
    EXPECT_EQ(general.effectFutureValueColorPositive, Engine::Color(0, 1, 0, 1));

    EXPECT_EQ(configuration->skills.startingCards, 4);
    EXPECT_EQ(configuration->skills.initialBanPoints, 4);
    ASSERT_NE(configuration->FindSkillByID("meteor"), nullptr);
    EXPECT_EQ(configuration->FindSkillByID("meteor")->title, "skill_meteor");

    ASSERT_EQ(configuration->towers.towers.size(), 1u);
    EXPECT_EQ(configuration->towers.towers[0].availability, Configuration::Towers::TowerAvailability::Purchaseable);
    EXPECT_EQ(configuration->towers.towers[0].token, Data::ItemType::TokenTower01);

    ASSERT_EQ(configuration->unlocks.list.size(), 1u);
    const auto& unlock = configuration->unlocks.list[0];
    EXPECT_EQ(unlock.targetType, Data::UnlockTargetType::UIScreen);
    EXPECT_EQ(unlock.iconSize, Engine::Vector2(128, 64));
    EXPECT_EQ(configuration->unlocks.FindUnlockIDByTargetValue("Skills"), "u1");
    // The JSON has no control section, so the whole section stays at its defaults.
    EXPECT_EQ(configuration->control.levelMax, 5);
}
