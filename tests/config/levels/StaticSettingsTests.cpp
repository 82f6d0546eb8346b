// Static and presentation settings: display table lookups, stat texts,
// refresh intervals, countries, player icons, the bestiary and the global tint.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "config/Monster.h"
#include "config/fakes/FakeServices.h"
#include "config/levels/BestiaryConfiguration.h"
#include "config/levels/CountrySettings.h"
#include "config/levels/GlobalTintSystemSettings.h"
#include "config/levels/PlayerIcons.h"
#include "config/levels/StaticConfiguration.h"
#include "config/levels/StatsInfoConfiguration.h"
#include "foundation/json/Deserializer.h"
#include "foundation/services/R.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

using Data::EquipmentType;
using Data::ItemRarity;
using Data::ItemType;
using Ravik::StaticConfiguration;
using Ravik::StatType;

namespace
{

Kelvo::AssetSystem::SpriteRef Sprite(const char* guid)
{
    Kelvo::AssetSystem::SpriteRef sprite;
    sprite.guid = guid;
    return sprite;
}

// Stats by property, for the stats panel rows.
class StatsBattle : public Ravik::Testing::FakeBattleServices
{
  public:
    std::map<Data::PropertyType, float> stats;
    // The monster and the value type are ignored. A property that was not set reads as 0, because
    // the map inserts it on access.
    float ValActual(const BattleMonster&, Data::PropertyType property, Data::PropertyValueType) override
    {
        return stats[property];
    }
};

} // namespace

TEST(StaticConfiguration, BackgroundSpriteTakesTheExactEntryElseTheLastAnyEntry)
{
    StaticConfiguration settings;
    settings.itemsConfig = {{ItemType::Any, ItemRarity::Any, Sprite("A")},
                            {ItemType::Equipment, ItemRarity::Rare, Sprite("B")},
                            {ItemType::Any, ItemRarity::Any, Sprite("C")}};
    // The exact entry wins although entries for any item stand before and after it. Legendary has
    // no exact entry, so the last general one, C, answers and not the earlier A.
    EXPECT_EQ(settings.GetBackgroundSpriteForItem(ItemType::Equipment, ItemRarity::Rare)->guid, "B");
    EXPECT_EQ(settings.GetBackgroundSpriteForItem(ItemType::Equipment, ItemRarity::Legendary)->guid, "C");
    // Removing C leaves A as the one general entry. Removing A as well leaves the Rare entry,
    // which must not answer for Legendary, so the result is nullopt.
    settings.itemsConfig.erase(settings.itemsConfig.begin() + 2);
    EXPECT_EQ(settings.GetBackgroundSpriteForItem(ItemType::Equipment, ItemRarity::Legendary)->guid, "A");
    settings.itemsConfig.erase(settings.itemsConfig.begin());
    EXPECT_EQ(settings.GetBackgroundSpriteForItem(ItemType::Equipment, ItemRarity::Legendary), std::nullopt);
}

TEST(StaticConfiguration, MaterialRaritySlotAndGenderLookups)
{
    StaticConfiguration settings;
    settings.materialsConfig = {{ItemType::EquipmentMaterial, EquipmentType::Armor, Sprite("armor-mat")}};
    settings.itemsRarityConfig = {{ItemRarity::Rare, "rarity_rare", Engine::Color(0, 0, 1, 1)}};
    settings.equipmentSlotConfig = {{EquipmentType::Armor, Sprite("small"), Sprite("big")}};
    settings.genders = {{Ravik::PlayerGender::Female, Sprite("female")}};

    // Both the item type and the equipment type have to match: the same material type with Weapon1
    // finds nothing and is logged as an error.
    EXPECT_EQ(settings.GetMaterialSpriteForItem(ItemType::EquipmentMaterial, EquipmentType::Armor)->guid,
              "armor-mat");
    Engine::LogCapture log;
    EXPECT_EQ(settings.GetMaterialSpriteForItem(ItemType::EquipmentMaterial, EquipmentType::Weapon1),
              std::nullopt);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "GetMaterialSpriteForItem(EquipmentMaterial, Weapon1) NOT found!"));

    ASSERT_NE(settings.GetItemRarityConfig(ItemRarity::Rare), nullptr);
    EXPECT_EQ(settings.GetItemRarityConfig(ItemRarity::Rare)->TextColor(), Engine::Color(0, 0, 1, 1));
    EXPECT_EQ(settings.GetItemRarityConfig(ItemRarity::Legendary), nullptr);
    EXPECT_EQ(settings.GetEquipmentSlotIconSmall(EquipmentType::Armor)->guid, "small");
    EXPECT_EQ(settings.GetEquipmentSlotIconBig(EquipmentType::Armor)->guid, "big");
    EXPECT_EQ(settings.GetEquipmentSlotIconBig(EquipmentType::Weapon1), std::nullopt);
    EXPECT_EQ(settings.GetGenderIcon(Ravik::PlayerGender::Female)->guid, "female");
    EXPECT_EQ(settings.GetGenderIcon(Ravik::PlayerGender::Male), std::nullopt);
}

TEST(StaticConfiguration, RankRefreshFollowsTheBuildKind)
{
    StaticConfiguration settings;
    // This expects a build marked neither development nor debug. The marks are global, so they
    // have to be reset at the end for the tests that follow.
    EXPECT_EQ(settings.RankRefreshDelaySeconds(), 600);
    // Whichever setter marks the debug build, the debug interval comes exactly
    // where the developer switches are honoured.
    for (auto set : {&Engine::PlatformInfo::SetDevelopmentBuild, &Engine::PlatformInfo::SetDebugBuild})
        for (bool debug : {true, false})
        {
            set(debug);
            // Each setter is turned on and then off before the next is tried, so the second one is
            // judged with the first already off.
            EXPECT_EQ(settings.RankRefreshDelaySeconds(), debug ? 30 : 600);
            EXPECT_EQ(Ravik::R::DeveloperSwitchesHonoured(), debug);
        }
    Engine::PlatformInfo::Reset();
    EXPECT_EQ(settings.rankMaxPlayersCount, 50);
}

TEST(StatsInfo, RowsShowRoundedIntegersHalvesToEven)
{
    Ravik::Testing::ScopedServices<Data::BattleServices, StatsBattle> battle;
    BattleCore::BattleMonster player;
    player.hpMax = 1234;
    player.manaMax = 80;
    player.powerSkill = 41.5f;
    BattleCore::BattleMonster tower;
    tower.powerTower = 12.5f;

    struct Case
    {
        StatType type;
        bool isPercent;
        // The property the fake is filled with, so a percent or regeneration row has to ask for
        // this one to show the value. The HP, Mana and power rows read the monsters' own fields:
        // HP is set to 0 here and the row still shows 1234.
        Data::PropertyType property;
        float value;
        const char* shown;
    };
    // Chances, damage and regeneration are scaled by 100 and then rounded, halves going to the
    // even side: 0.155 becomes 15.5 and shows 16%, 0.145 becomes 14.5 and shows 14%, and 0.025
    // becomes 2.5 and shows 2 without a sign. The powers are rounded unscaled, 41.5 to 42 and 12.5
    // to 12, the latter taken from the tower.
    const Case cases[] = {
        {StatType::CritChance, true, Data::PropertyType::CriticalHitChance_, 0.155f, "16%"},
        {StatType::CritChance, true, Data::PropertyType::CriticalHitChance_, 0.145f, "14%"},
        {StatType::CritDamage, true, Data::PropertyType::CriticalHitDamage_, 1.5f, "150%"},
        {StatType::ManaRegen, false, Data::PropertyType::ManaRegen_, 0.025f, "2"},
        {StatType::HP, false, Data::PropertyType::HP, 0, "1234"},
        {StatType::Mana, false, Data::PropertyType::HP, 0, "80"},
        {StatType::SkillPower, false, Data::PropertyType::HP, 0, "42"},
        {StatType::TowerPower, false, Data::PropertyType::HP, 0, "12"},
    };
    for (const auto& c : cases)
    {
        battle->stats[c.property] = c.value;
        Ravik::StatsInfoConfiguration::Item row;
        row.stype = c.type;
        row.isPercent = c.isPercent;
        EXPECT_EQ(row.GetValue(player, tower), c.shown) << Ravik::ToText(c.type) << " " << c.value;
    }

    Engine::LogCapture log;
    Ravik::StatsInfoConfiguration::Item unknown;
    unknown.stype = StatType(42);
    unknown.isPercent = true;
    // An unknown type yields no number, but the percent sign is still appended, so the row shows
    // the sign alone.
    EXPECT_EQ(unknown.GetValue(player, tower), "%");
    EXPECT_TRUE(log.Contains("StatsInfoConfiguration.Item.GetValue() unimplemented for type[42]."));
}

TEST(Countries, LookupFallsBackToTheDefaultCode)
{
    const auto settings = Kelvo::JSON::Deserializer::Deserialize<Ravik::CountrySettings>(std::string_view(
        R"({"countries": [{"code": "de", "title": "country_de"}, {"code": "xx"}, {"code": "de", "title": "again"}]})"));
    EXPECT_EQ(settings->defaultCode, "xx");
    EXPECT_EQ(settings->FindByIDOrDefualt("de")->title, "country_de");
    EXPECT_EQ(settings->FindByIDOrDefualt("fr")->code, "xx");
    settings->defaultCode = "zz";
    // When the default code is missing too there is nothing to fall back on, so callers have to
    // expect null.
    EXPECT_EQ(settings->FindByIDOrDefualt("fr"), nullptr);

    Engine::LogCapture log;
    // The duplicate is reported while the map is built on this first call, so the capture has to
    // exist before it. The later call returns the same object.
    const auto& map = settings->CountryMap();
    // Three records hold two codes. For de the map keeps the first record, in line with the search
    // above, which also returns the first.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("de")->title, "country_de");
    EXPECT_TRUE(log.Contains("CountrySettings.CountryMap duplicate code[de]!"));
    EXPECT_EQ(&settings->CountryMap(), &map);
}

TEST(PlayerIcons, UnknownIdsGetTheDefault)
{
    Ravik::PlayerIcons icons;
    icons.defaultIconId = "knight";
    // The default icon is second in the list, so falling back to the first entry without looking
    // up defaultIconId would give mage and fail.
    icons.icons = {{"mage", Sprite("mage-sprite")}, {"knight", Sprite("knight-sprite")}};
    EXPECT_EQ(icons.Count(), 2);
    EXPECT_EQ(icons[0].id, "mage");
    EXPECT_EQ(icons.ValidateId("mage"), "mage");
    EXPECT_EQ(icons.ValidateId("dragon"), "knight");
    EXPECT_EQ(icons.GetIcon("mage").guid, "mage-sprite");
    EXPECT_EQ(icons.GetIcon("dragon").guid, "knight-sprite");
    EXPECT_EQ(icons.defaultIcon(), &icons.icons[1]);
}

TEST(Bestiary, MonstersOfTheBookAndTheirRewards)
{
    auto boss = std::make_shared<Data::Monster>();
    boss->id = "boss";
    boss->isBoss = true;
    auto imp = std::make_shared<Data::Monster>();
    imp->id = "imp";
    Ravik::BestiaryConfiguration bestiary;
    bestiary.chapters.resize(1);
    bestiary.chapters[0].boss = Data::RecordRef<Data::Monster>(boss);
    // The first reference is empty, so the searches have to pass over it to reach imp. Imp is both
    // in the book and in the ignore list: ignoring a monster's info does not remove it from the
    // book.
    bestiary.chapters[0].monsters = {Data::RecordRef<Data::Monster>(), Data::RecordRef<Data::Monster>(imp)};
    bestiary.ignoreMonstersInfo = {Data::RecordRef<Data::Monster>(imp)};

    EXPECT_TRUE(bestiary.HasMonster("boss"));
    EXPECT_TRUE(bestiary.HasMonster("imp"));
    EXPECT_FALSE(bestiary.HasMonster("ghost"));
    EXPECT_TRUE(bestiary.IsMonsterInfoIgnored("imp"));
    EXPECT_FALSE(bestiary.IsMonsterInfoIgnored("boss"));

    auto load = [&](std::string_view id) -> std::shared_ptr<Data::Monster> {
        return id == "boss" ? boss : id == "imp" ? imp : nullptr;
    };
    // A boss is worth 50 gems and the ordinary monster 20. An id that is not found gives -1 and
    // not 0, so callers must not add the result unchecked.
    EXPECT_EQ(bestiary.GetBestiaryMonsterRewardGemsCount("boss", load), 50);
    EXPECT_EQ(bestiary.GetBestiaryMonsterRewardGemsCount("imp", load), 20);
    Engine::LogCapture log;
    EXPECT_EQ(bestiary.GetBestiaryMonsterRewardGemsCount("ghost", load), -1);
    EXPECT_TRUE(log.Contains("BestiaryConfiguration.GetBestiaryMonsterRewardGemsCount(ghost) NOT found!"));
}

TEST(GlobalTint, ApplySetsOnlyWhatTheModeUses)
{
    // Render settings and shader colours are global, so they are reset at both ends, and the write
    // count checked below starts from here.
    Engine::RenderSettings::Reset();
    Engine::Shader::ResetGlobals();
    Ravik::GlobalTintSystemSettings tint;
    tint.environmentLighting.mode = Ravik::EnvironmentLightingMode::Color;
    tint.environmentLighting.ambientColor = Engine::Color(0.2f, 0.3f, 0.4f, 1);
    tint.environmentLighting.groundColor = Engine::Color(1, 0, 0, 1);
    tint.environmentLighting.intensityMultiplier = 3;
    tint.colors = {{"_Tint", Engine::Color(1, 1, 0, 1)}, {"_Tint", Engine::Color(0, 1, 1, 1)}};
    // Read before Apply to show that Color mode leaves the ground colour alone. The multiplier of
    // 3 is ignored in that mode as well, and the intensity stays 1.
    const Engine::Color ground = Engine::RenderSettings::AmbientGroundColor();

    tint.Apply();
    EXPECT_EQ(Engine::RenderSettings::GetAmbientMode(), Engine::AmbientMode::Flat);
    EXPECT_EQ(Engine::RenderSettings::AmbientLight(), Engine::Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(Engine::RenderSettings::AmbientGroundColor(), ground);
    EXPECT_FLOAT_EQ(Engine::RenderSettings::AmbientIntensity(), 1);
    EXPECT_EQ(Engine::RenderSettings::Writes(), 2); // mode and flat colour
    EXPECT_EQ(Engine::Shader::GetGlobalColor("_Tint"), Engine::Color(0, 1, 1, 1));

    // The mode decides which fields reach the render settings: Gradient now writes the ground
    // colour, and Skybox after it the multiplier of 3.
    tint.environmentLighting.mode = Ravik::EnvironmentLightingMode::Gradient;
    tint.Apply();
    EXPECT_EQ(Engine::RenderSettings::GetAmbientMode(), Engine::AmbientMode::Trilight);
    EXPECT_EQ(Engine::RenderSettings::AmbientGroundColor(), Engine::Color(1, 0, 0, 1));
    tint.environmentLighting.mode = Ravik::EnvironmentLightingMode::Skybox;
    tint.Apply();
    EXPECT_FLOAT_EQ(Engine::RenderSettings::AmbientIntensity(), 3);

    Engine::LogCapture log;
    EXPECT_EQ(Ravik::GlobalTintSystemSettings::GetMode(Ravik::EnvironmentLightingMode(9)),
              Engine::AmbientMode::Custom);
    EXPECT_TRUE(log.Contains("GetMode(9) unimplemented!"));
    Engine::RenderSettings::Reset();
    Engine::Shader::ResetGlobals();
}
