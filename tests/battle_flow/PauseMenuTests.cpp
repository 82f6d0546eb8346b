/*
 * Drives the pause menu inside a real battle scene, checking what opens it, what it shows and how
 * it is left. Opening depends on the battle accepting a pause, so a battle that is already paused,
 * cleared or completed leaves the menu closed. Resuming runs in the other order: the menu hides
 * first and the battle goes on only afterwards, which is why the tests wait frames between the
 * two. The later tests follow the ways out, back to the hub, out of a solo battle, and through a
 * defeat and its results popup.
 */
#include <gtest/gtest.h>

#include "battle/clock/TimeManager.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/flow/results/PopupPlayMenu.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/RootSettings.h"
#include "assets/Assets.h"
#include "foundation/services/R.h"
#include "foundation/services/SettingsManager.h"
#include "foundation/ui/UIPopup.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "progress/Progress.h"

namespace
{

using Ravik::SettingsManager;
using Ravik::UI::PopupPlayMenu;
using LPC = Ravik::Battle::LevelPlayController;

// Records what the targeting preview is asked.
struct PreviewShell : FlowTest::RecordingShell
{
    // One list for the three kinds of call, in the order they came and with their numbers, so a
    // test can compare a whole drag at once.
    std::vector<std::string> preview;
    void TargetingPreviewSetHeightTarget(Engine::Object&, float height) override
    {
        preview.push_back("glide " + Engine::Format("{0}", height));
    }
    void TargetingPreviewShow(Engine::Object&, float offset) override
    {
        preview.push_back("show " + Engine::Format("{0}", offset));
    }
    void TargetingPreviewHide(Engine::Object&) override { preview.push_back("hide"); }
};

// Runs the wave fixture with a shell that also records the targeting preview. Menu() searches the
// runtime on each call and is null when no menu is loaded, as the tests expect after a return to
// the hub.
struct PauseMenu : FlowTest::WaveFixture
{
    std::shared_ptr<PreviewShell> previews = std::make_shared<PreviewShell>();
    void SetUp() override
    {
        WaveFixture::SetUp();
        // Set after the base's SetUp(), so that this recorder is the one in place when a test
        // enters its battle.
        Ravik::UI::ShellServices::SetInstance(previews);
    }
    void TearDown() override
    {
        // Reset here and not only in the test that sets it, because a failed ASSERT leaves that
        // test early and the switch would reach the next one.
        Ravik::R::SetIgnorePauseMenuOnBattleLooseFocus(false);
        WaveFixture::TearDown();
    }
    PopupPlayMenu* Menu() const { return runtime->FindComponentOfType<PopupPlayMenu>(); }
    bool Open() const { return Menu() && Menu()->popup->Visible(); }
    // Counts the runs of a toggle's change handlers.
    static void CountRaised(Engine::Toggle& toggle, int& count)
    {
        // The handler keeps a reference to the count, so the count must outlive the last change of
        // the toggle.
        toggle.onValueChanged.Add([&count](bool) { ++count; });
    }
};

TEST_F(PauseMenu, OpeningPausesAndShowsTheSettingsQuietlyAndResumingHidesThenResumes)
{
    // Music off and effects on, so a toggle that read the other's setting would show. The offset
    // of 0.25 should appear as 25 on the slider and as "25%" on the label.
    SettingsManager::SetMusicOn(false);
    SettingsManager::SetSFXOn(true);
    SettingsManager::SetSkillTargetOffsetY(0.25f);
    LPC* battle = Enter("C01D01L01");
    ASSERT_NE(battle, nullptr);
    PopupPlayMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    int raised = 0;
    CountRaised(*menu->toggleMusic, raised);
    CountRaised(*menu->toggleSFX, raised);

    battle->canvasPlay->Pause();
    EXPECT_TRUE(battle->paused);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(menu->toggleMusic->IsOn());
    EXPECT_TRUE(menu->toggleSFX->IsOn());
    EXPECT_FALSE(menu->toggleVabration->IsOn());
    EXPECT_EQ(raised, 0) << "set without raising their handlers";
    EXPECT_FALSE(menu->goSpeedButton->ActiveSelf()) << "SpeedBattle is locked";
    EXPECT_TRUE(menu->buttonLeave->GetObject()->ActiveSelf());
    EXPECT_FALSE(menu->canvasConfirm->Enabled());
    Engine::Slider& slider = *menu->sliderTargeting;
    // The slider works in hundredths of the setting, hence the factor of 100.
    EXPECT_FLOAT_EQ(slider.MaxValue(), Ravik::RootSettings::SettingsDefault()->targetingOffsetMax * 100);
    EXPECT_FLOAT_EQ(slider.Value(), 25);
    EXPECT_EQ(menu->labelTargetingPercent->Text(), "25%");

    // The slider pressed, dragged to 37 (its change event) and let go, and the switches.
    auto* pointer = slider.GetObject()->GetComponent<Ravik::UI::PopupPlayMenuSliderEvents>();
    ASSERT_NE(pointer, nullptr);
    Engine::PointerEventData data;
    // The press shows the preview at the stored 0.25, the new value of 37 glides it to 0.37, and
    // the release hides it.
    pointer->OnPress(data);
    slider.SetValue(37);
    pointer->OnRelease(data);
    EXPECT_FLOAT_EQ(SettingsManager::SkillTargetOffsetY(), 0.37f);
    EXPECT_EQ(menu->labelTargetingPercent->Text(), "37%");
    EXPECT_EQ(previews->preview, (std::vector<std::string>{"show 0.25", "glide 0.37", "hide"}));
    menu->toggleMusic->SetIsOn(true);
    EXPECT_TRUE(SettingsManager::MusicOn());
    const bool sfx = SettingsManager::SFXOn();
    menu->toggleVabration->SetIsOn(true);
    EXPECT_EQ(SettingsManager::SFXOn(), sfx) << "vibration does nothing";

    Frame(30);
    Engine::Button* resume = menu->GetObject()->Find(PopupPlayMenu::ResumePath)->GetComponent<Engine::Button>();
    resume->Click();
    // The click only starts the hiding. The pause ends in a later frame, for which the wait below
    // allows 120 frames, two seconds.
    EXPECT_TRUE(battle->paused) << "resumed only once hidden";
    ASSERT_TRUE(FrameUntil([&] { return !battle->paused; }, 120));
    EXPECT_FALSE(Open());
    EXPECT_EQ(log.Count(LPC::NotPausedText), 0u);
}

TEST_F(PauseMenu, TheSpeedSwitchShowsOnlyWhenUnlockedItsKnobPlacedAtOnce)
{
    // With these two levels completed the speed switch is there; the test above finds it hidden
    // without them.
    for (const char* id : {"C01D01L01", "C01D01L02"})
        if (const auto* quest = Quest(id)) Ravik::Progress::Quests::MarkLevelCompleted(quest->id);
    SettingsManager::SetSpeedButtonLeftOrRight(true);
    LPC* battle = Enter("C01D01L01");
    ASSERT_NE(battle, nullptr);
    PopupPlayMenu* menu = Menu();
    // No frame runs between Show() and the check of the position, so the knob has to be placed
    // without a glide. After the toggle it does glide, and 30 frames are enough for it to arrive.
    menu->Show();
    ASSERT_TRUE(menu->goSpeedButton->ActiveSelf());
    EXPECT_FLOAT_EQ(menu->rectSpeedButtonSlide->AnchoredPosition().x, -menu->posXSpeedButton) << "at once, left";
    menu->OnSpeedButtonToggle();
    EXPECT_FALSE(SettingsManager::SpeedButtonLeftOrRight());
    Frame(30);
    EXPECT_FLOAT_EQ(menu->rectSpeedButtonSlide->AnchoredPosition().x, menu->posXSpeedButton) << "glided right";
}

TEST_F(PauseMenu, OpensOnlyWhenItsPauseTookEffect)
{
    LPC* battle = Enter("C01D01L01");
    ASSERT_NE(battle, nullptr);
    // The battle is paused by someone else first. The menu's own pause is then refused with one
    // log line, and the menu has to stay closed, or its Resume() would end a pause it did not
    // make.
    battle->LevelPause();
    Menu()->Show();
    EXPECT_FALSE(Open()) << "the battle was paused already";
    EXPECT_EQ(log.Count(LPC::AlreadyPausedText), 1u);
    battle->LevelUnpause();
    // A cleared level counts as not started, so the pause is refused for a different reason and
    // logs a different text.
    battle->LevelClear();
    Menu()->Show();
    EXPECT_FALSE(Open()) << "not started";
    EXPECT_EQ(log.Count(LPC::PauseNotStartedText), 1u);
    // Resuming a menu that never opened must not try to unpause the battle, which would log that
    // it was not paused.
    Menu()->Resume();
    EXPECT_EQ(log.Count(LPC::NotPausedText), 0u);
}

TEST_F(PauseMenu, DuringTheBattleTutorialTheLevelCannotBeLeft)
{
    // Cleared before the level is entered, so the battle begins with this step unfinished.
    Ravik::Progress::Tutorial::Clear(Ravik::TutorialStep::BattleTutorial);
    LPC* battle = Enter("C01D01L02");
    ASSERT_NE(battle, nullptr);
    Menu()->Show();
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Menu()->buttonLeave->GetObject()->ActiveSelf());
}

TEST_F(PauseMenu, SendingTheAppToTheBackgroundOpensTheMenuOnceAndNeverOverTheResults)
{
    LPC* battle = Enter("C01D01L01");
    ASSERT_NE(battle, nullptr);
    Ravik::R::SetIgnorePauseMenuOnBattleLooseFocus(true);
    runtime->SetAppPaused(true);
    runtime->SetAppPaused(false);
    EXPECT_FALSE(Open()) << "switched off";
    Ravik::R::SetIgnorePauseMenuOnBattleLooseFocus(false);

    runtime->SetAppPaused(true);
    EXPECT_TRUE(Open());
    EXPECT_TRUE(battle->paused);
    runtime->SetAppPaused(false);
    EXPECT_TRUE(Open()) << "resuming the app does nothing";
    // The second trip to the background finds the menu open. It must neither show the popup again
    // nor pause again, and each of those would leave its own log line.
    runtime->SetAppPaused(true);
    EXPECT_EQ(log.Count(Kelvo::UI::UIPopup::AlreadyVisibleError), 0u);
    EXPECT_EQ(log.Count(LPC::AlreadyPausedText), 0u) << "not twice";
    // The battle has to run again before the victory; otherwise a menu that stays closed could be
    // explained by the old pause and not by the completed battle.
    Menu()->Resume();
    ASSERT_TRUE(FrameUntil([&] { return !battle->paused; }, 120));

    battle->OnTriggerVictory();
    runtime->SetAppPaused(true);
    EXPECT_FALSE(Open()) << "not over the results, not after completion";
}

TEST_F(PauseMenu, TheConfirmedLeaveQuitsTheQuestAndClearsTheLevel)
{
    LPC* battle = Enter("C01D01L01");
    ASSERT_NE(battle, nullptr);
    PopupPlayMenu* menu = Menu();
    runtime->SetAppPaused(true);
    ASSERT_TRUE(Open());
    menu->buttonLeave->Click();
    EXPECT_TRUE(menu->canvasConfirm->Enabled());
    // Refusing closes only the question; the menu under it stays open.
    menu->LeaveConfirmNo();
    EXPECT_FALSE(menu->canvasConfirm->Enabled());
    EXPECT_TRUE(Open());
    menu->GoToMain();
    menu->LeaveConfirmYes();
    EXPECT_FALSE(menu->canvasConfirm->Enabled());
    ASSERT_TRUE(FrameUntil(Idle)) << "back to the hub";
    EXPECT_EQ(Battle(), nullptr);
    EXPECT_TRUE(BattleCore::BattleUnit::units.empty()) << "the level was cleared";
    EXPECT_EQ(analytics->EventNames().back(), "levelQuit");
    EXPECT_EQ(previews->Count("LoadScreen"), 1) << "the hub is entered again";
}

TEST_F(PauseMenu, LeavingASoloBattleLeavesOneBlackDummyCameraAndRunningTime)
{
    // Without the main scene's play object the battle scene runs by itself, as solo play. Two
    // rounds are needed, to see that the second starts with a running clock and adds no second
    // camera.
    Engine::Destroy(play->GetObject());
    Frame();
    for (int round = 0; round < 2; ++round)
    {
        Kelvo::AssetSystem::Assets::LoadSceneAsync("Maelon/Scenes/Battle", Engine::LoadSceneMode::Additive);
        ASSERT_TRUE(FrameUntil(Started));
        PopupPlayMenu* menu = Menu();
        menu->Show();
        ASSERT_TRUE(menu->buttonLeave->GetObject()->ActiveSelf()) << "solo play may leave";
        menu->LeaveConfirmYes();
        ASSERT_TRUE(FrameUntil([] { return Battle() == nullptr; }, 120));
        // The open menu had paused the clock. Leaving has to release it although the battle is
        // gone by then, because the time manager's state outlives the scene.
        EXPECT_FLOAT_EQ(BattleCore::TimeManager::TimeScale(), 1);
        EXPECT_FALSE(BattleCore::TimeManager::IsPaused()) << "the next battle's clock runs";
    }
    int cameras = 0;
    for (Engine::Camera* camera : Engine::Camera::All())
        if (camera->GetObject()->Name() == PopupPlayMenu::DummyCameraName)
        {
            ++cameras;
            EXPECT_EQ(camera->ClearFlags(), Engine::CameraClearFlags::SolidColor);
            EXPECT_EQ(camera->BackgroundColor(), Engine::Color(0, 0, 0, 1));
            // The camera has to sit in the persistent scene to survive the unloading of the battle
            // and be found again in the second round.
            EXPECT_TRUE(camera->GetObject()->GetScene()->IsPersistent());
        }
    EXPECT_EQ(cameras, 1) << "one camera, reused";
}

// As the player meets it: the app goes to the background mid-battle and the
// menu pauses it; resumed, the battle is lost, the results show the loss and
// a video that ends false changes nothing; continue leads back to the hub.
TEST_F(PauseMenu, ABackgroundPauseThenALossEndsThroughTheResultsPopup)
{
    // A video is ready, so the button for doubling is offered, but its answer is set to false: it
    // ends without earning anything.
    online->adReady = true;
    online->adAnswers = {false};
    LPC* battle = Enter("C01D01L01");
    ASSERT_NE(battle, nullptr);
    Frame(60);
    runtime->SetAppPaused(true);
    runtime->SetAppPaused(false);
    ASSERT_TRUE(Open());
    Menu()->Resume();
    ASSERT_TRUE(FrameUntil([&] { return !battle->paused; }, 120));

    // Twelve gold give the outcome a number: 12 must still be the count after the failed video,
    // where a doubling would make it 24, and the wallet must grow by 12 on leaving.
    battle->rewards.push_back(Ravik::Progress::Items::GenerateGoldItem(12));
    // A hit far above any hit points in play takes the base down at once, which loses the battle.
    BattleCore::PlayerController::Instance()->unit->Brain()->Damage(1e9f, true);
    ASSERT_TRUE(FrameUntil([&] { return battle->completed; }, 60));
    EXPECT_FALSE(battle->victory);
    auto* results = Ravik::UI::PopupBattleResults::self();
    EXPECT_TRUE(results->buttonDoubleRewards->ActiveSelf());
    // The results popup holds input back at first, so the button is used only after that, within
    // ten seconds of frames.
    ASSERT_TRUE(FrameUntil([&] { return !results->HoldingInput(); }, 60 * 10));
    results->DoubleRewards();
    Frame(40);
    EXPECT_EQ(battle->rewards.back()->Count(), 12) << "the video ended false";
    // Read before quitting, because the rewards reach the wallet on the way back to the hub.
    const int32_t wallet = Ravik::Progress::General::Gold();
    results->ButtonClick_Quit();
    ASSERT_TRUE(FrameUntil(Idle)) << "back to the hub";
    EXPECT_EQ(Ravik::Progress::General::Gold(), wallet + 12);
    EXPECT_FALSE(Ravik::Progress::BlockSaving());
}

} // namespace
