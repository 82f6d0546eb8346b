// The sample campaign and economy content: the two chapters with their three
// difficulties, levels, waves and mutation, the economy records and the
// static configuration, read through the mapping with record references
// resolved by their meta guids, as the asset system resolves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/AFKChestSettings.h"
#include "config/AchievementsConfiguration.h"
#include "config/Configuration.h"
#include "config/DailyRewardsConfiguration.h"
#include "config/DailyTasksConfiguration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/LootboxConfiguration.h"
#include "config/Monster.h"
#include "config/RecordRef.h"
#include "config/ShopConfiguration.h"
#include "config/enums/UnlockFeature.h"
#include "config/fakes/FakeServices.h"
#include "config/fakes/SampleRecords.h"
#include "config/levels/Chapter.h"
#include "config/levels/GlobalTintSystemSettings.h"
#include "config/levels/Level.h"
#include "config/levels/LevelMutation.h"
#include "config/levels/StaticConfiguration.h"
#include "foundation/content/ContentRecords.h"
#include "foundation/json/JSON.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

using namespace Data;
using Ravik::ProgressDifficulty;
namespace fs = std::filesystem;

namespace
{

// The fixture keeps two configurations apart. The member sample is the record read from the
// content folder, with its own sections such as general, unlocks and skills. The member
// configuration is built in SetUp from the loaded chapters and items alone, so its quest lookups
// run on the same objects the tests walk, while its other sections stay at their defaults until a
// test fills them.
class SampleCampaign : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        items = records.ReadFolder<Item>("Items");
        // The results of this read and of those for skip settings and mutations are dropped, but
        // the tests expect references to such records to resolve, so the reads must stay.
        records.ReadFolder<DropEntity>("DropEntities");
        monsters = records.ReadFolder<Monster>("Monsters");
        records.ReadFolder<Ravik::WaveSkipSettings>("WaveSkipSettings");
        levels = records.ReadFolder<Level>("Levels");
        chapters = records.ReadFolder<Chapter>("Chapters");
        // Which mutation class to build depends on the type key in the file, so this folder needs
        // its own reader. Through FromJSON a LevelMutationStats file comes back as that class,
        // which the wave test casts to.
        records.ReadFolder<Ravik::LevelMutation>(
            "Mutations", [](const fs::path& file) {
                return Ravik::LevelMutation::FromJSON(
                    Kelvo::JSON::JSONNode::Parse(RavikTest::SampleRecordSet::ReadText(file)));
            });
        // The campaign in the sample configuration's order (a chapter's id is its guid).
        std::vector<std::string> order;
        // Called for its effect: it fills sample, which the next line reads.
        General();
        for (const auto& chapter : sample->quests.questline) order.push_back(chapter.guid);
        // A chapter the sample does not list gets the length of the list as its position, so with
        // two listed it sorts as 2, behind both. The sorted place matters because the first test
        // uses it as the chapter index in the expected quest ids.
        auto position = [&](const std::shared_ptr<Chapter>& chapter) {
            return std::find(order.begin(), order.end(), chapter->id) - order.begin();
        };
        std::sort(chapters.begin(), chapters.end(),
                  [&](const auto& a, const auto& b) { return position(a) < position(b); });
        for (const auto& chapter : chapters)
            configuration.quests.questline.push_back(RecordRef<Chapter>(chapter));
        for (const auto& item : items)
        {
            Configuration::Items::ItemRef entry;
            entry.item = item;
            entry.droppable = item->type != ItemType::SkillMaterial;
            configuration.items.usedItemRefs.push_back(entry);
        }
    }

    template <class T> std::shared_ptr<T> Economy(const char* name)
    {
        return Kelvo::Content::ContentRecords::Read<T>(records.source,
                                                       std::string("Maelon/Data/Economy/") + name + ".json");
    }
    // The sample configuration, whose general section holds the economy records.
    const Configuration::General& General()
    {
        // The folder is searched until a record has been loaded. After that the calls reuse it, so
        // the references handed out stay valid for the life of the fixture.
        if (!sample)
            for (const auto& entry : fs::directory_iterator(RavikTest::SampleRecordSet::ContentDir() /
                                                            "Maelon/Data/Configurations"))
                if (entry.path().extension() == ".json")
                    sample = Kelvo::Content::ContentRecords::Read<Configuration>(
                        records.source, "Maelon/Data/Configurations/" + entry.path().filename().string());
        // This method returns a value, so a fatal assertion, which returns without one, cannot be
        // used here. A missing record is noted as a failure and the caller gets an empty static
        // section, whose reference stays valid after the return.
        EXPECT_NE(sample, nullptr);
        static const Configuration::General none;
        return sample ? sample->general : none;
    }
    std::shared_ptr<Configuration> sample;

    RavikTest::SampleRecordSet records;
    std::vector<std::shared_ptr<Item>> items;
    std::vector<std::shared_ptr<Monster>> monsters;
    std::vector<std::shared_ptr<Level>> levels;
    std::vector<std::shared_ptr<Chapter>> chapters;
    Configuration configuration;
};

} // namespace

TEST_F(SampleCampaign, EveryChapterHasThreeDifficultiesOfPlayableLevels)
{
    Engine::LogCapture log;
    ASSERT_EQ(chapters.size(), 2u);
    // Running indexes count each difficulty's levels over the chapters.
    std::map<ProgressDifficulty, int32_t> running;
    for (int32_t c = 0; c < int32_t(chapters.size()); ++c)
    {
        const Chapter& chapter = *chapters[size_t(c)];
        for (ProgressDifficulty difficulty :
             {ProgressDifficulty::Normal, ProgressDifficulty::Nightmare, ProgressDifficulty::Hell})
        {
            const auto* line = chapter.GetQuestlineByDifficutly(difficulty);
            ASSERT_NE(line, nullptr) << Ravik::ToText(difficulty);
            ASSERT_GE(line->quests.size(), 3u);
            for (size_t i = 0; i < line->quests.size(); ++i)
            {
                const auto& quest = line->quests[i];
                const auto& level = quest.level.Get();
                ASSERT_NE(level, nullptr) << quest.id;
                EXPECT_NE(quest.rewardFirstWin.Get(), nullptr) << quest.id;
                // The numeric value of the difficulty is the middle index of the id, so reordering
                // that enum would change the D part of the ids.
                EXPECT_EQ(configuration.quests.GetIDByLevelID(quest.id),
                          Chapter::ChapterQuestID(c, int32_t(difficulty), int32_t(i)));
                ProgressDifficulty found = ProgressDifficulty::Normal;
                int32_t index = -1;
                EXPECT_TRUE(configuration.quests.TryGetProgressDifficultyForQuest(*level, found, index))
                    << quest.id;
                EXPECT_EQ(found, difficulty);
                // The count goes on across chapters: if the first chapter has five Normal levels,
                // the first Normal level of the second must report index 5, not 0. A difficulty
                // not yet in the map starts at 0.
                EXPECT_EQ(index, running[difficulty]++);
                // Bosses may come earlier too, but every questline ends on one.
                if (i + 1 == line->quests.size())
                {
                    EXPECT_TRUE(level->IsBossLevel()) << quest.id;
                }
                // This holds both ways: a Normal level must carry no difficulty entries, and a
                // Nightmare or Hell level at least one.
                EXPECT_EQ(level->difficulties.empty(), difficulty == ProgressDifficulty::Normal) << quest.id;
            }
        }
    }
    EXPECT_EQ(configuration.quests.QuestCount(), 33);
    // The streamed text is evaluated when the check fails and not otherwise, so front() is not
    // called on an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST_F(SampleCampaign, WavesParseSpawnKnownMonstersAndEstimateTheirPower)
{
    Engine::LogCapture log;
    ASSERT_EQ(levels.size(), 33u);
    bool anyMutation = false;
    for (const auto& level : levels)
    {
        ASSERT_FALSE(level->waveSlots.empty()) << level->id;
        EXPECT_NE(level->skipSettings.Get(), nullptr) << level->id;
        for (size_t s = 0; s < level->waveSlots.size(); ++s)
        {
            const auto& slot = level->waveSlots[s];
            // The formula is checked against this level's own template count, so removing a
            // template can make a slot fail: with three templates left, 1-4 is an error.
            EXPECT_EQ(Level::ParseFormula(slot.formula, int32_t(level->waveTemplates.size())),
                      Level::FormulaState::OK)
                << level->id << " slot " << s;
            // The first slot is let through before its predecessor is read, since s - 1 would wrap
            // around at 0. The times must rise strictly; two slots at the same time fail.
            EXPECT_TRUE(s == 0 || slot.time > level->waveSlots[s - 1].time) << level->id;
            const int32_t index = Level::ExecuteFormulaAndGetRandomIndex(slot.formula);
            EXPECT_TRUE(index >= 0 && index < int32_t(level->waveTemplates.size()));
        }
        for (const auto& wave : level->waveTemplates)
            for (const auto& set : wave.monsters)
            {
                EXPECT_NE(set.monster.Get(), nullptr) << wave.id;
                EXPECT_NE(set.lanes, Lane::None) << wave.id;
                EXPECT_LE(set.rangeMin, set.rangeMax) << wave.id;
            }
        int32_t min = 0, max = 0;
        level->CalculateMonstersPower(min, max);
        EXPECT_GT(min, 0) << level->id;
        EXPECT_GE(max, min) << level->id;
        for (const auto& entry : level->mutations)
        {
            const auto mutation = entry.mutation.Get();
            ASSERT_NE(mutation, nullptr) << level->id;
            EXPECT_FALSE(mutation->title.empty());
            if (const auto stats = std::dynamic_pointer_cast<Ravik::LevelMutationStats>(mutation))
            {
                EXPECT_FALSE(stats->effects.empty());
            }
            anyMutation = true;
        }
    }
    // Without this, the checks on mutations in the loop would pass on content that has none at
    // all.
    EXPECT_TRUE(anyMutation);
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST_F(SampleCampaign, EconomyRecordsLoadAndAnswer)
{
    Engine::LogCapture log;
    const auto shop = General().shopConfiguration;
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->monthlyCards.empty());
    EXPECT_EQ(shop->monthlyCards[0].TotalRewards(), 3300);
    for (const auto& chest : shop->treasureChests)
        for (const auto& table : chest.dropEntities)
            EXPECT_NE(table.Get(), nullptr);

    const auto loot = General().lootboxConfiguration;
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->lootBoxes.size(), 3u);
    int32_t chapterIndex = -1, levelIndex = -1;
    // The lookup runs on the configuration built in SetUp, the same one that is passed to the
    // lootbox code below. Index 0 is the first Normal quest of the campaign; its level is expected
    // to drop for sure, with the chosen table handed back through box.
    const auto* firstQuest = configuration.quests.GetDifficultyQuestAtIndex(ProgressDifficulty::Normal, 0,
                                                                            chapterIndex, levelIndex);
    ASSERT_NE(firstQuest, nullptr);
    std::shared_ptr<DropEntity> box;
    EXPECT_EQ(loot->GetDropStrategyForLevel(configuration, *firstQuest->level.Get(), box),
              Ravik::LootboxConfiguration::DropStrategy::DropForSure);
    EXPECT_NE(box, nullptr);

    const auto daily = General().dailyRewardsConfiguration;
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->GetDailyRewardsByCycles(3), &daily->dailyRewards[1]);
    const auto tasks = General().dailyTasksConfiguration;
    ASSERT_NE(tasks, nullptr);
    EXPECT_NE(tasks->FindTaskByType(Ravik::PlayerTaskType::Login), nullptr);
    const auto achievements = General().achievementsConfiguration;
    ASSERT_NE(achievements, nullptr);
    EXPECT_FALSE(achievements->achievements.empty());

    const auto afk = General().afkChestSettings;
    ASSERT_NE(afk, nullptr);
    EXPECT_EQ(afk->MaxLevel(), 3);
    // SetUp leaves the general section of this configuration at its defaults, so the settings are
    // put there before the reward generation is given the configuration.
    configuration.general.afkChestSettings = afk;
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();

    // The fake progress service has to live across the generation below, which reports its calls
    // to it. Level 2 lies within the MaxLevel of 3, and the seed keeps the random part repeatable.
    // The last recorded call shows that stacking is the final use the generation makes of the
    // service.
    Ravik::Testing::ScopedProgressServices progress;
    progress->afkLevel = 2;
    Engine::Random::InitState(3);
    const auto rewards = afk->GenerateExtraRewards(configuration);
    ASSERT_FALSE(rewards.empty());
    EXPECT_EQ(rewards[0]->ItemID(), progress->goldItemID);
    EXPECT_EQ(progress->calls.back(), "Stack");
}

TEST_F(SampleCampaign, StaticConfigurationPointsAtTheSettingsItShows)
{
    Engine::LogCapture log;
    const auto settings = General().staticConfiguration;
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(settings->defaultWaveSkipSettings.Get(), nullptr);
    ASSERT_NE(settings->bestiary, nullptr);
    const auto boss = std::find_if(monsters.begin(), monsters.end(), [](const auto& m) { return m->isBoss; });
    ASSERT_NE(boss, monsters.end());
    EXPECT_TRUE(settings->bestiary->HasMonster((*boss)->id));
    auto load = [this](std::string_view id) -> std::shared_ptr<Monster>
    {
        for (const auto& monster : monsters)
            if (monster->id == id) return monster;
        return nullptr;
    };
    EXPECT_EQ(settings->bestiary->GetBestiaryMonsterRewardGemsCount((*boss)->id, load), 50);
    ASSERT_NE(settings->countries, nullptr);
    EXPECT_EQ(settings->countries->FindByIDOrDefualt("fr")->code, "xx");
    ASSERT_NE(settings->playerIcons, nullptr);
    EXPECT_EQ(settings->playerIcons->ValidateId("nobody"), "avatar_knight");
    ASSERT_NE(settings->adsSettings, nullptr);
    EXPECT_TRUE(settings->adsSettings->IsAdTypeEnabled(Ravik::AdType::AFKChestBoost));
    ASSERT_NE(settings->statsInfo, nullptr);
    EXPECT_FALSE(settings->statsInfo->items.empty());
    ASSERT_NE(settings->firstPurchaseReward, nullptr);
    for (const auto& table : settings->firstPurchaseReward->rewards)
        EXPECT_NE(table.Get(), nullptr);
    EXPECT_EQ(settings->linkPolicy, "https://ravik.example/privacy");

    const auto tint = Economy<Ravik::GlobalTintSystemSettings>("GlobalTintSystemSettings");
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->environmentLighting.mode, Ravik::EnvironmentLightingMode::Gradient);
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

TEST_F(SampleCampaign, UnlockRulesNameConfiguredQuestsAndTargetsAndEverySkillHasItsCard)
{
    Engine::LogCapture log;
    General();
    ASSERT_NE(sample, nullptr);
    const int32_t chapterCount = int32_t(configuration.quests.questline.size());
    // Turns a quest id into its level in the built campaign: C02D01L03 reads as chapter 1,
    // difficulty 0 and level 2. A malformed id, a chapter or level past the end and a missing
    // questline all give null. A missing questline is also logged, which the closing log check
    // would then catch.
    auto levelAt = [&](const std::string& questId) -> const Chapter::Questline::QuestLevel* {
        int32_t c = -1, d = -1, l = -1;
        if (!Chapter::GetIndexesFromQuestID(questId, c, d, l) || c < 0 || c >= chapterCount) return nullptr;
        const auto* line = configuration.quests.questline[size_t(c)]->GetQuestlineByDifficutly(ProgressDifficulty(d));
        return line && l >= 0 && size_t(l) < line->quests.size() ? &line->quests[size_t(l)] : nullptr;
    };
    std::set<std::string> features;
    for (const auto& rule : sample->unlocks.list)
    {
        EXPECT_NE(levelAt(rule.sourceValue), nullptr) << rule.id;
        const std::string& target = rule.targetValue;
        // The target type decides what the target value names, and so where it is looked up. Types
        // without a case here have just their source quest checked.
        switch (rule.targetType)
        {
        case UnlockTargetType::ChapterQuest: EXPECT_NE(levelAt(target), nullptr) << rule.id; break;
        case UnlockTargetType::Skill: EXPECT_NE(sample->FindSkillByID(target), nullptr) << rule.id; break;
        case UnlockTargetType::Talent:
            EXPECT_TRUE(std::any_of(sample->talents.talents.begin(), sample->talents.talents.end(),
                                    [&](const auto& t) { return t.id == target; }))
                << rule.id;
            break;
        case UnlockTargetType::Tower:
            EXPECT_TRUE(std::any_of(sample->towers.towers.begin(), sample->towers.towers.end(),
                                    [&](const auto& t) { return t.id == target; }))
                << rule.id;
            break;
        case UnlockTargetType::Chapter:
            // The campaign has two chapters, so the ids of index 0 and 1 are the accepted ones; a
            // rule for a third chapter needs its id added here.
            EXPECT_TRUE(target == Chapter::ChapterID(0) || target == Chapter::ChapterID(1)) << rule.id;
            break;
        case UnlockTargetType::Features:
            EXPECT_TRUE(Ravik::ParseEnum<UnlockFeature>(target).has_value()) << rule.id;
            features.insert(target);
            break;
        default: break;
        }
    }
    // The set holds the targets of feature rules, so each of these names needs a rule that unlocks
    // it. Other features may be present without failing.
    for (const char* feature : {"AFKRewards", "BattlePass", "ProgressRewardsNormal", "FreeGemsGold", "DiscountPacks"})
        EXPECT_TRUE(features.count(feature)) << feature;
    // One SkillMaterial item per configured skill.
    for (const auto& skill : sample->skills.skills)
        EXPECT_EQ(std::count_if(items.begin(), items.end(),
                                [&](const auto& item) {
                                    // Cards are matched to skills by guid, not by id. A missing
                                    // card and a second one both fail, as the count has to be
                                    // exactly 1.
                                    return item->type == ItemType::SkillMaterial && item->skill.guid == skill.skill.guid;
                                }),
                  1)
            << skill.id;
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}
