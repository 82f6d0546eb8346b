/*
 * Checks the campaign part of the player document: level records, the furthest level reached per
 * difficulty, unlocking, and the analytics events sent on starting or completing a level. The
 * tests name levels by content ids such as c1_n1, while the document stores them under quest ids
 * such as C01D01L01. Completing a level writes its record and may move the frontier; unlock
 * queries then read those records, either by walking back to the level before or by a rule that
 * replaces the walk. The tests also alter the configuration in place to see how stored progress
 * reads against changed content.
 */
#include "progress/CampaignFixture.h"

#include "foundation/services/NetworkDateTime.h"

using namespace ProgressTest;
using Quests = Ravik::Progress::Quests;
using Data::UnlockTargetType;
using Ravik::ProgressDifficulty;

namespace
{

// Adds short helpers for the two things most tests need: reading the frontier as one value and
// completing several levels in order.
struct QuestsTest : CampaignFixture
{
    // Returns chapter and level index, both counted from zero: (0, 1) is the second level of the
    // first chapter.
    static std::pair<int32_t, int32_t> Frontier(ProgressDifficulty difficulty)
    {
        std::pair<int32_t, int32_t> at;
        Quests::GetDifficultyProgress(difficulty, at.first, at.second);
        return at;
    }
    // Marks the levels without asking whether they are unlocked, so a test can complete them in
    // any order.
    static void Complete(std::initializer_list<const char*> levels)
    {
        for (const char* level : levels)
            Quests::MarkLevelCompleted(level);
    }
};

std::vector<std::string> Keys(const Kelvo::JSON::JSONNodePtr& node)
{
    // Returns the keys in the object's own order, so comparing with a list checks the order as
    // well as the content.
    return node->AsObject()->Keys();
}

} // namespace

TEST_F(QuestsTest, LevelsAreStoredUnderQuestIdsAndQueriesAddRecordsWithoutSaving)
{
    // The quest id holds chapter, difficulty and level, each counted from one: c2_m3 is chapter 2,
    // Nightmare, level 3, hence C02D02L03. An id missing from the content gives no value.
    EXPECT_EQ(Quests::GetIDByLevelID("c1_n1"), "C01D01L01");
    EXPECT_EQ(Quests::GetIDByLevelID("c2_m3"), "C02D02L03");
    EXPECT_EQ(Quests::GetIDByLevelID("nowhere"), std::nullopt);

    auto stored = Stored();
    const std::vector<std::string> difficulties = {"0", "1", "2"};
    // A new document already holds an entry for each of the three difficulties, keyed by its
    // number written as text; "1" is Nightmare.
    EXPECT_EQ(Keys(stored["quests"]["difficultyProgress"]), difficulties);
    EXPECT_EQ(Keys(stored["quests"]["difficultyProgressLast"]), difficulties);
    EXPECT_EQ(stored["quests"]["difficultyProgress"]["1"]->ToString(),
              R"({"chapterIndex":0,"levelIndex":0})");

    // Asking creates the record in memory; the query itself saves nothing.
    const int flushes = Flushes();
    // Three kinds of question, about a known level, a raw quest id without a level and an unknown
    // level. All answer false, but only the first leaves a record.
    EXPECT_FALSE(Quests::IsLevelCompleted("c1_h2"));
    EXPECT_FALSE(Quests::IsRawLevelCompleted("C01D01L09"));
    EXPECT_FALSE(Quests::IsLevelStarted("nowhere"));
    Settle();
    EXPECT_EQ(Flushes(), flushes);

    // Writing the current difficulty changes nothing and saves nothing; a new one saves.
    Quests::SetLastSelectedDifficutly(ProgressDifficulty::Normal);
    Settle();
    EXPECT_EQ(Flushes(), flushes);
    Quests::SetLastSelectedDifficutly(ProgressDifficulty::Hell);
    // Stored() is read before the flushes are counted, as the save requested by the setter has not
    // been settled here.
    stored = Stored();
    EXPECT_GT(Flushes(), flushes);
    // The record created by the earlier query goes out with this save: c1_h2 appears as C01D03L02
    // with empty values, while C01D01L09 and the unknown level leave no trace.
    EXPECT_EQ(stored["quests"]["lastDifficultySelected"]->AsInt(), 2);
    EXPECT_EQ(stored["quests"]["levelsProgress"]->ToString(),
              R"({"C01D03L02":{"started":false,"finished":false,"date":0}})");
}

TEST_F(QuestsTest, TheFrontierReadsClampedToWhatTheConfigurationStillHas)
{
    Quests::SetDifficultyProgress(ProgressDifficulty::Normal, 1, 2);
    // Level index 7 is past the end of a questline of three, so it must read as 2, the last index
    // there is.
    Quests::SetDifficultyProgress(ProgressDifficulty::Nightmare, 0, 7);
    EXPECT_EQ(Frontier(ProgressDifficulty::Normal), std::make_pair(1, 2));
    EXPECT_EQ(Frontier(ProgressDifficulty::Nightmare), std::make_pair(0, 2));

    // Without chapter 2 the stored (1, 2) falls back to chapter 0 and keeps level 2, which still
    // exists there. Removing the last Normal quest as well then lowers the level to 1.
    Config()->quests.questline.pop_back();
    EXPECT_EQ(Frontier(ProgressDifficulty::Normal), std::make_pair(0, 2));
    ChapterAt(0).questlines[0].quests.pop_back();
    EXPECT_EQ(Frontier(ProgressDifficulty::Normal), std::make_pair(0, 1));
    // The stored pointer keeps its value.
    EXPECT_EQ(Stored()["quests"]["difficultyProgress"]["0"]->ToString(),
              R"({"chapterIndex":1,"levelIndex":2})");
}

TEST_F(QuestsTest, WithoutRulesALevelOpensWhenTheLevelBeforeItIsCompleted)
{
    // The first level of each difficulty in chapter 1 has nothing before it, so it is open in an
    // empty document.
    for (const char* first : {"c1_n1", "c1_m1", "c1_h1"})
        EXPECT_TRUE(Quests::IsLevelUnlocked(first)) << first;
    EXPECT_FALSE(Quests::IsLevelUnlocked("c1_n2"));
    Complete({"c1_n1"});
    EXPECT_TRUE(Quests::IsLevelUnlocked("c1_n2"));
    // One completion opens just the next level, not the rest of the questline.
    EXPECT_FALSE(Quests::IsLevelUnlocked("c1_n3"));

    // The first level of chapter 2's Nightmare follows the last of chapter 1's Nightmare.
    Complete({"c1_m1", "c1_m2"});
    // Two of the three Nightmare levels are done, but only the last one counts for crossing into
    // the next chapter.
    EXPECT_FALSE(Quests::IsLevelUnlocked("c2_m1"));
    Complete({"c1_m3"});
    EXPECT_TRUE(Quests::IsLevelUnlocked("c2_m1"));
    // Each difficulty is walked on its own: finishing chapter 1 on Nightmare does not open chapter
    // 2 on Normal.
    EXPECT_FALSE(Quests::IsLevelUnlocked("c2_n1"));
    EXPECT_TRUE(Quests::IsChapterUnlocked(ChapterAt(0)));
    // The chapter stays locked even though its first Nightmare level is open by now; its first
    // Normal level is not.
    EXPECT_FALSE(Quests::IsChapterUnlocked(ChapterAt(1)));

    log.Clear();
    EXPECT_FALSE(Quests::IsLevelUnlocked("nowhere"));
    EXPECT_TRUE(log.Contains(
        Engine::LogLevel::Error,
        "isLevelUnlocked(nowhere) level either doesn't exist or it is not added to unlocks list."));
}

TEST_F(QuestsTest, ARuleForTheQuestOverridesTheWalkBothWays)
{
    // The third argument names the quest that must be completed and the last one the quest it
    // opens: c1_h1 opens c1_n2, and in the next rule c1_n3 opens c1_n1.
    AddRule("second", "C01D03L01", UnlockTargetType::ChapterQuest, "C01D01L02");
    AddRule("first", "C01D01L03", UnlockTargetType::ChapterQuest, "C01D01L01");
    // Without the rule this level would be open from the start, so a rule can also lock what the
    // walk would allow.
    EXPECT_FALSE(Quests::IsLevelUnlocked("c1_n1"));
    // A difficulty follows the unlock of its first quest.
    EXPECT_FALSE(Quests::IsDifficultyUnlocked(ProgressDifficulty::Normal));
    EXPECT_TRUE(Quests::IsDifficultyUnlocked(ProgressDifficulty::Nightmare));
    Complete({"c1_n1"});
    // The level before it is completed, which would satisfy the walk, but the rule still waits for
    // c1_h1.
    EXPECT_FALSE(Quests::IsLevelUnlocked("c1_n2"));
    Complete({"c1_h1"});
    EXPECT_TRUE(Quests::IsLevelUnlocked("c1_n2"));
    // Having been completed does not unlock a level: c1_n1 is done, yet it reads as locked until
    // its rule is met.
    EXPECT_FALSE(Quests::IsLevelUnlocked("c1_n1"));
    Complete({"c1_n3"});
    EXPECT_TRUE(Quests::IsLevelUnlocked("c1_n1"));
    EXPECT_TRUE(Quests::IsDifficultyUnlocked(ProgressDifficulty::Normal));
}

TEST_F(QuestsTest, ACampaignWithoutAMatchingQuestlineKeepsTheLevelLockedWithoutThrowing)
{
    const std::string message = " level either doesn't exist or it is not added to unlocks list.";
    // Chapter 1 lost its Hell questline, and its Nightmare questline is empty.
    ChapterAt(0).questlines.pop_back();
    // Index 1 is Nightmare. The two edits cover both gaps the walk can meet in the previous
    // chapter: no questline at all, and a questline without a last level.
    ChapterAt(0).questlines[1].quests.clear();
    log.Clear();
    EXPECT_FALSE(Quests::IsLevelUnlocked("c2_h1"));
    EXPECT_TRUE(log.Contains("isLevelUnlocked(c2_h1)" + message));
    EXPECT_FALSE(Quests::IsLevelUnlocked("c2_m1"));
    EXPECT_TRUE(log.Contains("isLevelUnlocked(c2_m1)" + message));
    // A level the content no longer has reads as locked too.
    EXPECT_FALSE(Quests::IsLevelUnlocked("c1_h1"));
    EXPECT_TRUE(log.Contains("isLevelUnlocked(c1_h1)" + message));
    // Normal is untouched, so its walk must still work: c2_n2 follows c2_n1 and gives the same
    // answer as that level's completion.
    EXPECT_TRUE(Quests::IsLevelUnlocked("c2_n2") == Quests::IsLevelCompleted("c2_n1"));
}

TEST_F(QuestsTest, TheFirstCompletionDatesMovesTheFrontierAndReportsTheBattle)
{
    // The dates are compared to the exact tick, which works only because the clock stands still
    // until SetClock moves it.
    Engine::DateTime now = Kelvo::NetworkDateTime::UtcNow();
    Complete({"c1_n1"});
    // No battle is running yet, so even a first completion sends just the plain event.
    EXPECT_EQ(analytics->EventNames(), std::vector<std::string>{"levelComplete"});
    EXPECT_EQ(Frontier(ProgressDifficulty::Normal), std::make_pair(0, 1));
    EXPECT_EQ(Quests::GetLevelUnlockDateTime("c1_n1").Ticks(), now.Ticks());

    // While a battle runs, the first completion reports the cards left and the numbers.
    Ravik::BattleCardProvider::SetInstance(std::make_shared<FakeCards>(7));
    analytics->events.clear();
    SetClock("Fri, 03 Jan 2025 10:00:00 GMT");
    now = Kelvo::NetworkDateTime::UtcNow();
    // Level 2 was skipped. The frontier still moves past the completed level, from chapter 0 level
    // 2 to (1, 0), because c1_n3 is the last one in its chapter.
    Complete({"c1_n3"});
    const std::vector<std::string> first = {"levelCampaignComplete", "levelCampaignComplete_1_3",
                                            "levelComplete"};
    EXPECT_EQ(analytics->EventNames(), first);
    ASSERT_EQ(analytics->events[0].parameters.size(), 2u);
    // The first parameter is the quest id and the second the cards left, 7 from the fake provider.
    // The numbers in the event name, 1_3, are chapter and level counted from one.
    EXPECT_EQ(std::get<std::string>(analytics->events[0].parameters[0].value), "C01D01L03");
    EXPECT_EQ(std::get<int64_t>(analytics->events[0].parameters[1].value), 7);
    EXPECT_EQ(Frontier(ProgressDifficulty::Normal), std::make_pair(1, 0));

    // Again: the first date and the frontier stay; only the completion is reported.
    Quests::SetDifficultyProgress(ProgressDifficulty::Normal, 0, 2);
    analytics->events.clear();
    SetClock("Sat, 04 Jan 2025 10:00:00 GMT");
    Complete({"c1_n3"});
    EXPECT_EQ(analytics->EventNames(), std::vector<std::string>{"levelComplete"});
    // now still holds 3 January although the clock already shows the 4th, so equality proves that
    // the first date was kept.
    EXPECT_EQ(Quests::GetLevelUnlockDateTime("c1_n3").Ticks(), now.Ticks());
    EXPECT_EQ(Frontier(ProgressDifficulty::Normal), std::make_pair(0, 2));

    // The last level of the last chapter keeps the frontier on itself.
    Complete({"c2_h3"});
    // There is no level after this one, so the index stays at (1, 2) and does not run past the
    // end.
    EXPECT_EQ(Frontier(ProgressDifficulty::Hell), std::make_pair(1, 2));
    // c1_n1, c1_n3 and c2_h3; the repeated completion of c1_n3 is not counted twice.
    EXPECT_EQ(Quests::GetLevelsComplete(), 3);
    EXPECT_EQ(Quests::GetLevelsCompletePerDifficulty(ProgressDifficulty::Normal), 2);
    EXPECT_EQ(Quests::GetLevelsCountPerDifficulty(ProgressDifficulty::Hell), 6);
    // Completed levels over all levels: 2 chapters with 3 difficulties of 3 levels make 18, so the
    // share is 3 / 18.
    EXPECT_FLOAT_EQ(Quests::AheadOfOtherPlayers(), 3.0f / 18.0f);

    auto stored = Stored();
    EXPECT_EQ(stored["quests"]["levelsProgress"]["C01D01L03"]["date"]->AsLong(), now.Ticks());
    EXPECT_TRUE(stored["quests"]["levelsProgress"]["C02D03L03"]["finished"]->AsBool());
}

TEST_F(QuestsTest, MarkingStartedReportsTheCampaignStartOnlyTheFirstTime)
{
    Quests::MarkLevelStarted("c1_n2");
    Quests::MarkLevelStarted("c1_n2");
    // The first call sends the campaign start and the plain start, the second only the plain one,
    // which makes three events from two calls.
    const std::vector<std::string> events = {"levelCampaignStart", "levelStart", "levelStart"};
    EXPECT_EQ(analytics->EventNames(), events);
    EXPECT_TRUE(Quests::IsLevelStarted("c1_n2"));
    EXPECT_FALSE(Quests::IsLevelCompleted("c1_n2"));

    log.Clear();
    // An unknown level is logged and otherwise ignored. The event count checked at the end is
    // still 3, so neither call reported anything.
    Quests::MarkLevelStarted("nowhere");
    Quests::MarkLevelCompleted("nowhere");
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Progress.Quests.levelMarkStarted(nowhere, True) NOT found!"));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Progress.Quests.levelMarkComplete(nowhere, True) NOT found!"));
    EXPECT_EQ(analytics->events.size(), 3u);
}

TEST_F(QuestsTest, AStoredDocumentAnswersFromItsRecords)
{
    // The text is placed in the store before the first query, which then answers from it. Members
    // the text lacks, such as the other difficulties, are part of what is tested.
    Engine::StoredSettings::SetString(
        Ravik::Progress::KeyPlayerProgress,
        R"({"quests":{"levelsProgress":{"C01D02L03":{"started":true,"finished":true,"date":638712864000000000}},)"
        R"("lastDifficultySelected":1,"difficultyProgress":{"1":{"chapterIndex":1,"levelIndex":0}}}})");
    EXPECT_EQ(Quests::LastSelectedDifficutly(), ProgressDifficulty::Nightmare);
    EXPECT_TRUE(Quests::IsLevelCompleted("c1_m3"));
    // The records of c1_m1 and c1_m2 are missing, yet chapter 2 opens: the walk looks only at the
    // level directly before, c1_m3.
    EXPECT_TRUE(Quests::IsLevelUnlocked("c2_m1"));
    EXPECT_EQ(Quests::GetLevelUnlockDateTime("c1_m3").Ticks(), 638712864000000000);
    EXPECT_EQ(Frontier(ProgressDifficulty::Nightmare), std::make_pair(1, 0));
    // A map holding some difficulties is left as it is.
    EXPECT_EQ(Stored()["quests"]["difficultyProgress"]->AsObject()->Keys(), std::vector<std::string>{"1"});
}
