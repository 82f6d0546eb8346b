// The scripted first battle on the real frame loop with the sample content:
// a new player enters the first level from the hub, the script prepares and
// starts it, the four lessons are played by dragging each card onto the point
// the hand shows, the level is won and the step is marked (written once the
// battle is left, read by a restart); a loss leaves the step unfinished and
// the next entry repeats the lessons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/TutorialFixture.h"
#include "platform/Log.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "progress/Progress.h"

namespace
{

using BattleCore::TimeManager;
using Ravik::TutorialStep;
using Ravik::Battle::BattleResultFeedback;
using Step = Ravik::Progress::Tutorial;
using Lesson = FlowTest::TutorialFixture::Lesson;

constexpr const char* TutorialDeck = "a38cfa38-74e7-4c46-b1b0-a437735be305";
constexpr float Frozen = 0.005f;

struct BattleTutorial : FlowTest::TutorialFixture
{
    static BattleCore::BattleMonster* Base() { return BattleCore::PlayerController::Instance()->unit->Brain(); }
    void Leave()
    {
        if (LevelPlayController* battle = Battle()) battle->OnBattleResultsPopupAction(BattleResultFeedback::Leave);
        EXPECT_TRUE(FrameUntil(Idle, 2000)) << "the leaving routine did not end";
    }
    // A start of the game on the same data folder: the progress read again from storage.
    static void Restart()
    {
        Ravik::Progress::Unload();
        Ravik::Progress::instance();
    }
    // Frames until the ramp after a cast has brought time back to its running speed.
    int RampFrames()
    {
        int frames = 0;
        while (TimeManager::TimeScale() < TimeManager::TimeScaleMax() && frames < 600)
        {
            Watch();
            ++frames;
        }
        return frames;
    }
    // Seconds of real time between the first sightings of two states.
    double Between(int32_t from, int32_t to) const { return seen.at(to) - seen.at(from); }
};

TEST_F(BattleTutorial, ANewPlayerLearnsTheFourCardsWinsTheFirstLevelAndARestartReadsTheMark)
{
    LevelPlayController* battle = EnterFirstLevel();
    ASSERT_NE(battle, nullptr);
    Tutorial* script = Script();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->Enabled());
    // The entry only opened the loader; the script prepared the tutorial deck as it stands.
    EXPECT_GE(shell->FrameOf("LoaderHide"), 0);
    EXPECT_EQ(shell->FrameOf("LoaderHide(callback)"), -1);
    ASSERT_TRUE(battle->skillSet);
    EXPECT_EQ(battle->skillSet->id, TutorialDeck);
    EXPECT_TRUE(battle->ProgressionEffects().empty()) << "no talents, equipment or skill levels";
    const std::string savedAtEntry = Ravik::Progress::GetRaw();

    auto* slow = battle->slowTimeController.Get();
    ASSERT_NE(slow, nullptr);
    struct LessonRow
    {
        Lesson lesson;
        int32_t frozen;
    };
    const LessonRow rows[] = {{Lesson::Boulder, 5}, {Lesson::Meteor, 8}, {Lesson::Frenzy, 11}, {Lesson::Lightning, 16}};
    for (const LessonRow& row : rows)
    {
        SCOPED_TRACE(Tutorial::LessonName(row.lesson));
        ASSERT_TRUE(UntilState(row.frozen));
        EXPECT_FLOAT_EQ(TimeManager::TimeScale(), Frozen);
        EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), Frozen);
        EXPECT_FALSE(slow->Enabled());
        // A frozen frame runs no more physics steps than its own time holds plus the catch-up step.
        for (int i = 0; i < 20; ++i)
        {
            const int64_t before = Engine::Time::PhysicsStepCount();
            Watch();
            EXPECT_LE(Engine::Time::PhysicsStepCount() - before, 3);
        }
        EXPECT_EQ(script->handDynamicAnimator->CurrentStateName(), "Act");
        EXPECT_FLOAT_EQ(Alpha(script->handDynamicCanvas), 1);
        ASSERT_TRUE(script->handDynamicRect->Enabled());
        // The hand starts at the card and ends at the lesson's target.
        const Engine::Vector2 hand = HandPoint();
        const Engine::Camera* field = Ravik::Battle::BattleCamera3D::Camera();
        if (row.lesson == Lesson::Frenzy)
        {
            const auto* tower = BattleCore::LevelController::Current()->lanes[3]->tower->Unit();
            const Engine::Vector3 above = field->WorldToScreenPoint(tower->GetObject()->Position() + Engine::Vector3(0, 1, 0));
            EXPECT_NEAR(hand.x, above.x, 1);
            EXPECT_NEAR(hand.y, above.y, 1);
        }
        if (row.lesson == Lesson::Lightning)
        {
            const BattleCore::BattleMonster* target = nullptr;
            for (const auto* body : BattleCore::BattleMonster::bodies)
                if (!target && body->IsAlive() && body->info()->id == script->lightningTargetID) target = body;
            ASSERT_NE(target, nullptr) << "a lightning target is alive when the card gets its mana";
            const Engine::Vector3 top = field->WorldToScreenPoint(target->transform()->Position() + Engine::Vector3(0, 0.5f, 0));
            EXPECT_NEAR(hand.x, top.x, 1);
            EXPECT_NEAR(hand.y, top.y, 1);
        }
        Ravik::Battle::SkillCardItem* card = script->targetCard.Get();
        ASSERT_NE(card, nullptr);
        FlowTest::CardDrag::DragCard(*card, hand);
        Watch();
        ASSERT_TRUE(script->Casted(row.lesson)) << "the drag onto the hand's point cast the card";
        if (row.lesson == Lesson::Lightning)
        {
            EXPECT_EQ(Alpha(script->handDynamicCanvas), 0);
            EXPECT_EQ(Alpha(script->tooltipLightningInfo2), 0);
        }
        if (row.lesson == Lesson::Meteor || row.lesson == Lesson::Lightning)
        {
            EXPECT_FALSE(script->handDynamicRect->Enabled());
        }
        // From 0.005 back to the running speed at one unit per real second.
        EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), TimeManager::DefaultMaxTimeScale());
        const int frames = RampFrames();
        EXPECT_NEAR(frames, (TimeManager::DefaultMaxTimeScale() - Frozen) * 60, 2);
    }
    ASSERT_TRUE(UntilState(21));
    EXPECT_EQ(script->skillCardsController->SlotsCount(), 5);
    EXPECT_TRUE(slow->Enabled());
    // The real-time waits between the states.
    EXPECT_NEAR(Between(1, 2), 1, 0.02);
    EXPECT_NEAR(Between(2, 3), 4, 0.02);
    EXPECT_NEAR(Between(3, 4), 1, 0.02);
    EXPECT_NEAR(Between(14, 15), 5, 0.02);
    // The states that release time wait for the ramp first.
    const double ramp = TimeManager::DefaultMaxTimeScale() - Frozen;
    EXPECT_NEAR(Between(13, 14), ramp + 3, 0.04);
    EXPECT_NEAR(Between(18, 19), ramp + 2, 0.04);
    EXPECT_NEAR(Between(19, 21), 4, 0.02);
    std::vector<int32_t> order;
    for (const auto& [state, at] : seen) order.push_back(state);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [&](int32_t a, int32_t b) { return seen.at(a) < seen.at(b) || (seen.at(a) == seen.at(b) && a < b); }));

    // The level plays on to its victory, which marks the step; saving waits for the battle's end.
    ASSERT_TRUE(FrameUntil([&] { return battle->completed; }, 20000));
    ASSERT_TRUE(battle->victory);
    EXPECT_TRUE(Step::IsFinished(TutorialStep::BattleTutorial));
    EXPECT_EQ(Ravik::Progress::GetRaw(), savedAtEntry) << "nothing written while saving is blocked";
    Leave();
    EXPECT_NE(Ravik::Progress::GetRaw(), savedAtEntry);
    Restart();
    EXPECT_TRUE(Step::IsFinished(TutorialStep::BattleTutorial));

    // The next entry is the level entry's own: the script stands aside, its groups hidden.
    shell->calls.clear();
    LevelPlayController* again = Enter("C01D01L01");
    ASSERT_NE(again, nullptr);
    EXPECT_GE(shell->FrameOf("LoaderHide(callback)"), 0);
    Tutorial* aside = Script();
    ASSERT_NE(aside, nullptr);
    EXPECT_FALSE(aside->Enabled());
    EXPECT_EQ(aside->State(), -1);
    EXPECT_EQ(Alpha(aside->tooltipWarning), 0);
    EXPECT_EQ(Alpha(aside->handDynamicCanvas), 0);
    Quit();
    for (const std::string& error : log.Texts(Engine::LogLevel::Error))
        ADD_FAILURE() << error;
}

} // namespace
