#pragma once
// The in-battle pause menu: it pauses the level while it is open and lets the
// player switch music and sound, move the battle-speed button to the other
// side, tune the card-targeting offset with a live preview, resume, or leave
// the level after a confirmation (not during the battle tutorial). It opens
// from the HUD's pause button and by itself when the application is sent to
// the background during a running battle.
//
// It opens only when its pause took effect: before the level has started, or
// with the level already paused, it stays closed (LevelPause logs why), so
// a later Resume never unpauses what it did not pause. Leaving a battle that
// runs alone clears it, unloads its scene and leaves a persistent black
// "DummyCamera" (one, reused on every leave) so the screen is not left
// undrawn. Settings changes are stored at once.
//
// Its parts are found below its object by the paths named here when it is
// created (missing parts are left out); the popup frame (UIPopup) on its own
// object uses its Canvas and CanvasGroup and fades in and out. Main thread
// only; everything runs on unscaled time.

#include <string>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/ui/PointerEvents.h"

namespace Engine
{
class Button;
class Canvas;
class CanvasGroup;
class RectTransform;
class Slider;
class TextLabel;
class Toggle;
} // namespace Engine

namespace Kelvo::UI
{
class UIPopup;
}

namespace Ravik::Battle
{
class LevelPlayController;
}

namespace Ravik::UI
{

class PopupPlayMenu : public Engine::Component
{
  public:
    static constexpr const char* EntriesPath = "Panel";
    static constexpr const char* MusicPath = "Panel/Music";
    static constexpr const char* MusicSwitchPath = "Panel/Music/Switch";
    static constexpr const char* SFXPath = "Panel/SFX";
    static constexpr const char* SFXSwitchPath = "Panel/SFX/Switch";
    static constexpr const char* VibrationPath = "Panel/Vibration";
    static constexpr const char* VibrationSwitchPath = "Panel/Vibration/Switch";
    static constexpr const char* SpeedButtonPath = "Panel/SpeedSide";
    static constexpr const char* SpeedKnobPath = "Panel/SpeedSide/Knob";
    static constexpr const char* TargetingLabelPath = "Panel/Targeting/Label";
    static constexpr const char* TargetingSliderPath = "Panel/Targeting/Slider";
    static constexpr const char* TargetingPreviewPath = "Panel/Targeting/Preview";
    static constexpr const char* ResumePath = "Panel/Resume";
    static constexpr const char* LeavePath = "Panel/Leave";
    static constexpr const char* ConfirmPath = "Confirm";
    static constexpr const char* ConfirmYesPath = "Confirm/Yes";
    static constexpr const char* ConfirmNoPath = "Confirm/No";
    static constexpr const char* DummyCameraName = "DummyCamera";
    static constexpr const char* PercentFormat = "{0}%";
    static constexpr const char* SpeedBattleUnlock = "SpeedBattle";
    static constexpr double SpeedKnobSeconds = 0.25;

    PopupPlayMenu() = default;
    PopupPlayMenu(const PopupPlayMenu& other);
    ~PopupPlayMenu() override;

    Engine::Handle<Battle::LevelPlayController> controller;
    Engine::Handle<Kelvo::UI::UIPopup> popup;
    Engine::Handle<Engine::RectTransform> vgroup;
    Engine::Handle<Engine::Toggle> toggleMusic;
    Engine::Handle<Engine::Object> toggleMusicUI;
    Engine::Handle<Engine::Toggle> toggleSFX;
    Engine::Handle<Engine::Object> toggleSFXUI;
    Engine::Handle<Engine::Toggle> toggleVabration;
    Engine::Handle<Engine::Object> toggleVibrationUI;
    Engine::Handle<Engine::Button> buttonLeave;
    Engine::Handle<Engine::Object> goSpeedButton;
    Engine::Handle<Engine::RectTransform> rectSpeedButtonSlide;
    Engine::Handle<Engine::TextLabel> labelTargetingPercent;
    Engine::Handle<Engine::Slider> sliderTargeting;
    Engine::Handle<Engine::Object> targetingPreview;
    Engine::Handle<Engine::Canvas> canvasConfirm;
    Engine::Handle<Engine::CanvasGroup> groupConfirm;
    float posXSpeedButton = 40;
    // The popup frame's fades, in real seconds.
    float fadeDuration = 0.25f;
    Engine::TweenHandle ftSpeedToggle;

    // Pauses the level and, when that took effect, opens the menu.
    void Show();
    void Resume();
    void OnMusicToggle(bool on);
    void OnSFXToggle(bool on);
    // There is no vibration setting: the switch does nothing.
    void OnVibrationToggle(bool on);
    void OnSpeedButtonToggle();
    void OnTargetingDown();
    void OnTargetingValueChanged(float value);
    void OnTargetingUp();
    void GoToMain();
    void LeaveConfirmYes();
    void LeaveConfirmNo();
    // Places the speed switch's knob for a side (tweened unless instant).
    void SetSpeedToggle(bool left, bool instant);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;

    KELVO_RECORD(PopupPlayMenu, KELVO_FIELD(posXSpeedButton), KELVO_FIELD(fadeDuration))

  private:
    void FindParts();
    void Bind();
    void SetConfirm(bool on);
    void SetEntriesShown(bool shown);
    void HidePopup(std::function<void()> done);
    void LeaveSolo();
    Battle::LevelPlayController* Controller();
    std::vector<std::function<void()>> unbind;
};

// On the targeting slider: hands its press and release to the pause menu above it.
class PopupPlayMenuSliderEvents : public Engine::Component, public Engine::IPressHandler, public Engine::IReleaseHandler
{
  public:
    PopupPlayMenuSliderEvents() = default;
    PopupPlayMenuSliderEvents(const PopupPlayMenuSliderEvents& other) : Component(other) {}

    void OnPress(Engine::PointerEventData& data) override;
    void OnRelease(Engine::PointerEventData& data) override;

    KELVO_RECORD(PopupPlayMenuSliderEvents)
};

} // namespace Ravik::UI
