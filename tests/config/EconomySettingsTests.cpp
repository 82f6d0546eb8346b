// The economy feature settings: daily reward cycles, monthly cards, the idle
// chest's ad boost, loot-box drop strategies, ad ids off a phone, gold packs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/AFKChestSettings.h"
#include "config/AchievementsConfiguration.h"
#include "config/AdsSettings.h"
#include "config/Configuration.h"
#include "config/DailyRewardsConfiguration.h"
#include "config/DailyTasksConfiguration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/LootboxConfiguration.h"
#include "config/ShopConfiguration.h"
#include "config/fakes/FakeServices.h"
#include "config/levels/Level.h"
#include "foundation/json/Deserializer.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"

using Data::Configuration;
using Data::DropEntity;
using Ravik::AFKChestSettings;
using Ravik::ProgressDifficulty;
using Ravik::Testing::ScopedProgressServices;

namespace
{

// A table that always drops one item of that definition.
std::shared_ptr<DropEntity> AlwaysDrops(const char* itemId)
{
    auto item = std::make_shared<Data::Item>();
    item->id = itemId;
    item->type = Data::ItemType::Gems;
    DropEntity::ChanceItem row;
    row.mode = Data::DropMode::SpecificItem;
    row.item = item;
    // A chance of 1 covers the full range of rolls, upper end included, so the table drops without
    // a scripted source. A fixed rarity avoids a rarity draw.
    row.dropChance = 1;
    row.itemRarity = Data::ItemRarity::Normal;
    auto table = std::make_shared<DropEntity>();
    table->items = {row};
    return table;
}

AFKChestSettings::LevelInfo::DropInfo Drop(std::shared_ptr<DropEntity> table, int32_t rounds)
{
    AFKChestSettings::LevelInfo::DropInfo drop;
    drop.dropEntity = Data::RecordRef<DropEntity>(std::move(table));
    drop.rounds = rounds;
    return drop;
}

// Adding the counts gives the same total whether the rewards arrive as one stack or as several
// items, so stacking needs its own check.
int32_t CountOf(const std::vector<AFKChestSettings::OwnedItemPtr>& items, const std::string& itemId)
{
    int32_t count = 0;
    for (const auto& item : items)
        if (item->ItemID() == itemId) count += item->Count();
    return count;
}

} // namespace

TEST(DailyRewards, CyclesRepeatAndNoCyclesIsRefused)
{
    Ravik::DailyRewardsConfiguration rewards;
    rewards.dailyRewards.resize(3);
    // The cycle number wraps around the list, so with three entries cycle 7 gives index 1. Cycle
    // -1 gives index 2, where a bare C++ remainder would give -1.
    EXPECT_EQ(rewards.GetDailyRewardsByCycles(7), &rewards.dailyRewards[1]);
    EXPECT_EQ(rewards.GetDailyRewardsByCycles(0), &rewards.dailyRewards[0]);
    EXPECT_EQ(rewards.GetDailyRewardsByCycles(-1), &rewards.dailyRewards[2]);

    // The capture has to exist before the read, since the warning is logged while the record
    // loads.
    Engine::LogCapture log;
    const auto empty = Kelvo::JSON::Deserializer::Deserialize<Ravik::DailyRewardsConfiguration>(
        std::string_view(R"({"dailyRewards": []})"));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "DailyRewardsConfiguration has no daily reward cycles!"));
    // With no cycles there is nothing to take a remainder by, so the lookup logs an error and
    // returns null. The same text is a warning on load and an error on use.
    EXPECT_EQ(empty->GetDailyRewardsByCycles(4), nullptr);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "DailyRewardsConfiguration has no daily reward cycles!"));
}

TEST(Shop, MonthlyCardTotalsGemPackGainAndGoldPackEarnings)
{
    Ravik::ShopConfiguration::MonthlyCard card;
    card.purchaseReward = 300;
    card.daysCount = 30;
    card.dailyReward = 100;
    // The purchase reward is paid once and the daily one for 30 days: 300 + 30 * 100 = 3300.
    EXPECT_EQ(card.TotalRewards(), 3300);

    Ravik::ShopConfiguration::GemsPack pack;
    // A pack without a gain shows an empty text, not +0%.
    EXPECT_EQ(pack.GainText(), "");
    pack.gainPercent = 20;
    EXPECT_EQ(pack.GainText(), "+20%");

    ScopedProgressServices progress;
    progress->goldPerMinute = 70;
    Ravik::ShopConfiguration::GoldPack gold;
    gold.afkMinutes = 120;
    Engine::LogCapture log;
    // The rate is already 70 here, so the 0 comes from the missing local progress alone.
    EXPECT_EQ(gold.EarnGold(), 0);
    EXPECT_TRUE(log.Contains(
        Engine::LogLevel::Error,
        "ShopConfiguration.GoldPack.EarnGold can't be calculated. There is no player progress."));
    progress->hasLocalProgress = true;
    // 120 minutes at 70 gold a minute make 8400.
    EXPECT_EQ(gold.EarnGold(), 8400);
}

TEST(AFKChest, AdBoostGivesGoldForItsSecondsAndRollsEachEntryItsRoundsOnce)
{
    ScopedProgressServices progress;
    // Chest levels count from 1, so level 2 reads levels[1]. The first entry is left at its
    // defaults.
    progress->afkLevel = 2;
    auto settings = std::make_shared<AFKChestSettings>();
    settings->adsRewardsTimeSeconds = 120;
    settings->fillDuration = 3600;
    settings->dropRounds = 10;
    settings->levels.resize(2);
    settings->levels[1].goldPerMinute = 100;
    settings->levels[1].dropEntities = {Drop(AlwaysDrops("gems"), 3), Drop(AlwaysDrops("keys"), 1)};
    Configuration configuration;
    configuration.general.afkChestSettings = settings;

    auto items = settings->GenerateExtraRewards(configuration);
    // 120 seconds at 100 gold a minute are 200.
    EXPECT_EQ(CountOf(items, "gold"), 200);
    // rounds = floor(120 / 3600 x 10) = 0: every entry once, its own rounds.
    EXPECT_EQ(CountOf(items, "gems"), 3);
    EXPECT_EQ(CountOf(items, "keys"), 1);
    EXPECT_EQ(items.size(), 3u); // stacked
    // Stacking is the last service call, so it works on the complete list, gold included.
    EXPECT_EQ(progress->calls.back(), "Stack");

    // Seconds count, not whole minutes: 30 s at 100 a minute is 50 gold, 45 s at 7 a minute 5.
    settings->adsRewardsTimeSeconds = 30;
    EXPECT_EQ(CountOf(settings->GenerateExtraRewards(configuration), "gold"), 50);
    settings->levels[1].goldPerMinute = 7;
    settings->adsRewardsTimeSeconds = 45;
    EXPECT_EQ(CountOf(settings->GenerateExtraRewards(configuration), "gold"), 5);
    settings->levels[1].goldPerMinute = 100;

    // A full boost: rounds = 10, so every entry rolls its rounds 11 times.
    settings->adsRewardsTimeSeconds = 7200;
    // The boost of 7200 seconds is capped at the fill duration of 3600. Gold is therefore 60
    // minutes * 100 = 6000, not 12000, and rounds stop at 10, not 20. One base pass plus 10 gives
    // 11 passes, so gems come to 11 * 3 = 33 and keys to 11 * 1.
    items = settings->GenerateExtraRewards(configuration);
    EXPECT_EQ(CountOf(items, "gold"), 6000);
    EXPECT_EQ(CountOf(items, "gems"), 33);
    EXPECT_EQ(CountOf(items, "keys"), 11);
}

TEST(AFKChest, BadContentIsReportedNotDividedBy)
{
    ScopedProgressServices progress;
    Engine::LogCapture log;
    // The JSON leaves out fillDuration, which stays at 0 and is reported during the read. The
    // later call then returns an empty list instead of dividing by it.
    const auto settings = Kelvo::JSON::Deserializer::Deserialize<AFKChestSettings>(
        std::string_view(R"({"dropRounds": 10, "levels": [{"goldPerMinute": 5}]})"));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "AFKChestSettings: fillDuration must be above 0, found 0!"));
    Configuration configuration;
    EXPECT_TRUE(settings->GenerateExtraRewards(configuration).empty());

    // A valid duration gets past the first guard, so the empty result now comes from level 3
    // having no entry in a list of one.
    settings->fillDuration = 60;
    progress->afkLevel = 3;
    EXPECT_TRUE(settings->GenerateExtraRewards(configuration).empty());
    EXPECT_TRUE(log.Contains("AFKChestSettings.GenerateExtraRewards() level 3 has no entry!"));
}

TEST(Lootbox, DropStrategyOfTheEntryWhoseQuestPlaysTheLevel)
{
    auto level = std::make_shared<Data::Level>();
    auto other = std::make_shared<Data::Level>();
    auto chapter = std::make_shared<Data::Chapter>();
    chapter->questlines.resize(1);
    chapter->questlines[0].quests.resize(2);
    // A loot entry names a quest by index and the quest refers to a level, so the lookup goes from
    // entry to quest to level. The quests hold the levels in the order other, level, which makes
    // index 1 the one played below.
    chapter->questlines[0].quests[0].level = Data::LevelRef(other);
    chapter->questlines[0].quests[1].level = Data::LevelRef(level);
    Configuration configuration;
    configuration.quests.questline = {Data::RecordRef<Data::Chapter>(chapter)};

    Ravik::LootboxConfiguration loot;
    EXPECT_EQ(loot.lootBoxSlotCount, 4);
    EXPECT_FLOAT_EQ(loot.dropChangeForCompletedLevels, 0.5f);
    // The third entry's strategy is never set in this test, so its NoDrop result further down is
    // the default.
    loot.dropStrategiesPerLevel.resize(3);
    loot.dropStrategiesPerLevel[0].levelIndex = 7; // points nowhere
    loot.dropStrategiesPerLevel[1].levelIndex = 1;
    loot.dropStrategiesPerLevel[1].strategy = Ravik::LootboxConfiguration::DropStrategy::DropForSure;
    const auto special = AlwaysDrops("box");
    loot.dropStrategiesPerLevel[1].specificDropEntity = Data::RecordRef<DropEntity>(special);
    loot.dropStrategiesPerLevel[2].levelIndex = 0;

    Engine::LogCapture log;
    std::shared_ptr<DropEntity> box;
    // Entries are tried in order. Index 7 has no quest, which is logged and skipped, and the
    // search goes on to the second entry, whose quest plays this level.
    EXPECT_EQ(loot.GetDropStrategyForLevel(configuration, *level, box),
              Ravik::LootboxConfiguration::DropStrategy::DropForSure);
    EXPECT_EQ(box, special);
    EXPECT_TRUE(log.Contains("Configuration.Quests.GetQuestByDifficultyIndex(Normal, 7) NOT found!"));
    // The box still holds the table from the call before. This entry has no specific table, so the
    // call must reset the output to null.
    EXPECT_EQ(loot.GetDropStrategyForLevel(configuration, *other, box),
              Ravik::LootboxConfiguration::DropStrategy::NoDrop);
    EXPECT_EQ(box, nullptr);
    Data::Level stranger;
    // The box is filled again to show that it is also cleared when no entry matches. A level that
    // no entry covers falls back to DropNormal.
    box = special;
    EXPECT_EQ(loot.GetDropStrategyForLevel(configuration, stranger, box),
              Ravik::LootboxConfiguration::DropStrategy::DropNormal);
    EXPECT_EQ(box, nullptr);

    loot.lootBoxes.resize(2);
    loot.lootBoxes[1].type = Ravik::LootBoxType::TypeB;
    loot.lootBoxes[1].costGemsFullUnlock = 60;
    ASSERT_NE(loot.GetLootBoxInfo(Ravik::LootBoxType::TypeB), nullptr);
    EXPECT_EQ(loot.GetLootBoxInfo(Ravik::LootBoxType::TypeB)->costGemsFullUnlock, 60);
    // A type with no entry in the list gives null, so callers have to check the pointer before
    // they read a cost.
    EXPECT_EQ(loot.GetLootBoxInfo(Ravik::LootBoxType::TypeC), nullptr);
}

class AdsPlatform : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ads.gameIdAndroid = "g-android";
        ads.gameIdiOS = "g-ios";
        ads.mediationAppKeyAndroid = "m-android";
        ads.mediationAppKeyIOS = "m-ios";
        ads.placementRewardVideoAndroid = "p-android";
        ads.placementRewardVideoiOS = "p-ios";
    }
    // The platform override is global and would otherwise carry over into later tests.
    void TearDown() override { Engine::PlatformInfo::Reset(); }
    Ravik::AdsSettings ads;
};

TEST_F(AdsPlatform, IdsPerPlatform)
{
    // The platform is read at each call, so the same settings object answers differently once the
    // platform is switched.
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::Android);
    EXPECT_EQ(ads.GameId(), "g-android");
    EXPECT_EQ(ads.PlacementRewardVideo(), "p-android");
    EXPECT_EQ(ads.MediationAppKey(), "m-android");
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(ads.GameId(), "g-ios");
    EXPECT_EQ(ads.MediationAppKey(), "m-ios");

    Engine::LogCapture log;
    // The editor has no ad ids, which is expected and logs nothing. An unsupported player build
    // gets the same empty result but logs an error for it.
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    EXPECT_EQ(ads.GameId(), std::nullopt);
    // The mediation key is a plain string where the other two ids are optional, so an unsupported
    // platform gives this fixed text and callers can't detect it by an empty value.
    EXPECT_EQ(ads.MediationAppKey(), "unexpected_platform");
    EXPECT_EQ(log.Count(""), 0u);

    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(ads.GameId(), std::nullopt);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "AdsSettings.GameId unsupported platform[LinuxPlayer]"));
    EXPECT_EQ(ads.PlacementRewardVideo(), std::nullopt);
    EXPECT_TRUE(log.Contains("AdsSettings.PlacementRewardVideo unsupported platform[LinuxPlayer]"));
    EXPECT_EQ(ads.MediationAppKey(), "unexpected_platform");
}

TEST_F(AdsPlatform, TypesAndTheKeptInstance)
{
    // The type is listed twice with opposite flags, and the later disabled entry doesn't override
    // the earlier enabled one. A type with no entry counts as disabled.
    ads.settingsPerType.push_back({Ravik::AdType::AFKChestBoost, true});
    ads.settingsPerType.push_back({Ravik::AdType::AFKChestBoost, false});
    EXPECT_TRUE(ads.IsAdTypeEnabled(Ravik::AdType::AFKChestBoost));
    EXPECT_FALSE(ads.IsAdTypeEnabled(Ravik::AdType::DoubleRewards));

    // The instance is kept across calls in static state, so one left by an earlier test has to go
    // before the first lookup here.
    Ravik::AdsSettings::ResetInstance();
    Configuration configuration;
    configuration.general.staticConfiguration = std::make_shared<Ravik::StaticConfiguration>();
    auto first = std::make_shared<Ravik::AdsSettings>();
    configuration.general.staticConfiguration->adsSettings = first;
    EXPECT_EQ(Ravik::AdsSettings::Instance(configuration), first);
    configuration.general.staticConfiguration->adsSettings = std::make_shared<Ravik::AdsSettings>();
    // The configuration now points to other settings, yet the kept instance is returned. A change
    // made after the first call takes effect after ResetInstance().
    EXPECT_EQ(Ravik::AdsSettings::Instance(configuration), first);
    // Without this reset the settings made here would stay in place for later tests.
    Ravik::AdsSettings::ResetInstance();
}

TEST(Achievements, LevelRewardIsRolledOnceAndKept)
{
    Configuration configuration;
    Ravik::AchievementInfo::Level level;
    EXPECT_EQ(level.max, 1);
    // Without a table the result is null, and that null isn't kept: the same level gives an item
    // once a table is set.
    EXPECT_EQ(level.DropItem(configuration), nullptr);
    level.dropEntity = Data::RecordRef<DropEntity>(AlwaysDrops("gems"));
    const auto item = level.DropItem(configuration);
    ASSERT_NE(item, nullptr);
    // The same pointer means the same instance. A second roll would yield an equal kind of item
    // but a different object.
    EXPECT_EQ(level.DropItem(configuration), item);

    Ravik::DailyTasksConfiguration tasks;
    tasks.tasks.resize(2);
    tasks.tasks[1].type = Ravik::PlayerTaskType::DefeatMonsters;
    tasks.tasks[1].count = 50;
    // The result points into the tasks vector, so it stays valid just as long as the vector isn't
    // resized.
    EXPECT_EQ(tasks.FindTaskByType(Ravik::PlayerTaskType::DefeatMonsters), &tasks.tasks[1]);
    tasks.tasks[1].title = "task_defeat";
    // The title field holds a text key. Title() looks it up through this handler, then puts the
    // task's count of 50 in place of {0}.
    Kelvo::TextLookup::SetHandler(
        [](std::string_view key)
        { return key == "task_defeat" ? std::string("Defeat {0} monsters") : std::string(); });
    EXPECT_EQ(tasks.tasks[1].Title(), "Defeat 50 monsters");
    // The handler is global as well, so it is removed before the test ends.
    Kelvo::TextLookup::SetHandler(nullptr);
}
