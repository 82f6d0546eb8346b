/*
 * Checks the root of the battle HUD: the bands it stacks over the screen, the skip trigger it
 * passes on, its speed button and its two one-time hints. Layout tests build a small HUD of their
 * own to control its size, while most others enter a level and use the scene's HUD. Hints and the
 * speed button depend on saved unlocks and settings, so a test sets these before it enters the
 * level. Layout passes and hints follow their cause by some frames, which is why checks come after
 * stepped frames or a wait.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assets/Assets.h"
#include "battle/clock/TimeManager.h"
#include "battle/flow/cameras/ScreenPlayArea.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle_flow/support/HudFixture.h"
#include "config/RootSettings.h"
#include "foundation/services/SettingsManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"

namespace
{

using BattleCore::TimeManager;
using Ravik::Battle::BattleTutorialTooltip;
using Ravik::ProgressRecords::Unlocks;
using Ravik::UI::CanvasPlay;
using Feature = Data::UnlockTargetType;

// There is no shared SetUp, because the tests need different unlocks, settings or safe areas in
// place before a HUD exists.
struct HudRoot : FlowTest::HudFixture
{
    // A missing band reads -1, which matches no expected height or position, so the check fails
    // instead of following a null pointer.
    static float Height(Engine::RectTransform* band) { return band ? band->Height() : -1; }
    static float Y(Engine::RectTransform* band) { return band ? band->AnchoredPosition().y : -1; }
    static bool Visited(const char* feature) { return Unlocks::IsUnlockVisited(Feature::Features, feature); }
    static float HintAlpha(BattleTutorialTooltip* tooltip)
    {
        return tooltip && tooltip->group ? tooltip->group->Alpha() : -1;
    }
    // The one hint bubble in the scenes.
    static BattleTutorialTooltip* Hint()
    {
        return Engine::Runtime::Current()->FindComponentOfType<BattleTutorialTooltip>(true);
    }
};

TEST_F(HudRoot, TheBandsFitTheSafeAreaFromTheBottomUp)
{
    struct Case
    {
        const char* name;
        Engine::Rect safe; // screen 1080 x 1920 pixels, HUD 540 x 960 canvas units
        float topNotch, bottomPanel, bottomNotch;
    };
    const Case cases[] = {
        {"no insets", {0, 0, 1080, 1920}, 0, 250, 0},
        // 51 px are 25.5 canvas units, rounded up; the panel takes its safe-area height.
        {"bottom inset", {0, 51, 1080, 1869}, 0, 300, 26},
        {"top inset", {0, 0, 1080, 1840}, 40, 250, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The safe area is in place before the HUD is built, so the HUD's first layout pass
        // already uses it.
        Engine::PlatformInfo::SetSafeArea(c.safe);
        CanvasPlay* hud = OwnHud(540, 960);
        // Set after the HUD is built but before a frame runs, so it is in time for the first
        // layout pass. Only the bottom inset case uses this height; the others keep 250.
        hud->panelBottomHeightWithSafeArea = 300;
        // One frame for the HUD to request its layout and two more until the pass runs.
        Frame(3);
        // The play area takes what the other bands leave. With the bottom inset that is 960 - 110
        // - 0 - 300 - 26 = 524; with the top inset, 80 px become 40 units and 960 - 110 - 40 - 250
        // = 560 remain.
        const float play = 960 - 110 - c.topNotch - c.bottomPanel - c.bottomNotch;
        EXPECT_FLOAT_EQ(Height(hud->AreaBottomNotch()), c.bottomNotch);
        EXPECT_FLOAT_EQ(Height(hud->AreaBottomPanel()), c.bottomPanel);
        EXPECT_FLOAT_EQ(Height(hud->AreaPlay()), play);
        EXPECT_FLOAT_EQ(Height(hud->AreaTopPanel()), 110);
        EXPECT_FLOAT_EQ(Height(hud->AreaTopNotch()), c.topNotch);
        EXPECT_FLOAT_EQ(Y(hud->AreaBottomPanel()), c.bottomNotch);
        EXPECT_FLOAT_EQ(Y(hud->AreaPlay()), c.bottomNotch + c.bottomPanel);
        EXPECT_FLOAT_EQ(Y(hud->AreaTopPanel()), c.bottomNotch + c.bottomPanel + play);
        EXPECT_FLOAT_EQ(Y(hud->AreaTopNotch()), 960 - c.topNotch);
        EXPECT_FLOAT_EQ(hud->AreaPlay()->Width(), 540);
        // Handler gives heights as shares of the canvas: 600 / 960 = 0.625 without insets.
        EXPECT_FLOAT_EQ(Handler::HeightPlay(), play / 960);
        EXPECT_FLOAT_EQ(Handler::HeightBottomNotch(), c.bottomNotch / 960);
        // Takes this case's HUD away before the next one is built, since Handler's values are
        // static and not tied to one HUD.
        hud->GetObject()->GetRuntime().Destroy(hud->GetObject());
        Frame();
    }
}

TEST_F(HudRoot, ALayoutPassRunsTwoFramesAfterItsRequestAndDropsRequestsMeanwhileOrWhileInactive)
{
    CanvasPlay* hud = OwnHud(540, 960);
    // The height before any pass, kept to show that the frame after the request still changes
    // nothing.
    const float unlaid = Height(hud->AreaPlay());
    Frame(); // the first frame's request
    EXPECT_TRUE(hud->LayoutPending());
    hud->RefreshUILayout(); // dropped: one is waiting
    Frame();
    EXPECT_FLOAT_EQ(Height(hud->AreaPlay()), unlaid);
    Frame();
    EXPECT_FLOAT_EQ(Height(hud->AreaPlay()), 600) << "two frames after the request";
    EXPECT_FALSE(hud->LayoutPending());
    // Zeroes the band by hand so that a second pass would show itself by setting 600 again.
    hud->AreaPlay()->SetSizeDelta(Engine::Vector2());
    Frame(3);
    EXPECT_FLOAT_EQ(Height(hud->AreaPlay()), 0) << "the dropped request ran no second pass";

    hud->GetObject()->SetActive(false);
    // Dropped means not kept for later either: after reactivation three frames pass, enough for a
    // pass, and the band is still 0 high.
    hud->RefreshUILayout();
    EXPECT_FALSE(hud->LayoutPending());
    hud->GetObject()->SetActive(true);
    Frame(3);
    EXPECT_FLOAT_EQ(Height(hud->AreaPlay()), 0) << "a request while inactive is dropped";
}

TEST_F(HudRoot, TheBattleScenesHudLaysOutItsPlayAreaForTheCamerasAndTakesTheSkipTrigger)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    CanvasPlay* hud = Hud();
    ASSERT_NE(hud, nullptr);
    // This canvas is 1920 units high, so the play area gets 1920 - 110 - 250 = 1560, starting at
    // 250 above the bottom.
    EXPECT_FLOAT_EQ(Height(hud->AreaPlay()), 1920 - 110 - 250);
    EXPECT_FLOAT_EQ(Y(hud->AreaPlay()), 250);
    EXPECT_NE(hud->RTransManaGlobe(), nullptr);
    auto* reporter = hud->AreaPlay()->GetObject()->GetComponent<Ravik::Battle::RectTransformRectInCanvas>();
    ASSERT_NE(reporter, nullptr);
    EXPECT_NEAR(reporter->rect.height, 1560.0f / 1920, 1e-5);
    // The reported y is the band's centre measured from the canvas centre, as a share of the
    // height: (250 + 780) / 1920 - 0.5, about 0.036, slightly above the middle.
    EXPECT_NEAR(reporter->rect.y, (250 + 780) / 1920.0f - 0.5f, 1e-5);

    // Outside a skip window the trigger reaches the battle's SkipTime, which refuses.
    const int32_t gold = Battle()->goldForSkip;
    hud->SkipTime();
    EXPECT_EQ(Battle()->goldForSkip, gold);
}

TEST_F(HudRoot, TheSpeedButtonSwitchesTheClocksMaximumAndItsParticles)
{
    UnlockFeatures();
    // Chosen before the level is entered, because the button is put on its side when the battle
    // starts and again on unpause.
    Ravik::SettingsManager::SetSpeedButtonLeftOrRight(true);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    CanvasPlay* hud = Hud();
    ASSERT_TRUE(hud->buttonSpeedUp);
    EXPECT_TRUE(hud->buttonSpeedUp->GetObject()->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(hud->rectbuttonSpeedUp->AnchoredPosition().x, -hud->posXButtonSpeedUp) << "left side";
    EXPECT_TRUE(hud->imageSpeedDown->ActiveSelf());
    EXPECT_FALSE(hud->imageSpeedUp->ActiveSelf());

    hud->buttonSpeedUp->Click();
    EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), Ravik::RootSettings::Configuration()->general.timeScaleMax);
    EXPECT_TRUE(hud->particlesSpeedUp->IsEmitting());
    EXPECT_TRUE(hud->imageSpeedUp->ActiveSelf());
    EXPECT_FALSE(hud->imageSpeedDown->ActiveSelf());
    Frame(30);
    // The second click brings back the default maximum and stops new particles, while those
    // already in the air play out.
    hud->buttonSpeedUp->Click();
    EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), TimeManager::DefaultMaxTimeScale());
    EXPECT_FALSE(hud->particlesSpeedUp->IsEmitting());
    EXPECT_TRUE(hud->particlesSpeedUp->IsPlaying()) << "live particles are not cleared";
    EXPECT_TRUE(hud->imageSpeedDown->ActiveSelf());

    // The pause menu may move it; the unpause puts it on its side again.
    Battle()->LevelPause();
    Ravik::SettingsManager::SetSpeedButtonLeftOrRight(false);
    Battle()->LevelUnpause();
    EXPECT_FLOAT_EQ(hud->rectbuttonSpeedUp->AnchoredPosition().x, hud->posXButtonSpeedUp);
}

TEST_F(HudRoot, TheSpeedButtonWaitsForItsUnlockAndShowsAlwaysInASoloBattle)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    EXPECT_FALSE(Hud()->buttonSpeedUp->GetObject()->ActiveSelf()) << "SpeedBattle is locked";
    // Gives a hint time to turn up; a locked feature must not announce itself.
    Frame(200);
    EXPECT_EQ(Hint(), nullptr);
    Quit();

    // Solo: no level entry, so no unlock is asked and no hint is shown.
    UnlockFeatures();
    Engine::Destroy(play->GetObject());
    Frame();
    Kelvo::AssetSystem::Assets::LoadSceneAsync("Maelon/Scenes/Battle", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(FrameUntil(Started));
    EXPECT_TRUE(Hud()->buttonSpeedUp->GetObject()->ActiveSelf());
    Frame(400);
    EXPECT_EQ(Hint(), nullptr);
    // The solo battle leaves the unlock unvisited, so it doesn't use up the player's one hint.
    EXPECT_FALSE(Visited("SpeedBattle"));
}

TEST_F(HudRoot, TheSpeedHintShowsOncePerPlayerAtTheButtonForFiveSeconds)
{
    UnlockFeatures();
    // Marks the other hint as seen, so the bubble that Hint() finds by its type can only be the
    // speed hint.
    Unlocks::SetUnlockVisited(Feature::Features, "SkipTime", true);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    ASSERT_TRUE(FrameUntil([] { return Hint() != nullptr; }));
    // The unlock counts as visited once the bubble exists, before it is visible; the skip hint
    // differs and is marked only when shown.
    EXPECT_TRUE(Visited("SpeedBattle"));
    BattleTutorialTooltip* hint = Hint();
    const double arrived = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil([&] { return hint->Visible(); }));
    const double shown = Engine::Time::TimeSinceStart();
    // The clock is read after the bubble has been found, so the measured wait may be up to 0.1 s
    // short of the delay but not longer.
    EXPECT_GT(shown - arrived, CanvasPlay::SpeedHintDelay - 0.1);
    EXPECT_LE(shown - arrived, CanvasPlay::SpeedHintDelay);
    EXPECT_NEAR((hint->center->Position() - Hud()->buttonSpeedUp->GetObject()->Position()).Magnitude(), 0, 1e-3);
    ASSERT_TRUE(FrameUntil([&] { return !hint->Visible(); }, 400));
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - shown, CanvasPlay::SpeedHintDuration, 0.03);
    Quit();

    ASSERT_NE(Enter("C01D01L01"), nullptr);
    Frame(200);
    EXPECT_EQ(Hint(), nullptr) << "once per player";
}

TEST_F(HudRoot, TheSkipHintPausesTheBattleUntilTheNextPressAndResumesOnlyItsOwnPause)
{
    UnlockFeatures();
    Unlocks::SetUnlockVisited(Feature::Features, "SpeedBattle", true);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    ASSERT_TRUE(FrameUntil([] { return Hud()->TooltipSkip() != nullptr; }));
    EXPECT_FALSE(Visited("SkipTime")) << "marked when shown";
    Ravik::Battle::LevelWaveController* waves = Battle()->Waves();
    // The event's first argument decides: raised with false the hint stays unused, raised with
    // true it is marked visited at once, and the pause follows after a delay.
    waves->OnSkipTimeProgress.Raise(false, 0.1f, Lane::Lane_I);
    EXPECT_FALSE(Visited("SkipTime"));
    waves->OnSkipTimeProgress.Raise(true, 0.2f, Lane::Lane_I);
    EXPECT_TRUE(Visited("SkipTime"));
    BattleTutorialTooltip* hint = Hud()->TooltipSkip();
    ASSERT_TRUE(FrameUntil([] { return Battle()->paused; }, 120));
    EXPECT_TRUE(hint->Visible());
    Frame(30);
    EXPECT_TRUE(Battle()->paused) << "until a press";
    // The tap is near a screen corner, away from the hint's business: a press anywhere ends the
    // hint and its pause.
    Engine::PointerInput::Tap(Engine::Vector2(10, 10));
    Frame();
    EXPECT_FALSE(Battle()->paused);
    EXPECT_FALSE(hint->Visible());
}

// Opens the pause menu in the frame the skip hint's wait ends, before it shows.
struct MenuOpener : Engine::Component
{
    double at = 0;
    void OnFrame() override
    {
        auto* battle = Ravik::Battle::LevelPlayController::Current();
        // The paused check stops a second LevelPause call on later frames, which would disturb the
        // log the test looks at.
        if (battle && !battle->paused && Engine::Time::TimeSinceStart() >= at) battle->LevelPause();
    }
};

TEST_F(HudRoot, ASkipHintShownOverThePauseMenuLeavesTheBattlePaused)
{
    UnlockFeatures();
    Unlocks::SetUnlockVisited(Feature::Features, "SpeedBattle", true);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    ASSERT_TRUE(FrameUntil([] { return Hud()->TooltipSkip() != nullptr; }));
    Battle()->Waves()->OnSkipTimeProgress.Raise(true, 0.2f, Lane::Lane_I);
    // Timed to the moment the hint's delay ends, so the menu's pause is already there when the
    // hint becomes visible and the hint has no pause of its own to end.
    runtime->CreateObject("Menu")->AddComponent<MenuOpener>()->at =
        Engine::Time::TimeSinceStart() + CanvasPlay::SkipHintDelay;
    ASSERT_TRUE(FrameUntil([] { return Hud()->TooltipSkip()->Visible(); }, 120));
    ASSERT_TRUE(Battle()->paused);
    EXPECT_FALSE(log.Contains(Ravik::Battle::LevelPlayController::AlreadyPausedText)) << "the hint asks for no second pause";
    Engine::PointerInput::Tap(Engine::Vector2(10, 10));
    Frame();
    EXPECT_FALSE(Hud()->TooltipSkip()->Visible());
    EXPECT_TRUE(Battle()->paused) << "the menu's pause is not the hint's to end";
}

// At the tap the battle is paused, just as when the hint paused it, so the paused flag alone can't
// tell whose pause it is. The hint has to give up its claim once something else resumes the
// battle.
TEST_F(HudRoot, AfterThePauseMenuResumedTheBattleTheSkipHintLeavesItsNextPauseAlone)
{
    UnlockFeatures();
    Unlocks::SetUnlockVisited(Feature::Features, "SpeedBattle", true);
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    ASSERT_TRUE(FrameUntil([] { return Hud()->TooltipSkip() != nullptr; }));
    Battle()->Waves()->OnSkipTimeProgress.Raise(true, 0.2f, Lane::Lane_I);
    ASSERT_TRUE(FrameUntil([] { return Battle()->paused; }, 120));
    Battle()->LevelUnpause(); // the pause menu, opened and closed over the hint
    Battle()->LevelPause();   // and opened again
    Engine::PointerInput::Tap(Engine::Vector2(10, 10));
    Frame();
    EXPECT_FALSE(Hud()->TooltipSkip()->Visible());
    EXPECT_TRUE(Battle()->paused);
}

TEST_F(HudRoot, AHintWhoseTemplateDoesNotLoadLeavesItsUnlockUnvisited)
{
    UnlockFeatures();
    // A HUD of its own with a speed button, its hint naming a template that is not there.
    Engine::RectTransform* root = Engine::RectTransform::Create("OwnHud");
    root->SetSize(Engine::Vector2(540, 960));
    Engine::RectTransform* top = Band(CanvasPlay::AreaTopPanelPath, root);
    Engine::RectTransform::Create("ButtonSpeedUp", top)->GetObject()->AddComponent<Engine::Button>();
    // The object is inactive while the component is added, so the template reference can be filled
    // in before the HUD starts and looks for it.
    root->GetObject()->SetActive(false);
    auto* hud = root->GetObject()->AddComponent<CanvasPlay>();
    hud->tooltipSpeedBattlePrefab.guid = "00000000-0000-4000-8000-000000000000";
    hud->tooltipSpeedBattlePrefab.localId = 1;
    hud->tooltipSpeedBattlePrefab.isMainAsset = true;
    root->GetObject()->SetActive(true);
    ASSERT_TRUE(hud->buttonSpeedUp);
    Frame(120);
    EXPECT_EQ(Hint(), nullptr);
    // Visited is set only for a hint that could be created; marking it earlier would lose the hint
    // for good after one failed load.
    EXPECT_FALSE(Visited("SpeedBattle")) << "the next battle tries again";
}

TEST_F(HudRoot, TheSkipTriggerLetsGoOfABattleControllerThatLeavesBeforeTheHud)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    CanvasPlay* hud = Hud();
    ASSERT_NE(hud, nullptr);
    // Counts the listeners instead of assuming one, so the later check holds however many others
    // are bound.
    const size_t bound = hud->onSkipTime.Count();
    ASSERT_GE(bound, 1u);
    // The handle shows whether the HUD outlived the controller, which a raw pointer couldn't tell.
    Engine::Handle<CanvasPlay> kept(hud);
    Engine::Destroy(Battle());
    Frame();
    ASSERT_NE(kept.Get(), nullptr);
    // Exactly one listener has gone, the controller's own, and the others stay bound.
    EXPECT_EQ(kept->onSkipTime.Count(), bound - 1);
    kept->SkipTime(); // would run the gone controller's SkipTime
}

} // namespace
