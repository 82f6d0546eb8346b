/*
 * Drives the tutorial hint components of the battle HUD by stepping frames and reading the state
 * they leave. Frame counts stand for time at 60 a second, so 12 frames are 0.2 s. The bubble, the
 * rect fitter and the intro sound are built by hand, while the HP loss panel comes with the battle
 * scene and needs a battle entered first. That panel also depends on a saved tutorial mark and on
 * the battle's pause, so its tests clear the mark before the battle starts.
 */
#include <gtest/gtest.h>

#include "assets/Assets.h"
#include "battle/clock/TimeManager.h"
#include "battle/flow/hud/BattleTutorialHPDamage.h"
#include "battle/flow/hud/BattleTutorialLayout.h"
#include "battle/flow/hud/BattleTutorialSFXIntro.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/HudFixture.h"
#include "platform/audio/AudioSource.h"
#include "progress/Progress.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"

namespace
{

using Ravik::Battle::BattleTutorialHPDamage;
using Ravik::Battle::BattleTutorialLaneXAligner;
using Ravik::Battle::BattleTutorialRectFitter;
using Ravik::Battle::BattleTutorialSFXIntro;
using Ravik::Battle::BattleTutorialTooltip;
using Step = Ravik::TutorialStep;

struct TutorialWidgets : FlowTest::HudFixture
{
    // A bubble as the hint templates make it: a canvas, its group and a centre.
    BattleTutorialTooltip* Bubble()
    {
        // The tooltip is added last, once the canvas, group and centre exist. The first test finds
        // it hidden straight after this call, with no frame run in between.
        Engine::RectTransform* root = Engine::RectTransform::Create("Hint");
        root->GetObject()->AddComponent<Engine::Canvas>();
        root->GetObject()->AddComponent<Engine::CanvasGroup>();
        Engine::RectTransform::Create(BattleTutorialTooltip::CenterPath, root);
        return root->GetObject()->AddComponent<BattleTutorialTooltip>();
    }
    static float Alpha(BattleTutorialTooltip* t) { return t->group->Alpha(); }

    // The battle scene's panel.
    static BattleTutorialHPDamage* Panel()
    {
        // Looked up afresh under the current HUD on each call. A panel belongs to its battle, so a
        // test that enters a second battle has to fetch it again.
        return Hud()->GetObject()->GetComponentInChildren<BattleTutorialHPDamage>(true);
    }
    static void Hurt()
    {
        // Needs a battle that has started, since it goes through the player's unit. Dropping to
        // 0.9 is a loss without a defeat, which is what the HP loss panel waits for.
        BattleCore::BattleMonster* base = BattleCore::PlayerController::Instance()->unit->Brain();
        base->SetHPFraction(0.9f);
    }
};

TEST_F(TutorialWidgets, ABubbleFadesInAtItsPointAndHidesAfterItsBattleTime)
{
    BattleTutorialTooltip* bubble = Bubble();
    EXPECT_FALSE(bubble->canvas->Enabled()) << "hidden at creation";
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    bubble->Show(5, Engine::Vector3(3, 4, 0));
    EXPECT_TRUE(bubble->canvas->Enabled());
    EXPECT_FALSE(bubble->group->BlocksRaycasts()) << "until the fade has ended";
    EXPECT_NEAR((bubble->center->Position() - Engine::Vector3(3, 4, 0)).Magnitude(), 0, 1e-5);

    // Stopped battle time stops the hide, not the fade (unscaled).
    Engine::Time::SetTimeScale(0);
    // 480 frames are 8 s, longer than both the fade and the 5 s of showing. A hide counted in
    // unscaled time would have come by now.
    Frame(60 * 8);
    EXPECT_TRUE(bubble->Visible());
    EXPECT_FLOAT_EQ(Alpha(bubble), 1);
    EXPECT_TRUE(bubble->group->BlocksRaycasts());
    Engine::Time::SetTimeScale(1);
    // The stopped frames counted for nothing, so the full 5 s are still due: 298 frames leave the
    // bubble up and two more make 300.
    Frame(60 * 5 - 2);
    EXPECT_TRUE(bubble->Visible());
    Frame(2);
    EXPECT_FALSE(bubble->Visible()) << "5 s of battle time";
    // The bubble stops counting as visible when its hide begins, while the canvas stays on for the
    // fade out. 30 frames are 0.5 s, enough for the 0.4 s fade.
    Frame(30);
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    EXPECT_FALSE(bubble->canvas->Enabled());
}

TEST_F(TutorialWidgets, HidingHalfwayThroughTheFadeInTakesHalfAFade)
{
    BattleTutorialTooltip* bubble = Bubble();
    bubble->Show();
    Frame(12); // 0.2 s of the 0.4 s fade
    EXPECT_NEAR(Alpha(bubble), 0.5f, 0.05f);
    // From an alpha of about 0.5 the way down takes about 0.2 s, or 12 frames. So something is
    // left after 11 and nothing after 13, where a full fade would need 24.
    bubble->Hide(false);
    EXPECT_FALSE(bubble->group->BlocksRaycasts());
    Frame(11);
    EXPECT_GT(Alpha(bubble), 0);
    EXPECT_TRUE(bubble->canvas->Enabled());
    Frame(2);
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    EXPECT_FALSE(bubble->canvas->Enabled());

    bubble->Show();
    // Passing true skips the fade: alpha and canvas are down at once, with no frame run before the
    // checks.
    bubble->Hide(true);
    EXPECT_FLOAT_EQ(Alpha(bubble), 0);
    EXPECT_FALSE(bubble->canvas->Enabled());
}

TEST_F(TutorialWidgets, TheRectFitterPullsRectsBackInsideItsFrame)
{
    struct Case
    {
        const char* name;
        float x, width; // the child's centre and width; the frame spans -100..100
        float moved;
    };
    // Centre -100 and width 60 span -130 to -70, so the hint moves right by 30. Centre 90 spans 60
    // to 120 and moves left by 20. Width 220 sticks out by 10 on both sides, and as it cannot fit,
    // it stays centred.
    const Case cases[] = {
        {"30 out on the left", -100, 60, 30},
        {"20 out on the right", 90, 60, -20},
        {"inside", 0, 60, 0},
        {"20 wider and centred", 0, 220, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engine::RectTransform* frame = Engine::RectTransform::Create("Frame");
        frame->SetSize(Engine::Vector2(200, 200));
        Engine::RectTransform* hint = Engine::RectTransform::Create("Hint", frame);
        hint->SetAnchors(Engine::Vector2(0.5f, 0.5f), Engine::Vector2(0.5f, 0.5f));
        hint->SetSizeDelta(Engine::Vector2(c.width, 40));
        hint->SetAnchoredPosition(Engine::Vector2(c.x, 0));
        auto* fitter = hint->GetObject()->AddComponent<BattleTutorialRectFitter>();
        // With the vertical axis off, the case depends on x alone.
        fitter->vertical = false;
        const float before = hint->GetObject()->Position().x;
        fitter->Refresh();
        EXPECT_NEAR(hint->GetObject()->Position().x - before, c.moved, 1e-4);
        // Takes the hint with it, as the frame is its parent, so the next case starts with a new
        // pair.
        Engine::Destroy(frame->GetObject());
    }
}

TEST_F(TutorialWidgets, TheLaneAlignerLogsAPointItCannotPlace)
{
    Engine::RectTransform* hint = Engine::RectTransform::Create("Hint");
    auto* aligner = hint->GetObject()->AddComponent<BattleTutorialLaneXAligner>();
    // A plain object, with no battle entered in this test. The aligner gets a few frames to try
    // before the log is read.
    aligner->transform3D = Engine::Handle<Engine::Object>(runtime->CreateObject("Lane"));
    Frame(3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, BattleTutorialLaneXAligner::PointNotFoundText));
}

TEST_F(TutorialWidgets, TheLaneAlignerLinesAHintUpWithALaneOfTheBattle)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    Engine::RectTransform* area = Hud()->AreaPlay();
    Engine::RectTransform* hint = Engine::RectTransform::Create("Hint", area);
    hint->SetAnchors(Engine::Vector2(0.5f, 0.5f), Engine::Vector2(0.5f, 0.5f));
    // The 77 is there to be kept: the aligner may change x, and y is compared with it afterwards.
    hint->SetAnchoredPosition(Engine::Vector2(0, 77));
    Engine::RectTransform* other = Engine::RectTransform::Create("Other", area);
    other->SetAnchors(Engine::Vector2(0.5f, 0.5f), Engine::Vector2(0.5f, 0.5f));
    hint->GetObject()->AddComponent<BattleTutorialLaneXAligner>()->transform3D =
        Engine::Handle<Engine::Object>(LaneOf(Lane::Lane_I)->GetObject());
    other->GetObject()->AddComponent<BattleTutorialLaneXAligner>()->transform3D =
        Engine::Handle<Engine::Object>(LaneOf(Lane::Lane_IV)->GetObject());
    Frame(3);
    EXPECT_FALSE(log.Contains(BattleTutorialLaneXAligner::PointNotFoundText));
    EXPECT_FLOAT_EQ(hint->AnchoredPosition().y, 77);
    EXPECT_LT(hint->AnchoredPosition().x, other->AnchoredPosition().x) << "lane I lies left of lane IV";
}


TEST_F(TutorialWidgets, TheFirstHPLossPausesTheBattleOncePerPlayerAndTheDismissResumesIt)
{
    // The mark outlives a battle, so it has to be cleared before entering or the panel would stay
    // down.
    Ravik::Progress::Tutorial::Clear(Step::HPDamageTutorial);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    BattleTutorialHPDamage* panel = Panel();
    // Full HP must not raise the panel, however many frames the battle has run.
    Frame(5);
    EXPECT_FALSE(panel->Shown());
    Hurt();
    Frame();
    EXPECT_TRUE(panel->Shown());
    EXPECT_TRUE(Ravik::Progress::Tutorial::IsFinished(Step::HPDamageTutorial)) << "marked before it shows";
    EXPECT_TRUE(Battle()->paused) << "held by the battle's pause, which the slow-time controller leaves alone";
    Frame(10);
    EXPECT_TRUE(Battle()->paused);
    panel->Dismiss();
    EXPECT_FALSE(panel->Shown());
    EXPECT_FALSE(Battle()->paused);
    EXPECT_GT(Engine::Time::TimeScale(), 0);
    Quit();

    // The mark is not cleared this time, so the same loss of HP in a new battle must leave the
    // panel hidden.
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    BattleTutorialHPDamage* again = Panel();
    Hurt();
    Frame(2);
    EXPECT_FALSE(again->Shown()) << "once per player";
}

TEST_F(TutorialWidgets, TheHPLossPanelsDismissLeavesAPauseMenuOpenedOverItPaused)
{
    Ravik::Progress::Tutorial::Clear(Step::HPDamageTutorial);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    BattleTutorialHPDamage* panel = Panel();
    Hurt();
    Frame();
    ASSERT_TRUE(panel->Shown());
    // After these two calls the pause in force is no longer the one the panel made. Dismiss has to
    // notice that, or it would set the battle running under an open menu.
    Battle()->LevelUnpause(); // the menu closes over the panel's pause
    Battle()->LevelPause();   // and opens again
    panel->Dismiss();
    EXPECT_TRUE(Battle()->paused);
}

TEST_F(TutorialWidgets, TheHPLossPanelNeverShowsInASoloBattle)
{
    Ravik::Progress::Tutorial::Clear(Step::HPDamageTutorial);
    // The fixture's play object goes first and gets a frame to disappear, then the battle scene is
    // loaded by itself.
    Engine::Destroy(play->GetObject());
    Frame();
    Kelvo::AssetSystem::Assets::LoadSceneAsync("Maelon/Scenes/Battle", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(FrameUntil(Started));
    BattleTutorialHPDamage* panel = Panel();
    Hurt();
    Frame(2);
    EXPECT_FALSE(panel->Shown());
    // A solo battle must not use up the single showing a player gets.
    EXPECT_FALSE(Ravik::Progress::Tutorial::IsFinished(Step::HPDamageTutorial));
}

TEST_F(TutorialWidgets, TheIntroSoundPlaysOnceAfterItsDelayAndReportsItsEnd)
{
    Engine::Object* holder = runtime->CreateObject("Intro");
    // Kept inactive while it is put together, so the clip, the delay and the listener are in place
    // before activation starts the delay.
    holder->SetActive(false);
    auto* source = holder->AddComponent<Engine::AudioSource>();
    source->SetClip(Engine::AudioClip::Create("intro", 0.5));
    auto* intro = holder->AddComponent<BattleTutorialSFXIntro>();
    intro->delay = 1;
    int ended = 0;
    intro->onSFXPlayEnded.Add([&] { ++ended; });
    holder->SetActive(true);
    // 59 frames are just short of the 1 s delay, and three more take it past.
    Frame(59);
    EXPECT_EQ(source->PlayCount(), 0);
    Frame(3);
    EXPECT_EQ(source->PlayCount(), 1);
    // The 0.5 s clip needs about 30 frames, so 40 are enough to hear its end. By then the
    // component has switched itself off.
    Frame(40);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(intro->Enabled());
    // Switching it back on gives it another full second, as long as its delay, in which a second
    // play would show.
    intro->SetEnabled(true);
    Frame(60);
    EXPECT_EQ(source->PlayCount(), 1) << "only once";
    EXPECT_EQ(ended, 1);
}

} // namespace
