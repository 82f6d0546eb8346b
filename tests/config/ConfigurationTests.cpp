/*
 * Checks the configuration's starting values, its lookups by id, target value and item token, and
 * the text form of its nested enumerations. Each test builds its configuration in memory and fills
 * just the lists it queries. Depending on the lookup, a miss gives nullptr, nullopt or an empty
 * string, and where an error is expected a LogCapture is opened before the call. The last test
 * also reads rarity colours and a slot icon from a StaticConfiguration, which is passed in
 * separately.
 */
#include "config/Configuration.h"

#include "config/LootboxConfiguration.h"
#include "config/EquipmentHelpers.h"
#include "config/ItemRarityHelper.h"
#include "config/levels/StaticConfiguration.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include "platform/Guid.h"
#include "platform/Log.h"

using Data::Configuration;

TEST(Configuration, ConstructorDefaults)
{
    Configuration configuration;
    const auto& general = configuration.general;
    EXPECT_EQ(general.gold, 0);
    EXPECT_FLOAT_EQ(general.monsterNavigationRadiusAmplifier, 1);
    EXPECT_FLOAT_EQ(general.monsterScaleAmplifier, 1);
    EXPECT_FLOAT_EQ(general.levelTimeAddition, 10);
    EXPECT_FLOAT_EQ(general.battleRewardsAdsMultiplier, 2);
    EXPECT_FLOAT_EQ(general.timeScaleNormal, 1.2f);
    EXPECT_FLOAT_EQ(general.timeScaleMax, 2);
    // No balance record is attached by default, so code using a bare configuration has to expect
    // null here.
    EXPECT_EQ(configuration.Balance(), nullptr);
    EXPECT_TRUE(general.sceneTutorialBattle.IsNull());

    EXPECT_EQ(configuration.skills.startingCards, 5);
    EXPECT_EQ(configuration.skills.initialBanPoints, 4);
    EXPECT_EQ(configuration.skills.unlockableBanPoints, 4);
    EXPECT_EQ(configuration.control.levelMax, 5);
    EXPECT_TRUE(configuration.items.usedItemRefs.empty());
    EXPECT_TRUE(configuration.quests.questline.empty());
    EXPECT_TRUE(configuration.unlocks.list.empty());

    Configuration::Unlocks::Unlock unlock;
    EXPECT_TRUE(Engine::Guid::IsGuidText(unlock.ID()));
    EXPECT_EQ(unlock.sourceType, Data::UnlockSourceType::ChapterQuestCompletion);
    EXPECT_EQ(unlock.iconSize, Engine::Vector2(320, 320));
    Configuration::Skills::Skill skill;
    EXPECT_TRUE(Engine::Guid::IsGuidText(skill.id));
    // Ids differ across record types too, not just within one list.
    EXPECT_NE(skill.id, unlock.ID());
    EXPECT_EQ(Configuration::Towers::Tower().availability, Configuration::Towers::TowerAvailability::Available);
}

TEST(Configuration, LookupsTakeTheFirstMatch)
{
    Configuration configuration;
    // Entry 0 keeps its generated id while 1 and 2 share one, so the result tells the first match
    // from both the first entry and the last match.
    configuration.skills.skills.resize(3);
    configuration.skills.skills[1].id = "meteor";
    configuration.skills.skills[2].id = "meteor";
    EXPECT_EQ(configuration.FindSkillByID("meteor"), &configuration.skills.skills[1]);
    EXPECT_EQ(configuration.FindSkillByID("blizzard"), nullptr);

    auto& list = configuration.unlocks.list;
    list.resize(3);
    list[0].targetValue = "Skills";
    list[1].targetValue = "Talents";
    list[2].targetValue = "Talents";
    // Every entry generated its own id, so equality with list[1] shows which of the two Talents
    // entries was picked.
    EXPECT_EQ(configuration.unlocks.FindUnlockIDByTargetValue("Talents"), list[1].ID());
    EXPECT_EQ(configuration.unlocks.FindUnlockIDByTargetValue("Towers"), std::nullopt);

    Engine::LogCapture log;
    // A null skill is accepted: it gives an empty string and an error.
    EXPECT_EQ(configuration.skills.FindSkillIdBySkill(nullptr), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Configuration::SkillIdNotFoundText));
}

TEST(Configuration, CardBanPointIdsCountFromOne)
{
    // The argument is an index from zero and the id's number is one higher, so 2 becomes 3.
    EXPECT_EQ(Configuration::Unlocks::GetCardBanPointID(2), "card_ban_point_3");
    EXPECT_EQ(Configuration::Unlocks::GetCardBanPointID(0), "card_ban_point_1");
}

TEST(Configuration, NestedEnumerationsShowTheirNames)
{
    // Enumerators format as their names rather than their numbers; ParseEnum below goes the
    // opposite way, from name to value.
    EXPECT_EQ(Engine::Format("{0} {1} {2}", Configuration::Towers::TowerAvailability::Purchaseable,
                             Configuration::Control::ItemType::Effect, Ravik::LootboxConfiguration::DropStrategy::DropForSure),
              "Purchaseable Effect DropForSure");
    EXPECT_EQ(Ravik::ParseEnum<Ravik::LootboxConfiguration::DropStrategy>("NoDrop"),
              Ravik::LootboxConfiguration::DropStrategy::NoDrop);
}

TEST(ConfigurationLookups, TowerIdByItemTokenAndRarityTextColour)
{
    Engine::LogCapture log;
    Data::Configuration configuration;
    // The first element spells out the pair type, which the second braced element then takes on.
    for (auto [id, token] : {std::pair{"archer", Data::ItemType::TokenTower01}, {"fire", Data::ItemType::TokenTower02}})
    {
        auto tower = std::make_shared<Data::Tower>();
        // The tower's id is made to differ from the entry's id, "tower-fire" against "fire", so
        // the lookup below shows that it returns the tower's.
        tower->id = std::string("tower-") + id;
        Data::Configuration::Towers::Tower entry;
        entry.id = id;
        entry.tower = tower;
        entry.token = token;
        configuration.towers.towers.push_back(entry);
    }
    EXPECT_EQ(configuration.towers.GetTowerIdByItemToken(Data::ItemType::TokenTower02), "tower-fire");
    // No entry carries this token; the miss gives an empty string along with an error naming the
    // token.
    EXPECT_EQ(configuration.towers.GetTowerIdByItemToken(Data::ItemType::TokenTower03), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Configuration.Towers.GetTowerIdByItemToken(TokenTower03) NOT found!"));

    Ravik::StaticConfiguration settings;
    Ravik::StaticConfiguration::ItemRarityConfig rare;
    rare.rarity = Data::ItemRarity::Rare;
    rare.textColor = Engine::Color(0.2f, 0.4f, 1.0f);
    settings.itemsRarityConfig.push_back(rare);
    EXPECT_EQ(Data::ItemRarityHelper::TextColor(Data::ItemRarity::Rare, settings).b, 1.0f);
    // The only row has green 0.4, so a green of 1 can't have come from it.
    EXPECT_EQ(Data::ItemRarityHelper::TextColor(Data::ItemRarity::Magic, settings).g, 1.0f) << "white without a row";
    // These settings hold no slot icons, and the lookup answers with null.
    EXPECT_EQ(Data::EquipmentSlotHelper::IconSmall(Data::EquipmentSlot::Gear1, settings), nullptr);
}
