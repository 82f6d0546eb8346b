// The configuration's quest lookups over chapters, questlines and levels,
// running indexes within a difficulty included.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "config/Configuration.h"
#include "config/levels/Chapter.h"
#include "config/levels/Level.h"
#include "platform/Log.h"

using Data::Chapter;
using Data::Configuration;
using Data::Level;
using Ravik::ProgressDifficulty;

namespace
{

// Makes one quest per id and pairs levels with ids by position. Ids beyond the end of `levels`
// keep an unset level reference, as quest n does.
Chapter::Questline Line(ProgressDifficulty difficulty, std::vector<std::string> ids,
                        std::vector<std::shared_ptr<Level>> levels = {})
{
    Chapter::Questline line;
    line.difficulty = difficulty;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        Chapter::Questline::QuestLevel quest;
        quest.id = ids[i];
        if (i < levels.size()) quest.level = Data::LevelRef(levels[i]);
        line.quests.push_back(quest);
    }
    return line;
}

// Chapter slot 1 is empty; chapter 0 has Normal a,b and Hell h; chapter 2 has
// an empty Normal questline, then Normal c and Nightmare n.
class ConfigurationQuests : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        auto first = std::make_shared<Chapter>();
        // Level B is held by both b and h, which gives the lookup by level two candidates in
        // different difficulties.
        first->questlines = {Line(ProgressDifficulty::Normal, {"a", "b"}, {levelA, levelB}),
                             Line(ProgressDifficulty::Hell, {"h"}, {levelB})};
        auto third = std::make_shared<Chapter>();
        // The empty questline comes first, so c is reached only when a lookup goes on to the
        // chapter's next questline of the same difficulty.
        third->questlines = {Line(ProgressDifficulty::Normal, {}),
                             Line(ProgressDifficulty::Normal, {"c"}, {levelC}),
                             Line(ProgressDifficulty::Nightmare, {"n"})};
        // The unset reference still occupies slot 1, so the third chapter keeps index 2.
        configuration.quests.questline = {Data::RecordRef<Chapter>(first), Data::RecordRef<Chapter>(),
                                          Data::RecordRef<Chapter>(third)};
    }

    // Member initializers run before SetUp, so these levels exist by the time the questlines take
    // them.
    std::shared_ptr<Level> levelA = std::make_shared<Level>();
    std::shared_ptr<Level> levelB = std::make_shared<Level>();
    std::shared_ptr<Level> levelC = std::make_shared<Level>();
    Configuration configuration;
    // Refers into `configuration` rather than copying it, so it sees the chapters that SetUp adds
    // later.
    const Configuration::Quests& quests = configuration.quests;
};

} // namespace

TEST_F(ConfigurationQuests, FindsQuestsAndTheirIds)
{
    // a, b, h, c and n; the unset chapter and the empty questline add nothing.
    EXPECT_EQ(quests.QuestCount(), 5);
    ASSERT_NE(configuration.FindQuestByID("c"), nullptr);
    EXPECT_EQ(configuration.FindQuestByID("c")->id, "c");
    // The numbers count from one and the middle one follows the difficulty, not the questline's
    // position: h is in the second questline of its chapter, yet Hell gives 03. For c, the leading
    // 03 shows that the unset chapter is still numbered, and the final 01 that levels start again
    // in each chapter.
    EXPECT_EQ(quests.GetIDByLevelID("h"), "C01D03L01");
    EXPECT_EQ(quests.GetIDByLevelID("c"), "C03D01L01");

    Engine::LogCapture log;
    EXPECT_EQ(configuration.FindQuestByID("x"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Configuration.FindQuestByID(x) NOT found!"));
    EXPECT_EQ(quests.GetIDByLevelID("x"), std::nullopt);
    EXPECT_TRUE(log.Contains("Configuration.Quests.GetIDByLevelID(x) NOT found!"));
}

TEST_F(ConfigurationQuests, FindLevelByIDSkipsAnUnsetChapterWithANotice)
{
    Engine::LogCapture log;
    int32_t chapterIndex = 0;
    // Starts at a value other than the expected Nightmare, so the check below proves that the call
    // wrote it.
    ProgressDifficulty difficulty = ProgressDifficulty::Hell;
    const auto* quest = quests.FindLevelByID("n", chapterIndex, difficulty);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->id, "n");
    EXPECT_EQ(chapterIndex, 2);
    EXPECT_EQ(difficulty, ProgressDifficulty::Nightmare);
    // The message counts chapters from one: "Chapter 2" is the unset slot 1, passed on the way to
    // n in slot 2.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "Chapter 2 is NOT set! Do in Configuration!"));

    // A miss leaves both outputs as they were, here still holding the result for n, so callers
    // must test the returned pointer first.
    EXPECT_EQ(quests.FindLevelByID("x", chapterIndex, difficulty), nullptr);
    EXPECT_EQ(chapterIndex, 2);
    EXPECT_EQ(difficulty, ProgressDifficulty::Nightmare);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Configuration.Quests.FindLevelByID(x) NOT found!"));
}

TEST_F(ConfigurationQuests, RunningIndexesCountAcrossChaptersAndQuestlines)
{
    EXPECT_EQ(quests.GetDifficultyQuestCount(ProgressDifficulty::Normal), 3);
    EXPECT_EQ(quests.GetDifficultyQuestCount(ProgressDifficulty::Hell), 1);

    int32_t chapterIndex = 0, levelIndex = 0;
    // Normal runs a = 0, b = 1, c = 2 across the chapters. The level index that comes back is
    // instead c's place within its own questline, hence 0.
    const auto* quest =
        quests.GetDifficultyQuestAtIndex(ProgressDifficulty::Normal, 2, chapterIndex, levelIndex);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->id, "c");
    EXPECT_EQ(std::tie(chapterIndex, levelIndex), std::make_tuple(2, 0));
    // Index 3 is one past the last Normal quest. Unlike FindLevelByID, this lookup resets both
    // outputs to -1 on a miss.
    EXPECT_EQ(quests.GetDifficultyQuestAtIndex(ProgressDifficulty::Normal, 3, chapterIndex, levelIndex),
              nullptr);
    EXPECT_EQ(std::tie(chapterIndex, levelIndex), std::make_tuple(-1, -1));

    EXPECT_EQ(quests.GetDifficultyIndexForQuest(ProgressDifficulty::Normal, "c"), 2);
    std::shared_ptr<Chapter> chapter;
    // Running index 1 is b, so the chapter handed back is the first one.
    ASSERT_NE(quests.GetQuestByDifficultyIndex(ProgressDifficulty::Normal, 1, chapter), nullptr);
    EXPECT_EQ(chapter, configuration.quests.questline[0].Get());

    Engine::LogCapture log;
    // Quest c exists, but only under Normal; the search keeps to the difficulty asked for.
    EXPECT_EQ(quests.GetDifficultyIndexForQuest(ProgressDifficulty::Hell, "c"), -1);
    EXPECT_TRUE(log.Contains("Configuration.Quests.GetDifficultyIndexForQuest(Hell, c) NOT found!"));
    // Nightmare holds just n at index 0. The miss also clears the chapter left by the successful
    // call above.
    EXPECT_EQ(quests.GetQuestByDifficultyIndex(ProgressDifficulty::Nightmare, 1, chapter), nullptr);
    EXPECT_EQ(chapter, nullptr);
    EXPECT_TRUE(log.Contains("Configuration.Quests.GetQuestByDifficultyIndex(Nightmare, 1) NOT found!"));
}

TEST_F(ConfigurationQuests, DifficultyOfAQuestAndOfALevel)
{
    const auto* hell = configuration.FindQuestByID("h");
    EXPECT_EQ(quests.GetProgressDifficultyForQuest(*hell), ProgressDifficulty::Hell);

    ProgressDifficulty diff = ProgressDifficulty::Normal;
    int32_t index = -1;
    // The index is the running one within the difficulty, so level C gives 2 although c is first
    // in its questline.
    EXPECT_TRUE(quests.TryGetProgressDifficultyForQuest(*levelC, diff, index));
    EXPECT_EQ(std::tie(diff, index), std::make_tuple(ProgressDifficulty::Normal, 2));
    // Level B is played in Normal and in Hell: the last holder wins.
    EXPECT_TRUE(quests.TryGetProgressDifficultyForQuest(*levelB, diff, index));
    EXPECT_EQ(std::tie(diff, index), std::make_tuple(ProgressDifficulty::Hell, 0));

    Engine::LogCapture log;
    Chapter::Questline::QuestLevel stranger;
    stranger.id = "s";
    // The fallback for an unknown quest is Normal, which is also a valid answer; only the log
    // tells the two apart.
    EXPECT_EQ(quests.GetProgressDifficultyForQuest(stranger), ProgressDifficulty::Normal);
    EXPECT_TRUE(
        log.Contains("Configuration.Quests.GetProgressDifficultyForQuest(s) level NOT found in questline!"));
    Level other;
    other.id = "other";
    // A miss overwrites the earlier Hell result with Normal and 0. Both are valid values, so the
    // returned bool has to be checked before they are used.
    EXPECT_FALSE(quests.TryGetProgressDifficultyForQuest(other, diff, index));
    EXPECT_EQ(std::tie(diff, index), std::make_tuple(ProgressDifficulty::Normal, 0));
    EXPECT_TRUE(log.Contains(
        "Configuration.Quests.GetProgressDifficultyForQuest(other) level NOT found in questline!"));
}
