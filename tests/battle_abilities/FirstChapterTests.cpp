// The first chapter played end to end as a new player plays it: each
// questline's levels entered in order through the main scene's level entry
// and played by the scripted player, the lower questlines first while a
// difficulty is locked; and each questline's boss level (its last) with its
// boss entrance, its boss bar, its ending and its rewards handed over.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/abilities/summons/BossEntrances.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/flow/autoplay/ChapterRun.h"
#include "battle/flow/hud/CanvasPlayBossHPBar.h"
#include "battle/lanes/BattleScene.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle_flow/support/FlowFixture.h"
#include "config/Configuration.h"
#include "progress/Progress.h"

namespace AbilitiesTest
{
namespace
{

using Ravik::ProgressDifficulty;
using Ravik::Battle::ChapterRun;
using Outcome = ChapterRun::Outcome;

// The flow's world with a new player whose battle tutorial is still to come.
struct FirstChapter : FlowTest::FlowFixture
{
    void SetUp() override
    {
        FlowFixture::SetUp();
        Ravik::Progress::Tutorial::Clear(Ravik::TutorialStep::BattleTutorial);
    }

    // Runs the chapter up to that difficulty; `watch` sees every frame.
    std::vector<ChapterRun::LevelResult> Play(ProgressDifficulty difficulty,
                                              const std::function<void(const ChapterRun&)>& watch = {})
    {
        std::vector<ChapterRun::LevelResult> results;
        ChapterRun run(difficulty, 1, -1, [&](const ChapterRun::LevelResult& level) { results.push_back(level); });
        for (int frame = 0; frame < MaxFrames && !run.Done(); ++frame)
        {
            Frame();
            run.Frame();
            if (watch) watch(run);
        }
        EXPECT_TRUE(run.Done()) << "the run did not end";
        return results;
    }

    // The quest ids of the questlines a run up to that difficulty plays, in order.
    std::vector<std::string> QuestIds(ProgressDifficulty difficulty)
    {
        std::vector<std::string> ids;
        const auto& chapter = Configuration()->quests.questline.front().Get();
        for (const auto& line : chapter->questlines)
            if (line.difficulty <= difficulty)
                for (const auto& quest : line.quests)
                    ids.push_back(*Configuration()->quests.GetIDByLevelID(quest.id));
        return ids;
    }

    // A boss on a lane whose skills name one of the entrance classes.
    static bool BossWithEntranceOnLanes()
    {
        const BattleCore::LevelController* level = BattleCore::LevelController::Current();
        for (const BattleCore::LaneController* lane : level ? level->lanes : std::vector<BattleCore::LaneController*>{})
            for (int32_t i = 0; lane && i < lane->MonstersCount(); ++i)
            {
                const BattleCore::BattleMonster* monster = lane->GetMonster(i);
                const auto& record = monster ? monster->info() : nullptr;
                if (!record || !record->isBoss) continue;
                for (const auto& slot : record->skillsActive.list)
                    if (const auto* skill = slot.skill.Get().get();
                        skill && skill->rocketCastEffectType.ends_with(EntranceClassSuffix))
                        return true;
            }
        return false;
    }

    static constexpr const char* EntranceClassSuffix = "BossSpawn";
    static constexpr int MaxFrames = 400000;
};

TEST_F(FirstChapter, EachQuestlineIsPlayedInOrderAfterTheOnesItsUnlockRulesRequire)
{
    for (ProgressDifficulty difficulty : {ProgressDifficulty::Normal, ProgressDifficulty::Nightmare, ProgressDifficulty::Hell})
    {
        SCOPED_TRACE(Ravik::ToText(difficulty));
        TearDown();
        SetUp();
        const auto results = Play(difficulty);
        std::vector<std::string> played;
        for (const auto& level : results)
        {
            played.push_back(level.questId);
            EXPECT_NE(level.outcome, Outcome::NotEntered) << level.questId;
            EXPECT_NE(level.outcome, Outcome::Unfinished) << level.questId;
            EXPECT_TRUE(level.saved) << level.questId;
        }
        const auto expected = QuestIds(difficulty);
        if (difficulty == ProgressDifficulty::Normal)
        {
            // From the starting progress the scripted player wins every level, the tutorial included.
            EXPECT_EQ(played, expected);
            for (const auto& level : results)
                EXPECT_EQ(level.outcome, Outcome::Won) << level.questId;
            EXPECT_TRUE(Ravik::Progress::Tutorial::IsFinished(Ravik::TutorialStep::BattleTutorial));
            // The starting gold buys the first talent point, spent before the first level.
            EXPECT_GE(results.front().talentPoints, 1);
            EXPECT_EQ(Ravik::Progress::Talents::TalentPointsLeft(), 0);
        }
        else
        {
            // The run stops at a level not won; what it played is the start of the expected order.
            ASSERT_LE(played.size(), expected.size());
            EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin()));
            EXPECT_TRUE(played.size() == expected.size() || results.back().outcome == Outcome::Lost);
        }
        EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << ::testing::PrintToString(log.Texts(Engine::LogLevel::Error));
    }
}

TEST_F(FirstChapter, EachQuestlinesBossLevelBringsItsBossInWithItsBarEndsAndHandsItsRewardsOver)
{
    for (ProgressDifficulty difficulty : {ProgressDifficulty::Normal, ProgressDifficulty::Nightmare, ProgressDifficulty::Hell})
    {
        SCOPED_TRACE(Ravik::ToText(difficulty));
        TearDown();
        SetUp();
        const std::string bossLevel = QuestIds(difficulty).back();
        bool inBossLevel = false, entrance = false, entranceNamed = false, barOn = false;
        size_t bosses = 0;
        int32_t goldBefore = 0;
        const auto results = Play(difficulty,
                                  [&](const ChapterRun&)
                                  {
                                      const auto* battle = Battle();
                                      const auto* quest = PlayController::QuestLevel();
                                      const bool now = battle && battle->started && quest &&
                                                       Configuration()->quests.GetIDByLevelID(quest->id) == bossLevel;
                                      if (now && !inBossLevel) goldBefore = Ravik::Progress::General::Gold();
                                      inBossLevel = now;
                                      if (!now) return;
                                      entranceNamed = entranceNamed || BossWithEntranceOnLanes();
                                      for (auto* projectile : BattleCore::SkillCastProjectile::actives())
                                          entrance = entrance ||
                                                     dynamic_cast<Ravik::Battle::Abilities::BossEntrance*>(projectile);
                                      if (const auto* bar = runtime->FindComponentOfType<Ravik::Battle::CanvasPlayBossHPBar>(true))
                                      {
                                          barOn = barOn || bar->IsOn();
                                          bosses = std::max(bosses, bar->BossCount());
                                      }
                                  });
        ASSERT_FALSE(results.empty());
        const auto& last = results.back();
        ASSERT_EQ(last.questId, bossLevel) << "the run stopped before its boss level";
        EXPECT_GE(bosses, 1u);
        EXPECT_TRUE(barOn);
        // A boss whose record names an entrance comes in through it.
        EXPECT_EQ(entrance, entranceNamed);
        EXPECT_TRUE(last.outcome == Outcome::Won || last.outcome == Outcome::Lost);
        EXPECT_EQ(last.next, "") << "the boss level closes its questline";
        // What the results listed is in the progress once the level is left.
        ASSERT_FALSE(last.rewards.empty());
        const size_t gold = last.rewards.find("Gold ");
        if (gold != std::string::npos)
        {
            EXPECT_GE(Ravik::Progress::General::Gold(), goldBefore + std::stoi(last.rewards.substr(gold + 5)));
        }
    }
}

} // namespace
} // namespace AbilitiesTest
