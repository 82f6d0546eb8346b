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

#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/hud/BattleTutorialHPDamage.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle/support/UnitFixture.h"
#include "battle_flow/support/TutorialFixture.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/Log.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/Text.h"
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
    EXPECT_EQ(script->animatorHero->GetInteger(Tutorial::HeroStateParameter), 1);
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

TEST_F(BattleTutorial, ALossLeavesTheStepUnfinishedAndTheNextEntryRepeatsTheLessons)
{
    // A new player has not seen the first-HP-loss panel either.
    Step::Clear(TutorialStep::HPDamageTutorial);
    LevelPlayController* battle = EnterFirstLevel();
    ASSERT_NE(battle, nullptr);
    Tutorial* script = Script();
    ASSERT_TRUE(UntilState(5));
    Watch(20);
    Ravik::Battle::SkillCardItem* boulder = script->targetCard.Get();
    ASSERT_NE(boulder, nullptr);
    ASSERT_FLOAT_EQ(Alpha(script->tooltipBoulderInfo), 1);

    // A card of another skill changes nothing.
    using Card = Ravik::Battle::SkillCardItem;
    Card* stranger = runtime->CreateObject("Stranger")->AddComponent<Card>();
    Card::OnCardPlaced.Raise(stranger);
    Card::OnCardSelected.Raise(stranger);
    Card::OnCardDeselected.Raise(stranger, true);
    Watch(20);
    EXPECT_EQ(script->targetCard.Get(), boulder);
    EXPECT_FALSE(script->Casted(Lesson::Boulder));
    EXPECT_FLOAT_EQ(Alpha(script->tooltipBoulderInfo), 1);
    EXPECT_FLOAT_EQ(Alpha(script->tooltipBoulderOutline), 1);
    runtime->Destroy(stranger->GetObject());

    // Picked up, the card fades its info out; let go over the hand, it brings
    // the info back and time stays frozen.
    const Engine::Vector2 overHand = FlowTest::CardDrag::CardPoint(*boulder) + Engine::Vector2(0, 30);
    FlowTest::CardDrag::PickAndDrag(*boulder, overHand);
    Watch(20);
    EXPECT_FLOAT_EQ(Alpha(script->tooltipBoulderInfo), 0);
    EXPECT_EQ(script->handDynamicAnimator->CurrentStateName(), "Drag");
    FlowTest::CardDrag::Release(overHand);
    Watch(20);
    EXPECT_FALSE(script->Casted(Lesson::Boulder));
    EXPECT_FLOAT_EQ(Alpha(script->tooltipBoulderInfo), 1);
    EXPECT_EQ(script->handDynamicAnimator->CurrentStateName(), "Act");
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), Frozen);

    // A pause during the release ramp holds it; the unpause restores the running speed at once.
    ASSERT_TRUE(PlayLesson(Lesson::Boulder, 5));
    Watch(10);
    EXPECT_GT(TimeManager::TimeScale(), Frozen);
    EXPECT_LT(TimeManager::TimeScale(), TimeManager::TimeScaleMax());
    battle->LevelPause();
    Watch(60);
    EXPECT_EQ(TimeManager::TimeScale(), 0);
    EXPECT_EQ(script->State(), 7);
    battle->LevelUnpause();
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax());
    Watch();
    EXPECT_FALSE(script->Placed(Lesson::Meteor));

    // So does the first-HP-loss panel, which holds the battle for itself.
    ASSERT_TRUE(PlayLesson(Lesson::Meteor, 8));
    Watch(10);
    Base()->Damage(10, true);
    Watch(60);
    EXPECT_TRUE(TimeManager::IsPaused());
    EXPECT_EQ(TimeManager::TimeScale(), 0);
    auto* panel = runtime->FindComponentOfType<Ravik::Battle::BattleTutorialHPDamage>();
    ASSERT_NE(panel, nullptr);
    panel->Dismiss();
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax());

    // The base dies: the step stays unfinished, also for a restart, and the
    // next entry of the first level repeats the lessons.
    Base()->Damage(1e9f, true);
    ASSERT_TRUE(FrameUntil([&] { return battle->completed; }, 2000));
    EXPECT_FALSE(battle->victory);
    Leave();
    EXPECT_FALSE(Step::IsFinished(TutorialStep::BattleTutorial));
    Restart();
    EXPECT_FALSE(Step::IsFinished(TutorialStep::BattleTutorial));
    ASSERT_NE(EnterFirstLevel(), nullptr);
    ASSERT_TRUE(UntilState(5));
    EXPECT_FALSE(Script()->Casted(Lesson::Boulder));
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), Frozen);
    Quit();
}

// A new player may buy the cards talent with the starting gold before the
// first battle: its extra card waits for the tutorial's end, as the
// configuration's starting cards do, so the lessons still come in order.
TEST_F(BattleTutorial, TheStartingCardsTalentWaitsForTheTutorialsEnd)
{
    using Talents = Ravik::Progress::Talents;
    constexpr const char* CardsTalent = "talent_cards";
    Talents::TalentBuyPoint();
    Talents::TalentAddPoints(CardsTalent, 1);
    ASSERT_EQ(Talents::GetTalentLevel(CardsTalent), 1);
    LevelPlayController* battle = EnterFirstLevel();
    ASSERT_NE(battle, nullptr);
    auto* provider = Ravik::Battle::SkillCardsProvider::Current();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->startingCards, 0);
    ASSERT_TRUE(PlayLesson(Lesson::Boulder, 5));
    ASSERT_TRUE(PlayLesson(Lesson::Meteor, 8));
    ASSERT_TRUE(PlayLesson(Lesson::Frenzy, 11));
    ASSERT_TRUE(PlayLesson(Lesson::Lightning, 16));
    ASSERT_TRUE(FrameUntil([&] { return battle->completed; }, 20000));
    ASSERT_TRUE(battle->victory);
    Leave();
    Restart();
    ASSERT_TRUE(Step::IsFinished(TutorialStep::BattleTutorial));

    // Afterwards the talent's card comes on top of the configuration's five.
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    provider = Ravik::Battle::SkillCardsProvider::Current();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->startingCards, 6);
    Quit();
    EXPECT_EQ(log.Count(Tutorial::TargetNotFoundText), 0);
}

TEST_F(BattleTutorial, WithoutItsTargetTheLightningLessonLogsAndStillWaitsForTheCast)
{
    ASSERT_NE(EnterFirstLevel(), nullptr);
    Tutorial* script = Script();
    ASSERT_TRUE(PlayLesson(Lesson::Boulder, 5));
    ASSERT_TRUE(PlayLesson(Lesson::Meteor, 8));
    ASSERT_TRUE(PlayLesson(Lesson::Frenzy, 11));
    // Every lightning target dies before its lesson shows.
    while (script->State() < 16 && script->State() > 0)
    {
        for (auto* body : BattleCore::BattleMonster::bodies)
            if (body->IsAlive() && body->info()->id == script->lightningTargetID) body->Damage(1e9f, true);
        Watch();
    }
    ASSERT_EQ(script->State(), 16);
    EXPECT_EQ(log.Count(Tutorial::TargetNotFoundText), 1);
    EXPECT_EQ(script->handDynamicRect->position2, Engine::Vector2());
    Watch(120);
    EXPECT_EQ(script->State(), 16);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), Frozen);
    // Cast anywhere on a lane, the lesson ends.
    FlowTest::CardDrag::DragCard(*script->targetCard.Get(), FlowTest::CardDrag::LanePoint(1, 0.7f));
    Watch(2);
    EXPECT_TRUE(script->Casted(Lesson::Lightning));
    EXPECT_TRUE(UntilState(21));
    Quit();
}

// The scene played alone, as a tester plays it: with its LevelPlayController
// left to the script, the script runs and marks nothing; a tutorial whose
// content cannot finish names what is missing and the level starts without lessons.
TEST_F(BattleTutorial, AloneTheScriptRunsAndMarksNothingAndContentThatCannotFinishIsNamed)
{
    runtime->Destroy(play->GetObject());
    Frame();
    ASSERT_EQ(PlayController::self(), nullptr);
    const std::string sample = BattleTest::ContentText("Maelon/Scenes/Battle.scene");
    // The scene's own start routine leaves the level to the script.
    std::string alone = sample;
    const std::string solo = R"("autoPlaySolo": true)";
    ASSERT_NE(alone.find(solo), std::string::npos);
    alone.replace(alone.find(solo), solo.size(), R"("autoPlaySolo": false)");
    constexpr const char* Meteor = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e02";
    constexpr const char* Frenzy = "9d181b19-16b8-573c-97a3-e865f6c4819c";
    struct Case
    {
        const char* name;
        std::string from, to, missing;
    };
    const Case cases[] = {
        {"Whole", "", "", ""},
        {"Swapped", std::string(R"("skillIDMeteor": ")") + Meteor, std::string(R"("skillIDMeteor": ")") + Frenzy,
         Engine::Format(Tutorial::CardNotDealtText, "frenzy", Frenzy)},
        {"NoTarget", R"("lightningTargetID": "7fe13205-4a83-5143-ab10-f751ab77668a")", R"("lightningTargetID": "nobody")",
         Engine::Format(Tutorial::NoTargetMonsterText, "nobody")},
        {"Unbound", R"("method": "OnLevelComplete")", R"("method": "OnLevelStart")", Tutorial::UnboundCompleteText},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        std::string text = alone;
        if (!c.from.empty())
        {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.from;
            text.replace(at, c.from.size(), c.to);
        }
        const std::string name = std::string("Maelon/Scenes/Tutorial") + c.name;
        ASSERT_TRUE(Kelvo::Content::ObjectTreeData::RegisterScene(*runtime, name, text, name + ".scene"));
        Engine::Scene* scene = runtime->LoadScene(std::string("Tutorial") + c.name, Engine::LoadSceneMode::Additive);
        ASSERT_NE(scene, nullptr);
        Tutorial* script = Script();
        ASSERT_NE(script, nullptr);
        ASSERT_TRUE(script->Enabled());
        ASSERT_TRUE(FrameUntil(Started, 1200));
        if (c.missing.empty())
        {
            // Points that cannot be had: the hand and the boulder's tooltip
            // without a parent rectangle to place them in.
            Engine::RectTransform* tooltip = script->rectBoulderTooltip.Get();
            const Engine::Vector2 placed = tooltip->AnchoredPosition();
            tooltip->GetObject()->SetParent(nullptr);
            script->handDynamicRect->GetObject()->SetParent(nullptr);
            EXPECT_TRUE(UntilState(5)) << "the lessons run";
            EXPECT_EQ(log.Count(Engine::Format(Tutorial::ConversionFailedText, "Tooltip")), 1);
            EXPECT_EQ(log.Count(Engine::Format(Tutorial::ConversionFailedText, "Hand")), 2) << "its start and its end";
            EXPECT_EQ(script->handDynamicRect->position1, Engine::Vector2());
            EXPECT_EQ(script->handDynamicRect->position2, Engine::Vector2());
            EXPECT_EQ(tooltip->AnchoredPosition(), placed) << "neither moved nor fitted";
            Battle()->OnTriggerVictory();
            Frame();
            EXPECT_FALSE(Step::IsFinished(TutorialStep::BattleTutorial)) << "nothing is marked alone";
        }
        else
        {
            EXPECT_EQ(script->State(), -1);
            EXPECT_EQ(log.Count(Engine::Format(Tutorial::ContentMissingText, c.missing)), 1)
                << ::testing::PrintToString(log.Texts(Engine::LogLevel::Error));
            EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax());
        }
        auto unload = runtime->UnloadSceneAsync(scene);
        ASSERT_TRUE(FrameUntil([&] { return unload->IsDone(); }));
        TimeManager::ResetToDefultTimeScale();
        if (TimeManager::IsPaused()) TimeManager::Unpause();
    }
}

} // namespace
