/*
 * Runs the battle HUD: it stacks the screen bands around the safe area, handles the speed and
 * pause buttons, and brings up the hints for two unlockable features. Creation finds the parts and
 * binds the clicks; the first frame starts the layout, applies the unlocks and requests the hint
 * templates. Each loaded hint comes back through a callback that starts a routine, for the skip
 * hint after the wave controller reports readiness. The flag pausedBySkipHint links that routine
 * with the unpause handler, so the hint resumes only a pause it still holds.
 */
#include "battle/flow/hud/CanvasPlay.h"

#include <cmath>

#include "battle/clock/TimeManager.h"
#include "battle/flow/cameras/ScreenPlayArea.h"
#include "battle/flow/hud/BattleTutorialTooltip.h"
#include "battle/flow/hud/CanvasPlayAreasHandler.h"
#include "battle/flow/hud/CanvasPlayHPBar.h"
#include "battle/flow/hud/HudParts.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/results/PopupPlayMenu.h"
#include "config/RootSettings.h"
#include "config/enums/UnlockFeature.h"
#include "config/enums/UnlockTargetType.h"
#include "foundation/services/SettingsManager.h"
#include "platform/PlatformInfo.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "progress/records/Unlocks.h"

namespace Ravik::UI
{

namespace
{
using Battle::BattleTutorialTooltip;
using Battle::CanvasPlayAreasHandler;
using Unlocks = ProgressRecords::Unlocks;

// The unlock ids are the feature values' names.
const std::string SpeedBattleId(EnumValueName(Data::UnlockFeature::SpeedBattle));
const std::string SkipTimeId(EnumValueName(Data::UnlockFeature::SkipTime));

void SetActive(const Engine::Handle<Engine::Object>& object, bool active)
{
    if (Engine::Object* target = object.Get()) target->SetActive(active);
}

void Play(const Engine::Handle<Engine::AudioSource>& source)
{
    if (Engine::AudioSource* audio = source.Get()) audio->Play();
}
} // namespace

// Carries over the hint templates and layout numbers alone. Part handles and listener ids belong
// to the other object, so the copy starts without them and OnCreate looks its parts up below its
// own object.
CanvasPlay::CanvasPlay(const CanvasPlay& other)
    : Component(other), tooltipSpeedBattlePrefab(other.tooltipSpeedBattlePrefab),
      tooltipSkipTimePrefab(other.tooltipSkipTimePrefab), panelTopHeight(other.panelTopHeight),
      panelBottomHeight(other.panelBottomHeight), panelBottomHeightWithSafeArea(other.panelBottomHeightWithSafeArea),
      posXButtonSpeedUp(other.posXButtonSpeedUp)
{
}

CanvasPlay::~CanvasPlay() = default;

Battle::CanvasPlayHPBar* CanvasPlay::HPBar() const
{
    return hpBar.Get();
}

BattleTutorialTooltip* CanvasPlay::TooltipSkip() const
{
    return tooltipSkip.Get();
}

// A safe area that starts above the screen's bottom edge selects the second height. The inset
// itself is not part of this value; the layout adds it as a separate band.
float CanvasPlay::finalPanelButtomHeight() const
{
    return Engine::PlatformInfo::SafeArea().y > 0 ? panelBottomHeightWithSafeArea : panelBottomHeight;
}

void CanvasPlay::OnCreate()
{
    const Engine::Object& own = *GetObject();
    if (!areas) areas = Engine::Handle<Engine::RectTransform>(own.GetComponent<Engine::RectTransform>());
    if (!canvas) canvas = Engine::Handle<Engine::Canvas>(own.GetComponent<Engine::Canvas>());
    Battle::HudParts::Find(areaTopNotch, own, AreaTopNotchPath);
    Battle::HudParts::Find(areaTopPanel, own, AreaTopPanelPath);
    Battle::HudParts::Find(areaPlay, own, AreaPlayPath);
    Battle::HudParts::Find(areaBottomPanel, own, AreaBottomPanelPath);
    Battle::HudParts::Find(areaBottomNotch, own, AreaBottomNotchPath);
    Battle::HudParts::Find(buttonPause, own, ButtonPausePath);
    Battle::HudParts::Find(buttonSpeedUp, own, ButtonSpeedUpPath);
    // The button and its rectangle are two components found at the same path, as are areaPlay and
    // rectInCanvas.
    Battle::HudParts::Find(rectbuttonSpeedUp, own, ButtonSpeedUpPath);
    Battle::HudParts::FindObject(imageSpeedUp, own, ImageSpeedUpPath);
    Battle::HudParts::FindObject(imageSpeedDown, own, ImageSpeedDownPath);
    Battle::HudParts::Find(audioSpeedUp, own, AudioSpeedUpPath);
    Battle::HudParts::Find(audioSpeedDown, own, AudioSpeedDownPath);
    Battle::HudParts::Find(particlesSpeedUp, own, ParticlesSpeedUpPath);
    Battle::HudParts::Find(rtransManaGlobe, own, ManaGlobePath);
    Battle::HudParts::Find(hpBar, own, HPBarPath);
    Battle::HudParts::Find(rectInCanvas, own, AreaPlayPath);
    // A template has its parts resolved but gets no click listeners and keeps its speed images as
    // they are.
    if (own.IsTemplate()) return;
    // The buttons' click bindings.
    if (Engine::Button* button = buttonSpeedUp.Get()) speedClickListener = button->onClick.Add([this] { SpeedUp(); });
    if (Engine::Button* button = buttonPause.Get()) pauseClickListener = button->onClick.Add([this] { Pause(); });
    ShowSpeedFaces();
}

void CanvasPlay::OnFirstFrame()
{
    RefreshUILayout();
    PlaceSpeedButton();

    // A battle scene run alone shows the button and no hint.
    const bool entered = PlayController::self() != nullptr;
    if (Engine::Button* button = buttonSpeedUp.Get())
    {
        // Without a play controller the unlock records are not consulted, which also keeps the
        // hint conditions below from being met.
        const bool unlocked = !entered || Unlocks::IsUnlocked(Data::UnlockTargetType::Features, SpeedBattleId);
        button->GetObject()->SetActive(unlocked);
        if (entered && unlocked && !Unlocks::IsUnlockVisited(Data::UnlockTargetType::Features, SpeedBattleId))
            LoadTooltip(tooltipSpeedBattlePrefab, &CanvasPlay::SpeedTooltipArrived);
    }
    if (entered && Unlocks::IsUnlocked(Data::UnlockTargetType::Features, SkipTimeId) &&
        !Unlocks::IsUnlockVisited(Data::UnlockTargetType::Features, SkipTimeId))
        LoadTooltip(tooltipSkipTimePrefab, &CanvasPlay::SkipTooltipArrived);

    // The listener is what puts the speed button on its chosen side again after each pause and
    // withdraws the skip hint's claim.
    if (Battle::LevelPlayController* battle = Battle::LevelPlayController::Current())
        unpausedListener = battle->OnUnpaused.Add([this] { LevelPlayController_OnUnpaused(); });
}

void CanvasPlay::OnDeactivate()
{
    if (Battle::LevelPlayController* battle = Battle::LevelPlayController::Current())
        battle->OnUnpaused.Remove(unpausedListener);
    unpausedListener = 0;
}

void CanvasPlay::OnDestroyed()
{
    // Repeats the deactivation step so that the unpause listener is gone whatever state the object
    // was in; the ids it clears make a second pass remove nothing of its own.
    OnDeactivate();
    StopListening();
    if (Engine::Button* button = buttonSpeedUp.Get()) button->onClick.Remove(speedClickListener);
    if (Engine::Button* button = buttonPause.Get()) button->onClick.Remove(pauseClickListener);
}

void CanvasPlay::StopListening()
{
    if (Battle::LevelPlayController* battle = Battle::LevelPlayController::Current())
        if (Battle::LevelWaveController* waves = battle->Waves()) waves->OnSkipTimeProgress.Remove(skipProgressListener);
    // A zero id also lets SkipTooltipArrived subscribe again, since that method tests it.
    skipProgressListener = 0;
}

void CanvasPlay::LevelPlayController_OnUnpaused()
{
    // The side setting may have changed while the battle was paused, so it is read again here.
    PlaceSpeedButton();
    // Resumed by someone else (the pause menu): a later pause is not the skip hint's.
    pausedBySkipHint = false;
}

void CanvasPlay::PlaceSpeedButton()
{
    Engine::RectTransform* rect = rectbuttonSpeedUp.Get();
    if (!rect) return;
    // One stored distance serves both sides: with 120, the setting being true gives -120 and false
    // gives 120.
    const float x = SettingsManager::SpeedButtonLeftOrRight() ? -posXButtonSpeedUp : posXButtonSpeedUp;
    rect->SetAnchoredPosition(Engine::Vector2(x, rect->AnchoredPosition().y));
}

void CanvasPlay::ShowSpeedFaces()
{
    SetActive(imageSpeedUp, speedUp);
    SetActive(imageSpeedDown, !speedUp);
}

// Opens the menu and does not touch the battle's clock itself; without a menu the click has no
// effect.
void CanvasPlay::Pause()
{
    if (PopupPlayMenu* menu = playMenu.Get()) menu->Show();
}

void CanvasPlay::SpeedUp()
{
    // The flag flips first because ShowSpeedFaces and the branch below both read the new state.
    speedUp = !speedUp;
    ShowSpeedFaces();
    if (speedUp)
    {
        Play(audioSpeedUp);
        if (Engine::ParticleSystem* particles = particlesSpeedUp.Get()) particles->Play();
        // With no configuration loaded, the limit comes from a default-built General record, so
        // the button still works.
        const auto configuration = RootSettings::Configuration();
        BattleCore::TimeManager::SetTimeScaleMax(configuration ? configuration->general.timeScaleMax
                                                               : Data::Configuration::General{}.timeScaleMax);
    }
    else
    {
        Play(audioSpeedDown);
        // Emission ends, but particles already in the air finish their life instead of vanishing.
        if (Engine::ParticleSystem* particles = particlesSpeedUp.Get())
            particles->Stop(true, Engine::ParticleStopBehavior::StopEmitting);
        BattleCore::TimeManager::SetTimeScaleMax(BattleCore::TimeManager::DefaultMaxTimeScale());
    }
}

void CanvasPlay::SkipTime()
{
    onSkipTime.Raise();
}

void CanvasPlay::RefreshUILayout()
{
    // Requests made while a layout is waiting are merged into it. This loses nothing, because
    // sizes are read at the end of the wait. An inactive HUD starts no routine.
    if (coRefreshUI.IsRunning() || !GetObject()->ActiveInHierarchy()) return;
    coRefreshUI = StartRoutine(coRefreshUILayout());
}

Engine::Routine CanvasPlay::coRefreshUILayout()
{
    for (int i = 0; i < LayoutDelayFrames; ++i)
        co_await Engine::NextFrame();
    _RefreshUILayout();
    // Clearing the handle marks the layout as done, so the next request can start a new one.
    coRefreshUI = {};
}

// Splits the HUD's height into five bands, publishes their shares and then places the rectangles.
// With h 2000, a screen of 2400 and a safe area from 60 with height 2220, the top notch is 2000 *
// 120 / 2400 = 100 and the bottom notch 2000 * 60 / 2400 = 50. Panels of 200 and 300 leave 2000 -
// 650 = 1350 for play, a share of 0.675.
void CanvasPlay::_RefreshUILayout()
{
    const Engine::RectTransform* whole = areas.Get();
    if (!whole) return;
    const float h = whole->Height();
    const float w = whole->Width();
    const float screen = float(Engine::PlatformInfo::ScreenHeight());
    const Engine::Rect safe = Engine::PlatformInfo::SafeArea();
    // A screen without a height has no insets to fit.
    const float topNotch = screen > 0 ? std::ceil(h * (screen - (safe.y + safe.height)) / screen) : 0;
    // Insets come in screen pixels and are scaled by h / screen to HUD units. Rounding up keeps a
    // band from falling short of its inset.
    const float bottomNotch = screen > 0 ? std::ceil(h * safe.y / screen) : 0;
    const float bottomPanel = finalPanelButtomHeight();
    // Play takes the remainder, so rounding in the notches does not change the total of h.
    const float play = h - (panelTopHeight + topNotch + bottomPanel + bottomNotch);

    // Shares of an empty HUD are 0 rather than not-a-number.
    auto share = [h](float band) { return h > 0 ? band / h : 0.0f; };
    CanvasPlayAreasHandler::SetHeightTopNotch(share(topNotch));
    CanvasPlayAreasHandler::SetHeightTopPanel(share(panelTopHeight));
    CanvasPlayAreasHandler::SetHeightPlay(share(play));
    CanvasPlayAreasHandler::SetHeightBottomPanel(share(bottomPanel));
    CanvasPlayAreasHandler::SetHeightBottomNotch(share(bottomNotch));

    // Bottom to top; each band's y is the sum of the heights read back below it.
    Engine::RectTransform* stack[] = {areaBottomNotch.Get(), areaBottomPanel.Get(), areaPlay.Get(),
                                      areaTopPanel.Get(), areaTopNotch.Get()};
    // The order must match the stack above, since the loop pairs the two arrays by index.
    const float heights[] = {bottomNotch, bottomPanel, play, panelTopHeight, topNotch};
    float y = 0;
    for (size_t i = 0; i < std::size(stack); ++i)
    {
        Engine::RectTransform* band = stack[i];
        // A missing band adds nothing to y, so the bands above it move down and leave no gap.
        if (!band) continue;
        band->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, heights[i]);
        band->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, w);
        band->SetAnchoredPosition(Engine::Vector2(0, y));
        y += band->Height();
    }
    // This comes last because the reporter sits on the play area, whose size and place were set
    // just above.
    if (Battle::RectTransformRectInCanvas* reporter = rectInCanvas.Get()) reporter->Refresh();
}

// Loads a hint template in the background and hands its bubble to the given member function. A
// null reference, a failed load or a template without a bubble ends quietly, without calling it.
void CanvasPlay::LoadTooltip(Kelvo::AssetSystem::TemplateObjectRef& prefab,
                             void (CanvasPlay::*arrived)(BattleTutorialTooltip*))
{
    if (prefab.IsNull()) return;
    // The load may finish after the HUD is gone, so the callback holds a handle and tests it
    // instead of keeping a bare pointer.
    Engine::Handle<CanvasPlay> self(this);
    prefab.LoadAsync(
        [self, arrived](std::shared_ptr<Kelvo::AssetSystem::TemplateObject> asset)
        {
            CanvasPlay* hud = self.Get();
            if (!hud || !asset) return;
            if (BattleTutorialTooltip* tooltip = BattleTutorialTooltip::InstantiateIn(*asset, *hud->GetObject()))
                (hud->*arrived)(tooltip);
        });
}

void CanvasPlay::SpeedTooltipArrived(BattleTutorialTooltip* tooltip)
{
    // Marked on arrival rather than on request: a load that fails leaves the feature unvisited,
    // and the hint is tried again in a later battle.
    Unlocks::SetUnlockVisited(Data::UnlockTargetType::Features, SpeedBattleId, true);
    StartRoutine(coShowTooltipSpeedUp(Engine::Handle<BattleTutorialTooltip>(tooltip)));
}

Engine::Routine CanvasPlay::coShowTooltipSpeedUp(Engine::Handle<BattleTutorialTooltip> tooltip)
{
    co_await Engine::WaitSeconds(SpeedHintDelay);
    // Bubble and button are resolved after the delay, as either may have gone meanwhile, and the
    // bubble appears where the button stands by then. Its duration makes it hide itself.
    BattleTutorialTooltip* bubble = tooltip.Get();
    const Engine::Button* button = buttonSpeedUp.Get();
    if (bubble && button) bubble->Show(SpeedHintDuration, button->GetObject()->Position());
}

// Keeps the bubble and waits for the wave controller to say when to show it. The test on the
// listener id prevents a second subscription, and without a wave controller the feature stays
// unvisited.
void CanvasPlay::SkipTooltipArrived(BattleTutorialTooltip* tooltip)
{
    tooltipSkip = Engine::Handle<BattleTutorialTooltip>(tooltip);
    Battle::LevelPlayController* battle = Battle::LevelPlayController::Current();
    Battle::LevelWaveController* waves = battle ? battle->Waves() : nullptr;
    if (!waves || skipProgressListener) return;
    skipProgressListener = waves->OnSkipTimeProgress.Add([this](bool ready, float progress, Lane lanes)
                                                         { WaveController_OnSkipTimeProgress(ready, progress, lanes); });
}

void CanvasPlay::WaveController_OnSkipTimeProgress(bool skipReady, float, Lane)
{
    if (!skipReady) return;
    // Unsubscribing before anything else means later ready reports cannot start a second hint
    // routine.
    StopListening();
    if (!tooltipSkip) return;
    // Unlike the speed hint, this one counts as visited once skipping is ready, so a battle that
    // ends earlier does not use it up.
    Unlocks::SetUnlockVisited(Data::UnlockTargetType::Features, SkipTimeId, true);
    StartRoutine(coShowTooltipSkipTime(tooltipSkip));
}

// Shows the bubble, pauses the battle and holds both until a press anywhere.
Engine::Routine CanvasPlay::coShowTooltipSkipTime(Engine::Handle<BattleTutorialTooltip> tooltip)
{
    co_await Engine::WaitSeconds(SkipHintDelay);
    if (BattleTutorialTooltip* bubble = tooltip.Get()) bubble->Show();
    // A battle the pause menu holds is not the hint's to resume.
    pausedBySkipHint = Battle::LevelPlayController::PauseCurrentIfRunning();
    // The press is polled by frame rather than by battle time, which would not advance during the
    // pause.
    while (!Engine::PointerInput::PrimaryButtonDown())
        co_await Engine::NextFrame();
    if (BattleTutorialTooltip* bubble = tooltip.Get()) bubble->Hide(false);
    // If something else resumed the battle during the wait, the unpause handler has already
    // cleared the flag, and a pause made after that is left in place.
    Battle::LevelPlayController::ResumeOwnPause(pausedBySkipHint);
}

} // namespace Ravik::UI
