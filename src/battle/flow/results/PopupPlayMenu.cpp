/*
 * Runs the pause menu from its creation to the end of the battle it interrupts. OnCreate finds the
 * parts, wires their events to the handlers and hides the content; Show then pauses the level,
 * copies the stored settings into the widgets and opens the frame. Resume and LeaveConfirmYes both
 * close through HidePopup and do their real work in its callback. Parts, controller and frame are
 * kept as handles and tested on use, since callbacks can run after their objects are gone. The
 * listeners hold a raw pointer to the menu, so OnDestroyed has to take them off.
 */
#include "battle/flow/results/PopupPlayMenu.h"

#include <cmath>

#include "assets/Assets.h"
#include "battle/clock/TimeManager.h"
#include "battle/flow/cards/PartOf.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/results/PopupFrame.h"
#include "battle/flow/services/ShellServices.h"
#include "config/RootSettings.h"
#include "foundation/services/R.h"
#include "foundation/services/SettingsManager.h"
#include "foundation/ui/UIPopup.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "progress/Progress.h"

namespace Ravik::UI
{

using Battle::PartOf;
using Kelvo::UI::UIPopup;

// Copies the two tuned values alone. Part handles, listener removers and the tween belong to one
// instance, so a copy starts without them and gets its own in OnCreate.
PopupPlayMenu::PopupPlayMenu(const PopupPlayMenu& other)
    : Component(other), posXSpeedButton(other.posXSpeedButton), fadeDuration(other.fadeDuration)
{
}

PopupPlayMenu::~PopupPlayMenu() { ftSpeedToggle.Kill(); }

void PopupPlayMenu::FindParts()
{
    Engine::Object* own = GetObject();
    // A frame already on the object keeps its own transitions and duration; the fades passed here
    // apply just to a frame that is added now.
    popup = PopupFrame(*own, UIPopup::TransitionMode::Fade, UIPopup::TransitionMode::Fade, fadeDuration);
    vgroup = PartOf<Engine::RectTransform>(own, EntriesPath);
    toggleMusic = PartOf<Engine::Toggle>(own, MusicPath);
    toggleMusicUI = own->Find(MusicSwitchPath);
    toggleSFX = PartOf<Engine::Toggle>(own, SFXPath);
    toggleSFXUI = own->Find(SFXSwitchPath);
    toggleVabration = PartOf<Engine::Toggle>(own, VibrationPath);
    toggleVibrationUI = own->Find(VibrationSwitchPath);
    buttonLeave = PartOf<Engine::Button>(own, LeavePath);
    goSpeedButton = own->Find(SpeedButtonPath);
    rectSpeedButtonSlide = PartOf<Engine::RectTransform>(own, SpeedKnobPath);
    labelTargetingPercent = PartOf<Engine::TextLabel>(own, TargetingLabelPath);
    sliderTargeting = PartOf<Engine::Slider>(own, TargetingSliderPath);
    targetingPreview = own->Find(TargetingPreviewPath);
    canvasConfirm = PartOf<Engine::Canvas>(own, ConfirmPath);
    groupConfirm = PartOf<Engine::CanvasGroup>(own, ConfirmPath);
}

namespace
{

// Adds listener to a part's event and keeps how to take it off again (the
// part may be gone by then).
template <class Part, class Owner, class E, class F>
void Listen(std::vector<std::function<void()>>& unbind, Part* part, E Owner::*event, F listener)
{
    // A missing part gets no listener and no remover, so Bind can pass null for whatever the scene
    // lacks.
    if (!part) return;
    const Engine::ListenerId id = (part->*event).Add(std::move(listener));
    Engine::Handle<Part> held(part);
    unbind.push_back(
        [held, event, id]
        {
            if (Part* live = held.Get()) (live->*event).Remove(id);
        });
}

} // namespace

// Needs FindParts to have run, because it reads the handles set there. Each listener's remover
// goes into unbind.
void PopupPlayMenu::Bind()
{
    auto onToggle = [this](const Engine::Handle<Engine::Toggle>& toggle, void (PopupPlayMenu::*handler)(bool))
    {
        Listen(unbind, toggle.Get(), &Engine::Toggle::onValueChanged,
               [this, handler](bool on) { (this->*handler)(on); });
    };
    onToggle(toggleMusic, &PopupPlayMenu::OnMusicToggle);
    onToggle(toggleSFX, &PopupPlayMenu::OnSFXToggle);
    onToggle(toggleVabration, &PopupPlayMenu::OnVibrationToggle);
    auto onClick = [this](Engine::Button* button, void (PopupPlayMenu::*handler)())
    { Listen(unbind, button, &Engine::Button::onClick, [this, handler] { (this->*handler)(); }); };
    Engine::Object* own = GetObject();
    onClick(goSpeedButton ? goSpeedButton->GetComponent<Engine::Button>() : nullptr,
            &PopupPlayMenu::OnSpeedButtonToggle);
    // The resume and confirmation buttons are needed for wiring alone, so they are looked up here
    // and not kept in fields.
    onClick(PartOf<Engine::Button>(own, ResumePath).Get(), &PopupPlayMenu::Resume);
    onClick(buttonLeave.Get(), &PopupPlayMenu::GoToMain);
    onClick(PartOf<Engine::Button>(own, ConfirmYesPath).Get(), &PopupPlayMenu::LeaveConfirmYes);
    onClick(PartOf<Engine::Button>(own, ConfirmNoPath).Get(), &PopupPlayMenu::LeaveConfirmNo);
    Listen(unbind, sliderTargeting.Get(), &Engine::Slider::onValueChanged,
           [this](float v) { OnTargetingValueChanged(v); });
}

void PopupPlayMenu::OnCreate()
{
    // A template stays unwired: it gets no parts, no listeners and no popup frame.
    if (GetObject()->IsTemplate()) return;
    FindParts();
    Bind();
    SetConfirm(false);
    SetEntriesShown(false);
}

void PopupPlayMenu::SetEntriesShown(bool shown)
{
    // Closed, the entries' layout has nothing to place each frame.
    if (Engine::RectTransform* entries = vgroup.Get()) entries->GetObject()->SetActive(shown);
}

// A HUD that already has a menu keeps it, so a second menu does not take over the pause button.
void PopupPlayMenu::OnFirstFrame()
{
    // The HUD's pause button opens this menu.
    if (auto* hud = GetObject()->GetRuntime().FindComponentOfType<CanvasPlay>())
        if (!hud->playMenu) hud->playMenu = this;
}

void PopupPlayMenu::OnDestroyed()
{
    ftSpeedToggle.Kill();
    // Each remover takes off a listener that captured this menu; one left behind would call into a
    // destroyed object. Clearing the list afterwards keeps a remover from running twice.
    for (const auto& undo : unbind)
        undo();
    unbind.clear();
}

// Looks the controller up again whenever the handle is empty, so the menu can exist before the
// battle does. Returns null while there is no current controller, which callers must check.
Battle::LevelPlayController* PopupPlayMenu::Controller()
{
    if (!controller) controller = Battle::LevelPlayController::Current();
    return controller.Get();
}

void PopupPlayMenu::Show()
{
    Battle::LevelPlayController* battle = Controller();
    if (!battle) return;
    // The menu stands for a pause of its own: without one, Resume would
    // unpause what it did not pause.
    const bool wasPaused = battle->paused;
    // The earlier paused state is read first because afterwards the two cases look alike: paused
    // before the call means someone else owns the pause, not paused after it means the call was
    // refused. Both leave the menu closed.
    battle->LevelPause();
    if (wasPaused || !battle->paused) return;
    if (UIPopup* frame = popup.Get(); frame && !frame->Visible()) frame->Show(false);
    SetEntriesShown(true);

    ShellServices& shell = ShellServices::Instance();
    // Sets the toggle without raising its event, so that loading a stored value does not run the
    // handler that stores it. The switch graphic is therefore updated separately.
    auto setToggle = [&shell](const Engine::Handle<Engine::Toggle>& toggle, const Engine::Handle<Engine::Object>& ui,
                              bool on) {
        if (Engine::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
        if (Engine::Object* widget = ui.Get()) shell.ToggleItemUISwitch(*widget, on);
    };
    setToggle(toggleMusic, toggleMusicUI, SettingsManager::MusicOn());
    setToggle(toggleSFX, toggleSFXUI, SettingsManager::SFXOn());
    setToggle(toggleVabration, toggleVibrationUI, false);

    const bool speedUnlocked = Progress::Unlocks::IsUnlocked(Data::UnlockTargetType::Features, SpeedBattleUnlock);
    if (Engine::Object* speed = goSpeedButton.Get()) speed->SetActive(speedUnlocked);
    // The knob is placed only when its button is shown, and without a slide, since opening the
    // menu is not a change of side.
    if (speedUnlocked) SetSpeedToggle(SettingsManager::SpeedButtonLeftOrRight(), true);

    if (Engine::Slider* slider = sliderTargeting.Get())
    {
        const auto defaults = RootSettings::SettingsDefault();
        // The slider works in whole percent while the setting is a fraction: a stored 0.25 becomes
        // 25, and a targetingOffsetMax of 0.5 gives a maximum of 50. Without default settings the
        // maximum is 100.
        slider->SetMaxValue((defaults ? defaults->targetingOffsetMax : 1.0f) * 100.0f);
        slider->SetValueWithoutNotify(std::round(SettingsManager::SkillTargetOffsetY() * 100.0f));
        if (Engine::TextLabel* label = labelTargetingPercent.Get())
            label->SetText(Engine::Format(PercentFormat, slider->Value()));
    }

    SetConfirm(false);
    // With no PlayController the battle runs by itself and can always be left; otherwise the leave
    // button waits for the battle tutorial to be finished.
    const bool alone = Ravik::PlayController::self() == nullptr;
    if (Engine::Button* leave = buttonLeave.Get())
        leave->GetObject()->SetActive(alone || Progress::Tutorial::IsFinished(TutorialStep::BattleTutorial));
    // Comes last because showing or hiding the speed and leave buttons above changes what the
    // layout has to place.
    if (Engine::RectTransform* entries = vgroup.Get()) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(entries);
}

// The knob ends at -posXSpeedButton for left and at +posXSpeedButton for right. With the default
// 40, left slides from 40 to -40 and right from -40 to 40; instant skips to the end value. The y
// position is kept in both cases.
void PopupPlayMenu::SetSpeedToggle(bool left, bool instant)
{
    // Ends a slide still under way, so that two tweens never write the knob's position at once.
    ftSpeedToggle.Kill(true);
    Engine::RectTransform* knob = rectSpeedButtonSlide.Get();
    if (!knob) return;
    const float a = left ? posXSpeedButton : -posXSpeedButton;
    if (instant)
    {
        knob->SetAnchoredPosition({-a, knob->AnchoredPosition().y});
        return;
    }
    Engine::Handle<Engine::RectTransform> held(knob);
    ftSpeedToggle = Engine::Tween::To(a, -a, SpeedKnobSeconds,
                                      [held](double x) {
                                          if (Engine::RectTransform* k = held.Get())
                                              k->SetAnchoredPosition({static_cast<float>(x), k->AnchoredPosition().y});
                                      })
                        .SetEase(Engine::Ease::InOutSine)
                        .SetUnscaled(true)
                        .SetLink(GetObject());
}

void PopupPlayMenu::OnSpeedButtonToggle()
{
    // The new side is stored before the slide starts, so the setting does not depend on the
    // animation finishing.
    const bool left = !SettingsManager::SpeedButtonLeftOrRight();
    SettingsManager::SetSpeedButtonLeftOrRight(left);
    SetSpeedToggle(left, false);
}

void PopupPlayMenu::OnMusicToggle(bool on) { SettingsManager::SetMusicOn(on); }

void PopupPlayMenu::OnSFXToggle(bool on) { SettingsManager::SetSFXOn(on); }

void PopupPlayMenu::OnVibrationToggle(bool on) { (void)on; }

// Reached from PopupPlayMenuSliderEvents, which sits on the slider; the preview starts at the
// stored offset and then follows OnTargetingValueChanged until the release.
void PopupPlayMenu::OnTargetingDown()
{
    if (Engine::Object* preview = targetingPreview.Get())
        ShellServices::Instance().TargetingPreviewShow(*preview, SettingsManager::SkillTargetOffsetY());
}

// Stores the offset first and moves the preview by reading the setting back, so the preview shows
// what the setting holds. A slider value of 37.4 is stored as 0.37.
void PopupPlayMenu::OnTargetingValueChanged(float value)
{
    // value / 100 to 2 decimals.
    SettingsManager::SetSkillTargetOffsetY(std::round(value) / 100.0f);
    if (Engine::TextLabel* label = labelTargetingPercent.Get()) label->SetText(Engine::Format(PercentFormat, value));
    if (Engine::Object* preview = targetingPreview.Get())
        ShellServices::Instance().TargetingPreviewSetHeightTarget(*preview, SettingsManager::SkillTargetOffsetY());
}

void PopupPlayMenu::OnTargetingUp()
{
    if (Engine::Object* preview = targetingPreview.Get()) ShellServices::Instance().TargetingPreviewHide(*preview);
}

// Calls done once the frame is hidden, or before returning when there is no visible frame. The
// entries stay active until then so that they remain drawn during the fade. done also runs if the
// menu has been destroyed meanwhile, so callers check their own handle inside it.
void PopupPlayMenu::HidePopup(std::function<void()> done)
{
    Engine::Handle<PopupPlayMenu> self(this);
    auto hidden = [self, done = std::move(done)] {
        if (PopupPlayMenu* menu = self.Get()) menu->SetEntriesShown(false);
        if (done) done();
    };
    UIPopup* frame = popup.Get();
    if (!frame || !frame->Visible())
    {
        hidden();
        return;
    }
    frame->Hide(frame->modeOut == UIPopup::TransitionMode::None, UIPopup::TransitionMode::None, false, hidden);
}

// The level stays paused while the menu fades and is unpaused in the callback, so play does not go
// on behind a menu still on screen.
void PopupPlayMenu::Resume()
{
    Engine::Handle<PopupPlayMenu> self(this);
    HidePopup([self] {
        if (PopupPlayMenu* menu = self.Get())
            if (Battle::LevelPlayController* battle = menu->Controller()) battle->LevelUnpause();
    });
}

// Switches the canvas and its group together and leaves the object itself active.
void PopupPlayMenu::SetConfirm(bool on)
{
    if (Engine::Canvas* c = canvasConfirm.Get()) c->SetEnabled(on);
    if (Engine::CanvasGroup* g = groupConfirm.Get()) g->SetEnabled(on);
}

// Only asks for confirmation; the battle is left from LeaveConfirmYes.
void PopupPlayMenu::GoToMain() { SetConfirm(true); }

void PopupPlayMenu::LeaveConfirmNo() { SetConfirm(false); }

void PopupPlayMenu::LeaveConfirmYes()
{
    SetConfirm(false);
    Engine::Handle<PopupPlayMenu> self(this);
    HidePopup([self] {
        PopupPlayMenu* menu = self.Get();
        if (!menu) return;
        // Within a running quest the PlayController handles the exit and the level is cleared in
        // its callback. That callback looks the controller up afresh and captures nothing, so it
        // does not depend on this menu still existing.
        if (Ravik::PlayController* play = Ravik::PlayController::self())
            play->QuestQuit([] {
                if (Battle::LevelPlayController* battle = Battle::LevelPlayController::Current()) battle->LevelClear();
            });
        else
            menu->LeaveSolo();
    });
}

// The runtime is fetched before the unload is requested, because the steps after it no longer go
// through this menu's object. A refused unload is logged and the camera and clock are still set.
void PopupPlayMenu::LeaveSolo()
{
    if (Battle::LevelPlayController* battle = Battle::LevelPlayController::Current()) battle->LevelClear();
    Engine::Runtime& runtime = GetObject()->GetRuntime();
    if (Engine::Scene* scene = GetObject()->GetScene())
        if (!Kelvo::AssetSystem::Assets::UnloadSceneAsync(scene->Path()))
            Engine::Log::Error(Engine::Format(Ravik::PlayController::UnloadFailedText, scene->Path(),
                                              "the scene is not loaded"));
    // One camera for every leave: a second one would draw the same black twice.
    if (auto* camera = runtime.EnsureSingleton<Engine::Camera>(DummyCameraName))
    {
        camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Engine::Color(0, 0, 0, 1));
    }
    // The clock the menu paused would stay paused for the next battle.
    if (BattleCore::TimeManager::IsPaused()) BattleCore::TimeManager::Unpause();
    // Done whether or not the clock was paused, so a changed battle speed does not carry over.
    BattleCore::TimeManager::SetTimeScale(1);
}

// Acts on going to the background and not on coming back. It does nothing while any popup is
// visible or once the battle is completed; an already paused level is turned away by Show itself.
void PopupPlayMenu::OnAppPause(bool paused)
{
    if (!paused || R::IgnorePauseMenuOnBattleLooseFocus() || UIPopup::AnyVisible()) return;
    Battle::LevelPlayController* battle = Controller();
    if (!battle || battle->completed) return;
    Show();
}

// --- PopupPlayMenuSliderEvents ---

void PopupPlayMenuSliderEvents::OnPress(Engine::PointerEventData& data)
{
    (void)data;
    // The menu is searched for on each press, so this component keeps no state, and without a menu
    // above it the press is ignored.
    if (auto* menu = GetComponentInParent<PopupPlayMenu>(true)) menu->OnTargetingDown();
}

void PopupPlayMenuSliderEvents::OnRelease(Engine::PointerEventData& data)
{
    (void)data;
    if (auto* menu = GetComponentInParent<PopupPlayMenu>(true)) menu->OnTargetingUp();
}

} // namespace Ravik::UI
