/*
 * These tests cover unlock rules, which tie a target such as a skill or chapter to the completion
 * of a campaign level, and the stored finish marks of tutorial steps. Whether a target is unlocked
 * is worked out from the rules and completed quests, while the viewed and visited flags live in
 * one stored record per rule. Tests complete levels with MarkLevelCompleted, query Unlocks, and
 * compare the stored JSON and flush counts to see what was saved. Records follow changes to the
 * rule list only when the progress is refreshed.
 */
#include "progress/CampaignFixture.h"

using namespace ProgressTest;
using Quests = Ravik::Progress::Quests;
using Unlocks = Ravik::Progress::Unlocks;
using Tutorial = Ravik::Progress::Tutorial;
using Data::UnlockResult;
using Data::UnlockTargetType;
using Ravik::TutorialStep;

namespace
{

struct UnlocksTest : CampaignFixture
{
    // gtest constructs the fixture before it calls SetUp, so the rules are in place by then. The
    // rules that pass true are the ones GetOldestViewableUnlock may return; the other two are
    // passed over even when unlocked and not yet viewed.
    UnlocksTest()
    {
        // Two rules for one skill (only the first counts), a chapter rule and a feature rule.
        unlockRules = Rule("skillA", "C01D01L01", 1, "meteor", true) + "," +
                      Rule("skillB", "C01D01L02", 1, "meteor") + "," +
                      Rule("chapter2", "C01D01L03", 5, "chapter_02", true) + "," +
                      Rule("battlePass", "C01D01L02", 21, "BattlePass");
    }
};

} // namespace

TEST_F(UnlocksTest, ATargetWithoutARuleIsUnlockedViewedAndVisited)
{
    // The raw query tells a missing rule apart from an open one, while the simple queries treat
    // both as unlocked.
    EXPECT_EQ(Unlocks::IsUnlockedRaw(UnlockTargetType::Skill, "blizzard"), UnlockResult::NotFound);
    EXPECT_TRUE(Unlocks::IsUnlocked(UnlockTargetType::Skill, "blizzard"));
    EXPECT_TRUE(Unlocks::IsUnlockViewed(UnlockTargetType::Skill, "blizzard"));
    EXPECT_TRUE(Unlocks::IsUnlockVisited(UnlockTargetType::Skill, "blizzard"));
    EXPECT_TRUE(Unlocks::IsUnlockViewed("no-such-rule"));
    // Both outputs start with values the call would not produce, which shows that a failed lookup
    // resets them instead of leaving them alone.
    Data::UnlockSourceType source = Data::UnlockSourceType(3);
    std::string value = "x";
    EXPECT_FALSE(Unlocks::GetUnlockSource(UnlockTargetType::Skill, "blizzard", source, value));
    EXPECT_EQ(source, Data::UnlockSourceType::ChapterQuestCompletion);
    EXPECT_EQ(value, "");
}

TEST_F(UnlocksTest, TheFirstRuleForATargetDecidesItsStateAndCarriesItsFlags)
{
    // The second rule's quest is done, the first one's is not.
    Quests::MarkLevelCompleted("c1_n2");
    EXPECT_EQ(Unlocks::IsUnlockedRaw(UnlockTargetType::Skill, "meteor"), UnlockResult::Locked);
    EXPECT_FALSE(Unlocks::IsUnlocked(UnlockTargetType::Skill, "meteor"));
    // The BattlePass rule names the same level as skillB. Its unlocking proves that the completion
    // counted and that meteor stays locked only because of skillA.
    EXPECT_TRUE(Unlocks::IsFeatureUnlocked(Data::UnlockFeature::BattlePass));
    EXPECT_FALSE(Unlocks::IsUnlockViewed(UnlockTargetType::Skill, "meteor"));
    Quests::MarkLevelCompleted("c1_n1");
    EXPECT_EQ(Unlocks::IsUnlockedRaw(UnlockTargetType::Skill, "meteor"), UnlockResult::Unlocked);

    Data::UnlockSourceType source{};
    std::string value;
    EXPECT_TRUE(Unlocks::GetUnlockSource(UnlockTargetType::Skill, "meteor", source, value));
    EXPECT_EQ(value, "C01D01L01");

    EXPECT_EQ(Unlocks::GetOldestViewableUnlock()->id, "skillA");
    // Setting a flag through the target reaches the first matching rule only, so skillB's record
    // stays untouched.
    Unlocks::SetUnlockViewed(UnlockTargetType::Skill, "meteor", true);
    EXPECT_TRUE(Unlocks::IsUnlockViewed("skillA"));
    EXPECT_FALSE(Unlocks::IsUnlockViewed("skillB"));
    EXPECT_TRUE(Unlocks::HasUnvisited(UnlockTargetType::Skill));
    // The chapter rule is viewable but still locked.
    EXPECT_EQ(Unlocks::GetOldestViewableUnlock(), nullptr);
    auto stored = Stored();
    // Flags that are not set are left out, so an untouched record is stored as an empty object.
    EXPECT_EQ(stored["unlock"]["unlocks"]->ToString(),
              R"({"skillA":{"viewed":true},"skillB":{},"chapter2":{},"battlePass":{}})");

    // Clearing a flag removes it from the stored text; clearing it again saves nothing.
    Unlocks::SetUnlockVisited("skillA", true);
    EXPECT_FALSE(Unlocks::HasUnvisited(UnlockTargetType::Skill));
    Unlocks::SetUnlockViewed("skillA", false);
    stored = Stored();
    EXPECT_EQ(stored["unlock"]["unlocks"]["skillA"]->ToString(), R"({"visited":true})");
    const int flushes = Flushes();
    Unlocks::SetUnlockViewed("skillA", false);
    // An unknown rule id is ignored: it creates no record and causes no save.
    Unlocks::SetUnlockViewed("no-such-rule", true);
    Settle();
    EXPECT_EQ(Flushes(), flushes);
}

TEST_F(UnlocksTest, TheRefreshKeepsOneRecordPerConfiguredRule)
{
    Unlocks::SetUnlockViewed("skillB", true);
    auto& list = Config()->unlocks.list;
    // Index 1 is skillB, the second rule for meteor.
    list.erase(list.begin() + 1);
    AddRule("tower", "C01D02L01", UnlockTargetType::Tower, "tower_frost", true);
    // A rule without a record reads as viewed and visited, so it is never unvisited.
    Unlocks::SetUnlockViewed("tower", true);
    EXPECT_FALSE(Unlocks::HasUnvisited(UnlockTargetType::Tower));
    EXPECT_TRUE(Unlocks::IsUnlockViewed(UnlockTargetType::Tower, "tower_frost"));

    Ravik::Progress::Refresh();
    // The four are skillA, chapter2, battlePass and the added tower; the record of skillB is gone.
    EXPECT_EQ(Ravik::Progress::Get().unlocks().records().size(), 4u);
    // The viewed flag set before the refresh had no record to land in, so the new record starts
    // out unviewed.
    EXPECT_FALSE(Unlocks::IsUnlockViewed(UnlockTargetType::Tower, "tower_frost"));
    EXPECT_FALSE(Unlocks::IsTowerUnlocked("tower_frost"));
    Quests::MarkLevelCompleted("c1_m1");
    // skillA comes first but its level isn't completed yet, so the tower rule is the first that is
    // both viewable and unlocked.
    EXPECT_EQ(Unlocks::GetOldestViewableUnlock()->id, "tower");
    // The removed rule's target now follows the remaining rule.
    Quests::MarkLevelCompleted("c1_n1");
    EXPECT_TRUE(Unlocks::IsSkillUnlocked("meteor"));
    // The new record takes the place the dropped one freed.
    EXPECT_EQ(Stored()["unlock"]["unlocks"]->AsObject()->Keys(),
              (std::vector<std::string>{"skillA", "tower", "chapter2", "battlePass"}));
}

TEST_F(UnlocksTest, ChaptersUnlockedInARowStopAtTheFirstLockedChapter)
{
    // The first chapter has no rule and so counts as unlocked; chapter_02 still waits for its
    // level.
    EXPECT_EQ(Unlocks::ChaptersUnlockedCount(), 1);
    Quests::MarkLevelCompleted("c1_n3");
    EXPECT_EQ(Unlocks::ChaptersUnlockedCount(), 2);
    AddRule("chapter1", "C01D03L03", UnlockTargetType::Chapter, "chapter_01");
    // The new rule locks chapter_01, so the count ends at once, although chapter_02 itself is
    // open.
    EXPECT_EQ(Unlocks::ChaptersUnlockedCount(), 0);
}

TEST_F(UnlocksTest, SourcesThatNameNoConfiguredLevelReadAsNoRule)
{
    // Besides malformed and empty text, three sources are well formed but carry a 9 in one of
    // their three numbers, which points outside the configured campaign.
    const struct
    {
        const char* source;
        const char* target;
    } cases[] = {
        {"garbage", "t1"}, {"C09D01L01", "t2"}, {"C01D01L09", "t3"}, {"C01D09L01", "t4"}, {"", "t5"}};
    for (const auto& c : cases)
    {
        // A separate target per case is needed because the first rule for a target decides; a
        // shared one would test only the first source.
        AddRule(c.target, c.source, UnlockTargetType::Talent, c.target);
        EXPECT_EQ(Unlocks::IsUnlockedRaw(UnlockTargetType::Talent, c.target), UnlockResult::NotFound)
            << c.source;
        EXPECT_TRUE(Unlocks::IsTalentUnlocked(c.target)) << c.source;
    }
    // The last rule in the list is the one just added for t5.
    Config()->unlocks.list.back().sourceType = Data::UnlockSourceType(4);
    log.Clear();
    EXPECT_EQ(Unlocks::IsUnlockedRaw(UnlockTargetType::Talent, "t5"), UnlockResult::NotFound);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "SourceType[4] unimplemented!"));
}

TEST_F(UnlocksTest, TutorialStepsStoreExplicitValuesAndClearingAllAlwaysSaves)
{
    EXPECT_FALSE(Tutorial::IsFinished(TutorialStep::UnlockedSkillsLevelUp));
    Settle();
    int flushes = Flushes();
    // Clearing a step that was never finished still stores an explicit false, which is where
    // "41":false below comes from.
    Tutorial::Clear(TutorialStep::UnlockedSkillsLevelUp);
    Tutorial::SetFinished(TutorialStep::BattleTutorial);
    auto stored = Stored();
    EXPECT_GT(Flushes(), flushes);
    EXPECT_EQ(stored["tutorial"]->ToString(), R"({"finishedItems":{"41":false,"0":true}})");
    EXPECT_TRUE(Tutorial::IsFinished(TutorialStep::BattleTutorial));

    flushes = Flushes();
    // Both steps already hold these values, so nothing is written.
    Tutorial::SetFinished(TutorialStep::BattleTutorial);
    Tutorial::Clear(TutorialStep::UnlockedSkillsLevelUp);
    Settle();
    EXPECT_EQ(Flushes(), flushes);
    // Clearing without a step removes the entries themselves, so no false marks remain.
    Tutorial::Clear();
    Tutorial::Clear();
    stored = Stored();
    EXPECT_GT(Flushes(), flushes);
    EXPECT_EQ(stored["tutorial"]->ToString(), R"({"finishedItems":{}})");
}
