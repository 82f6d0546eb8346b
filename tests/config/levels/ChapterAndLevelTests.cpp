// Chapter and quest ids, wave formulas, boss flags, power estimates,
// mutations in their files and the last completion record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "config/Monster.h"
#include "config/levels/Chapter.h"
#include "config/levels/LastQuestCompletionInfo.h"
#include "config/levels/Level.h"
#include "config/levels/LevelMutation.h"
#include "config/levels/LevelWaveMusicOverride.h"
#include "foundation/json/Deserializer.h"
#include "foundation/json/JSONNode.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/Random.h"

using Data::Chapter;
using Data::Level;
using FormulaState = Data::Level::FormulaState;
using Ravik::ProgressDifficulty;

// The number is the index plus one, padded to two digits up to the eighth chapter and plain from
// the ninth: index 7 gives chapter_08, index 8 gives chapter_9. Padding all ids alike would give
// chapter_09 and break the expected form.
TEST(Chapter, ChapterIDsKeepTheirStoredForms)
{
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "chapter_01"}, {7, "chapter_08"}, {8, "chapter_9"}, {9, "chapter_10"}, {99, "chapter_100"}};
    for (const auto& [index, id] : cases)
        EXPECT_EQ(Chapter::ChapterID(index), id) << index;
}

TEST(Chapter, QuestIDsWriteAndReadBackWithinTheTwoDigitCeiling)
{
    // Each part is its zero-based index plus one with at least two digits, so (9, 2, 11) gives
    // C10D03L12. Chapter index 8 is padded here to C09 although ChapterID writes chapter_9, so the
    // two formats must not be merged.
    EXPECT_EQ(Chapter::ChapterQuestID(0, 0, 0), "C01D01L01");
    EXPECT_EQ(Chapter::ChapterQuestID(9, 2, 11), "C10D03L12");
    EXPECT_EQ(Chapter::ChapterQuestID(8, 0, 8), "C09D01L09");
    EXPECT_EQ(Chapter::ChapterQuestID(9, 0, 9), "C10D01L10");

    int32_t c = 0, d = 0, l = 0;
    EXPECT_TRUE(Chapter::GetIndexesFromQuestID("C03D02L11", c, d, l));
    EXPECT_EQ(std::tie(c, d, l), std::make_tuple(2, 1, 10));
    // A refused id still writes the outputs. Parts read before the failure stay, so C03 leaves
    // chapter 2 and -1 for the rest, while an unreadable chapter leaves -1 in all three. Callers
    // must go by the returned value before using the indexes.
    EXPECT_FALSE(Chapter::GetIndexesFromQuestID("C03", c, d, l));
    EXPECT_EQ(std::tie(c, d, l), std::make_tuple(2, -1, -1));
    EXPECT_FALSE(Chapter::GetIndexesFromQuestID("CxxD01L01", c, d, l));
    EXPECT_EQ(std::tie(c, d, l), std::make_tuple(-1, -1, -1));

    // Every id up to the ceiling reads back to its indexes; the 100th chapter
    // is written with three digits and no longer does.
    for (int32_t chapter : {0, 41, Chapter::MaxQuestIDIndex - 1})
    {
        ASSERT_TRUE(Chapter::GetIndexesFromQuestID(Chapter::ChapterQuestID(chapter, 2, 98), c, d, l));
        EXPECT_EQ(std::tie(c, d, l), std::make_tuple(chapter, 2, 98));
    }
    EXPECT_EQ(Chapter::ChapterQuestID(99, 0, 0), "C100D01L01");
    Chapter::GetIndexesFromQuestID("C100D01L01", c, d, l);
    EXPECT_NE(c, 99);
}

TEST(Chapter, QuestlineByDifficulty)
{
    Chapter chapter;
    chapter.questlines.resize(2);
    // The first questline keeps its default difficulty, so a lookup that returned the first entry
    // without comparing would fail. The result is the element's own address in the vector and
    // stops being valid once the vector reallocates.
    chapter.questlines[1].difficulty = ProgressDifficulty::Hell;
    EXPECT_EQ(chapter.GetQuestlineByDifficutly(ProgressDifficulty::Hell), &chapter.questlines[1]);

    Engine::LogCapture log;
    EXPECT_EQ(chapter.GetQuestlineByDifficutly(ProgressDifficulty::Nightmare), nullptr);
    EXPECT_TRUE(log.Contains("Chapter.GetQuestlineByDifficutly(Nightmare) NOT found!"));
}

TEST(LevelFormula, ParseFormulaAgainstFiveTemplates)
{
    // The second argument of ParseFormula is the number of templates, so with five the numbers 1
    // to 5 are valid while 0, 6 and 1-6 are errors. An empty part beside real ones is passed over,
    // as in 1,,3, but a formula of commas alone is an error and not Empty.
    const std::vector<std::pair<std::string, FormulaState>> cases = {
        {"", FormulaState::Empty},
        {",,", FormulaState::Error},
        {"1,2-4", FormulaState::OK},
        {"6", FormulaState::Error},
        {"0", FormulaState::Error},
        {"-3", FormulaState::Error},
        {"5", FormulaState::OK},
        {"1,,3", FormulaState::OK},
        {"2-2", FormulaState::OK},
        {"1-6", FormulaState::Error},
        {"a", FormulaState::Error},
        {"1-2-3", FormulaState::Error},
        {"3-", FormulaState::Error},
        {"-", FormulaState::Error},
        // A backward range allows no template: refused, so no slot can play nothing.
        {"4-2", FormulaState::Error},
        {"1,4-2", FormulaState::Error},
    };
    for (const auto& [formula, state] : cases)
        EXPECT_EQ(Level::ParseFormula(formula, 5), state) << '"' << formula << '"';
}

TEST(LevelFormula, ValuesInFirstSeenOrderWithoutRepeats)
{
    // The first 2 is kept, the range 1-3 adds 1 and 3, and the closing 2 is a repeat, which leaves
    // 2, 1, 3.
    EXPECT_EQ(Level::GetFormulaValues("2,1-3,2"), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(Level::GetFormulaValues("1,3-5,7"), (std::vector<int32_t>{1, 3, 4, 5, 7}));
    EXPECT_EQ(Level::GetFormulaValues("4-2"), std::vector<int32_t>{});
    // The unreadable parts x and 3- are skipped, and -1 is taken as a negative number, not a
    // range. No template count is passed in, so the values are not checked against one;
    // ParseFormula does that.
    EXPECT_EQ(Level::GetFormulaValues("x,3-,-1,2"), (std::vector<int32_t>{-1, 2}));
}

TEST(LevelFormula, RandomIndexIsZeroBasedAndAFormulaWithoutNumbersIsRefused)
{
    // A fixed seed makes the 200 draws repeatable. The formula allows templates 2, 4 and 5, so the
    // zero-based results are 1, 3 and 4, and each has to turn up for seen to reach three.
    Engine::Random::InitState(7);
    std::vector<int32_t> seen;
    for (int i = 0; i < 200; ++i)
    {
        const int32_t index = Level::ExecuteFormulaAndGetRandomIndex("2,4-5");
        ASSERT_TRUE(index == 1 || index == 3 || index == 4) << index;
        if (std::find(seen.begin(), seen.end(), index) == seen.end()) seen.push_back(index);
    }
    EXPECT_EQ(seen.size(), 3u);

    Engine::LogCapture log;
    // A backward range yields no values, so there is nothing to draw from. The -1 is no valid
    // index, and a caller has to test for it before reaching into waveTemplates.
    EXPECT_EQ(Level::ExecuteFormulaAndGetRandomIndex("4-2"), -1);
    EXPECT_TRUE(log.Contains("Level.ExecuteFormulaAndGetRandomIndex(4-2) yields no template!"));
}

namespace
{

std::shared_ptr<Data::Monster> MonsterOfPower(int32_t power)
{
    auto monster = std::make_shared<Data::Monster>();
    monster->powerRating = power;
    return monster;
}

Level::MonsterSet Set(std::shared_ptr<Data::Monster> monster, int32_t min, int32_t max, bool used = true)
{
    Level::MonsterSet set;
    set.monster = Data::RecordRef<Data::Monster>(std::move(monster));
    set.rangeMin = min;
    set.rangeMax = max;
    set.lanes = Lane::Lane_I;
    set.used = used;
    return set;
}

Level::WaveSlot Slot(const char* formula, Level::WaveFlag flags = Level::WaveFlag::Empty)
{
    Level::WaveSlot slot;
    slot.formula = formula;
    slot.flags = flags;
    return slot;
}

} // namespace

TEST(LevelPower, TemplatesSlotsAndLevelsEstimateTheirMonsters)
{
    Level::WaveTemplate strong;
    // The first set brings 2 to 4 monsters of power 10, so 20 to 40. The second is marked unused
    // and the third has no monster, and neither adds anything.
    strong.monsters = {Set(MonsterOfPower(10), 2, 4), Set(MonsterOfPower(5), 1, 1, false),
                       Set(nullptr, 3, 3)};
    int32_t min = -1, max = -1;
    strong.CalculateMonstersPower(min, max);
    EXPECT_EQ(std::tie(min, max), std::make_tuple(20, 40));

    Level::WaveTemplate weak;
    weak.monsters = {Set(MonsterOfPower(3), 5, 6)};

    Level level;
    level.waveTemplates = {strong, weak};
    level.waveSlots = {Slot("1-2"), Slot("2"), Slot("3"), Slot("")};
    level.waveSlots[0].CalculateMonstersPower(level, min, max);
    // Slot 1-2 may play either template: strong is worth 20 to 40 and weak, with 5 to 6 monsters
    // of power 3, 15 to 18. The slot takes the lowest minimum and the highest maximum.
    EXPECT_EQ(std::tie(min, max), std::make_tuple(15, 40));
    level.waveSlots[2].CalculateMonstersPower(level, min, max);
    // There is no third template, so the outputs are set to zero and do not keep 15 and 40 from
    // the call before.
    EXPECT_EQ(std::tie(min, max), std::make_tuple(0, 0));
    level.CalculateMonstersPower(min, max);
    // A level adds up its slots: 15 to 40 from the first, 15 to 18 from the second, and nothing
    // from the out-of-range and the empty formula.
    EXPECT_EQ(std::tie(min, max), std::make_tuple(15 + 15, 40 + 18));

    EXPECT_TRUE(strong.Clone().monsters.size() == 3 && !strong.Clone().id.empty());
}

TEST(LevelPower, BossLevelHasABossSlot)
{
    Level level;
    level.waveSlots = {Slot("1"), Slot("1", Level::WaveFlag::SpecialEncounter), Slot("1")};
    EXPECT_FALSE(level.IsBossLevel());
    level.waveSlots[2].flags = Level::WaveFlag::SpecialEncounter | Level::WaveFlag::BossEncounter;
    EXPECT_TRUE(level.IsBossLevel());
}

TEST(LevelRecord, ReadsSlotsTemplatesAndDifficultiesFromJSON)
{
    const auto level = Kelvo::JSON::Deserializer::Deserialize<Level>(std::string_view(R"({
        "id": "level-1",
        "waveSlots": [{"time": 0, "formula": "1"}, {"time": 40, "flags": 3, "formula": "1-2"}],
        "waveTemplates": [{"id": "t1", "monsters": [{"rangeMin": 2, "rangeMax": 3, "lanes": 5,
                                                     "monster": {"guid": "", "localId": 0, "isMainAsset": false}}]},
                          {"id": "t2", "weight": 2}],
        "difficulties": [{"type": 0, "effects": [{"property": 1, "value": 0.25}]}],
        "mutations": [{"used": false}]
    })"));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->waveSlots.size(), 2u);
    EXPECT_EQ(level->waveSlots[1].time, 40);
    EXPECT_TRUE(level->IsBossLevel());
    ASSERT_EQ(level->waveTemplates.size(), 2u);
    // The stored 5 is binary 101, so two lane bits are set at once. The set has no used key and
    // still counts as used, so that field has to default to true.
    EXPECT_EQ(level->waveTemplates[0].monsters[0].lanes, Lane::Lane_I | Lane::Lane_III);
    EXPECT_TRUE(level->waveTemplates[0].monsters[0].used);
    EXPECT_FLOAT_EQ(level->waveTemplates[1].weight, 2);
    ASSERT_EQ(level->difficulties.size(), 1u);
    EXPECT_FLOAT_EQ(level->difficulties[0].effects[0].value, 0.25f);
    ASSERT_EQ(level->mutations.size(), 1u);
    EXPECT_FALSE(level->mutations[0].used);
    EXPECT_FALSE(level->mutations[0].mutation);
}

TEST(LevelMutation, FileNamesItsKind)
{
    const auto stats = Ravik::LevelMutation::FromJSON(Kelvo::JSON::JSONNode::Parse(
        R"({"type": "LevelMutationStats", "id": "m1", "title": "mutation_armored",
            "effects": [{"property": 1, "value": 0.5}]})"));
    // FromJSON returns the base type and picks the class by the type key, so the cast shows which
    // class was built. The assertion stops the test on a mismatch, which keeps the static cast
    // below valid.
    ASSERT_NE(std::dynamic_pointer_cast<Ravik::LevelMutationStats>(stats), nullptr);
    EXPECT_EQ(stats->title, "mutation_armored");
    EXPECT_FLOAT_EQ(std::static_pointer_cast<Ravik::LevelMutationStats>(stats)->effects[0].value, 0.5f);

    Ravik::LevelMutationEffectBased effectBased;
    effectBased.id = "m2";
    effectBased.items.resize(1);
    effectBased.items[0].target = Ravik::LevelMutationEffectBased::EffectTarget::Tower;
    const auto node = Ravik::LevelMutation::ToJSON(effectBased);
    // Searching backwards from position 0 can match at the very start or not at all, so this
    // checks a prefix: type has to be the first key written.
    EXPECT_EQ(node->ToString().rfind(R"({"type":"LevelMutationEffectBased",)", 0), 0u) << node->ToString();
    const auto back =
        std::dynamic_pointer_cast<Ravik::LevelMutationEffectBased>(Ravik::LevelMutation::FromJSON(node));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, "m2");
    EXPECT_EQ(back->items[0].target, Ravik::LevelMutationEffectBased::EffectTarget::Tower);

    Engine::LogCapture log;
    EXPECT_EQ(Ravik::LevelMutation::FromJSON(Kelvo::JSON::JSONNode::Parse(R"({"type": "Teleport"})")),
              nullptr);
    EXPECT_TRUE(log.Contains("LevelMutation.FromJSON() unknown type[Teleport]!"));
}

TEST(LastQuestCompletionInfo, SetStampsTheNetworkTimeAndClearsThePackShow)
{
    // The record is static and shared by the whole test program, so it is cleared here to drop
    // what an earlier test left, and again at the end.
    Ravik::LastQuestCompletionInfo::Reset();
    EXPECT_FALSE(Ravik::LastQuestCompletionInfo::LevelID().has_value());
    EXPECT_EQ(Ravik::LastQuestCompletionInfo::State(), Ravik::LevelCompletionState::Win);
    EXPECT_EQ(Ravik::LastQuestCompletionInfo::Date(), Engine::DateTime::MinValue());

    Ravik::LastQuestCompletionInfo::SetForcedChapterPackShow(true);
    Ravik::LastQuestCompletionInfo::Set("level_3", Ravik::LevelCompletionState::Quit);
    EXPECT_EQ(Ravik::LastQuestCompletionInfo::LevelID(), "level_3");
    EXPECT_EQ(Ravik::LastQuestCompletionInfo::State(), Ravik::LevelCompletionState::Quit);
    EXPECT_FALSE(Ravik::LastQuestCompletionInfo::ForcedChapterPackShow());
    EXPECT_EQ(Ravik::LastQuestCompletionInfo::Date().Kind(), Engine::DateTimeKind::Utc);
    EXPECT_LE(Ravik::LastQuestCompletionInfo::Date(), Kelvo::NetworkDateTime::UtcNow());
    Ravik::LastQuestCompletionInfo::Reset();
}

TEST(LevelRecord, BadWavesAreReportedAtLoad)
{
    // The reports are written while the level is deserialized, so the capture has to exist first.
    // They do not refuse the record: a level still comes back, and its bad slot 3-1 counts as zero
    // power.
    Engine::LogCapture log;
    const auto level = Kelvo::JSON::Deserializer::Deserialize<Level>(std::string_view(R"({
        "id": "broken",
        "waveSlots": [{"time": 0, "formula": "1"}, {"time": 10, "formula": "3-1"}, {"time": 20, "formula": "4"}],
        "waveTemplates": [{"id": "t1", "monsters": [{"rangeMin": 4, "rangeMax": 2, "lanes": 0}]},
                          {"id": "t2"}, {"id": "t3"}]
    })"));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "Level[broken] wave slot 1: formula [3-1] is Error for 3 templates!"));
    EXPECT_TRUE(log.Contains("Level[broken] wave slot 2: formula [4] is Error for 3 templates!"));
    EXPECT_TRUE(log.Contains("Level[broken] wave template [t1]: a monster set has no lane!"));
    EXPECT_TRUE(log.Contains("Level[broken] wave template [t1]: a monster set's range 4-2 runs backwards!"));
    EXPECT_EQ(log.Count("wave slot 0"), 0u);
    int32_t min = -1, max = -1;
    level->waveSlots[1].CalculateMonstersPower(*level, min, max);
    EXPECT_EQ(std::tie(min, max), std::make_tuple(0, 0));
}

TEST(LevelWaveMusicOverride, ChangeDelayTakesTheEarlierFirstKeyAndDoesWithoutEmptyCurves)
{
    Data::LevelWaveMusicOverride music;
    EXPECT_FLOAT_EQ(music.ChangeDelay(), 0);
    music.musicIn = Engine::Curve::Linear(1.5f, 0, 3, 1);
    // The empty musicOut curve is left out of the comparison. Were it counted as starting at 0,
    // the delay would be 0 and not 1.5. With both curves filled the earlier first key wins, here
    // 0.5.
    EXPECT_FLOAT_EQ(music.ChangeDelay(), 1.5f);
    music.musicOut = Engine::Curve::Linear(0.5f, 1, 2, 0);
    EXPECT_FLOAT_EQ(music.ChangeDelay(), 0.5f);

    Engine::LogCapture log;
    Kelvo::JSON::Deserializer::Deserialize<Data::LevelWaveMusicOverride>(std::string_view(
        R"({"id": "m", "musicOut": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}]}})"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "LevelWaveMusicOverride[m] has no musicIn keys!"));
    EXPECT_EQ(log.Count("musicOut keys"), 0u);
}
