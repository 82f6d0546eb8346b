#pragma once
// The root of the battle HUD canvas, one per battle scene. It divides the HUD
// into five bands fitted to the device's safe area (top notch, top panel, play
// area, bottom panel, bottom notch, from the top), owns the pause and speed
// buttons and the skip-to-next-wave trigger, shows the one-time hints of the
// speed and skip features, and holds what battle code reaches through
// LevelPlayController::Current()->canvasPlay: the HP bar, the skip control and
// the mana globe.
//
// Layout: a request (RefreshUILayout) runs one pass two frames later; one made
// while a pass is pending, or while the HUD is inactive, is dropped. The pass
// stacks the bands from the bottom of `areas` (each band anchored and pivoted
// at its bottom left) and publishes their shares to the area handlers.
//
// Speed: the button switches the battle clock's maximum time scale between the
// configuration's raised value and the default; the slow-time controller eases
// the running scale towards it. The button is there only while SpeedBattle is
// unlocked (always in a battle run without the level entry).
//
// Hints, each at most once per player (guarded by the visited flag of its
// feature's unlock, set when the hint is about to show, so a template that does
// not load marks nothing): the speed hint 1.5 s of battle time after the start,
// at the button, for 5 s; the skip hint 1 s after the first open skip window,
// pausing the battle until the next press of the primary pointer button. The
// hint resumes only a pause it made itself: a battle already paused (the pause
// menu is open) stays paused.
//
// Parts found below this object by the paths named here when the scene leaves
// them unset; a missing part is left out.

#include <string>

#include "assets/AssetRef.h"
#include "config/enums/Lane.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class AudioSource;
class Button;
class Canvas;
class Object;
class ParticleSystem;
} // namespace Engine

namespace Ravik::Battle
{
class BattleTutorialTooltip;
class CanvasPlayHPBar;
class CanvasPlaySkipTimeToNextWave;
class RectTransformRectInCanvas;
} // namespace Ravik::Battle

namespace Ravik::UI
{

class PopupPlayMenu;

class CanvasPlay : public Engine::Component
{
  public:
    // Default paths of the parts, below the HUD object.
    static constexpr const char* AreaTopNotchPath = "TopNotch";
    static constexpr const char* AreaTopPanelPath = "TopPanel";
    static constexpr const char* AreaPlayPath = "PlayArea";
    static constexpr const char* AreaBottomPanelPath = "BottomPanel";
    static constexpr const char* AreaBottomNotchPath = "BottomNotch";
    static constexpr const char* ButtonPausePath = "TopPanel/ButtonPause";
    static constexpr const char* ButtonSpeedUpPath = "TopPanel/ButtonSpeedUp";
    static constexpr const char* ImageSpeedUpPath = "TopPanel/ButtonSpeedUp/SpeedUp";
    static constexpr const char* ImageSpeedDownPath = "TopPanel/ButtonSpeedUp/SpeedDown";
    static constexpr const char* AudioSpeedUpPath = "TopPanel/ButtonSpeedUp/AudioSpeedUp";
    static constexpr const char* AudioSpeedDownPath = "TopPanel/ButtonSpeedUp/AudioSpeedDown";
    static constexpr const char* ParticlesSpeedUpPath = "TopPanel/ButtonSpeedUp/Particles";
    static constexpr const char* ManaGlobePath = "BottomPanel/ManaGlobe";
    static constexpr const char* HPBarPath = "TopPanel/HPBar";
    // Frames a layout request waits before its pass.
    static constexpr int LayoutDelayFrames = 2;
    // Battle seconds before the speed hint shows, and how long it stays.
    static constexpr float SpeedHintDelay = 1.5f;
    static constexpr float SpeedHintDuration = 5;
    // Battle seconds between the first open skip window and the skip hint.
    static constexpr float SkipHintDelay = 1;

    CanvasPlay() = default;
    // A copy takes the scene's values; its parts are its own object's.
    CanvasPlay(const CanvasPlay& other);
    ~CanvasPlay() override;

    // --- Scene data ---
    // The pause menu the pause button opens.
    Engine::Handle<PopupPlayMenu> playMenu;
    Engine::Handle<Engine::ParticleSystem> particlesSpeedUp;
    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::Button> buttonPause;
    Engine::Handle<Battle::CanvasPlayHPBar> hpBar;
    Engine::Handle<Battle::CanvasPlaySkipTimeToNextWave> skipTime;
    Engine::Handle<Engine::RectTransform> rtransManaGlobe;
    Engine::Handle<Engine::Button> buttonSpeedUp;
    Engine::Handle<Engine::RectTransform> rectbuttonSpeedUp;
    Engine::Handle<Engine::Object> imageSpeedUp;
    Engine::Handle<Engine::Object> imageSpeedDown;
    Engine::Handle<Engine::AudioSource> audioSpeedUp;
    Engine::Handle<Engine::AudioSource> audioSpeedDown;
    Engine::Handle<Battle::RectTransformRectInCanvas> rectInCanvas;
    // The whole HUD rectangle (this object's when unset) and its bands.
    Engine::Handle<Engine::RectTransform> areas;
    Engine::Handle<Engine::RectTransform> areaTopNotch;
    Engine::Handle<Engine::RectTransform> areaTopPanel;
    Engine::Handle<Engine::RectTransform> areaPlay;
    Engine::Handle<Engine::RectTransform> areaBottomPanel;
    Engine::Handle<Engine::RectTransform> areaBottomNotch;
    Kelvo::AssetSystem::TemplateObjectRef tooltipSpeedBattlePrefab;
    Kelvo::AssetSystem::TemplateObjectRef tooltipSkipTimePrefab;
    // Canvas units.
    float panelTopHeight = 110;
    float panelBottomHeight = 250;
    float panelBottomHeightWithSafeArea = 250;
    float posXButtonSpeedUp = 0;
    // Bound to the battle's LevelPlayController::SkipTime.
    Engine::Event<> onSkipTime;

    // --- Read by other parts of the battle ---
    Battle::CanvasPlayHPBar* HPBar() const;
    const Engine::Handle<Battle::CanvasPlaySkipTimeToNextWave>& SkipTimeItem() const { return skipTime; }
    Engine::RectTransform* RTransManaGlobe() const { return rtransManaGlobe.Get(); }
    Engine::RectTransform* AreaTopNotch() const { return areaTopNotch.Get(); }
    Engine::RectTransform* AreaTopPanel() const { return areaTopPanel.Get(); }
    Engine::RectTransform* AreaPlay() const { return areaPlay.Get(); }
    Engine::RectTransform* AreaBottomPanel() const { return areaBottomPanel.Get(); }
    Engine::RectTransform* AreaBottomNotch() const { return areaBottomNotch.Get(); }
    // The bottom panel's height: with the safe-area value when the screen has
    // a bottom inset.
    float finalPanelButtomHeight() const;
    bool SpeedUpOn() const { return speedUp; }
    bool LayoutPending() const { return coRefreshUI.IsRunning(); }
    // The skip hint's bubble once its template has arrived.
    Battle::BattleTutorialTooltip* TooltipSkip() const;

    // Bound to the pause button: opens the pause menu.
    void Pause();
    // Bound to the speed button.
    void SpeedUp();
    // Bound to the skip control's buttons: raises onSkipTime.
    void SkipTime();
    void RefreshUILayout();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlay, KELVO_FIELD(tooltipSpeedBattlePrefab), KELVO_FIELD(tooltipSkipTimePrefab),
                 KELVO_FIELD(panelTopHeight), KELVO_FIELD(panelBottomHeight),
                 KELVO_FIELD(panelBottomHeightWithSafeArea), KELVO_FIELD(posXButtonSpeedUp))

  private:
    Engine::Routine coRefreshUILayout();
    void _RefreshUILayout();
    void PlaceSpeedButton();
    void ShowSpeedFaces();
    // Loads a hint template and hands its bubble on; nothing when it fails.
    void LoadTooltip(Kelvo::AssetSystem::TemplateObjectRef& prefab,
                     void (CanvasPlay::*arrived)(Battle::BattleTutorialTooltip*));
    void SpeedTooltipArrived(Battle::BattleTutorialTooltip* tooltip);
    void SkipTooltipArrived(Battle::BattleTutorialTooltip* tooltip);
    Engine::Routine coShowTooltipSpeedUp(Engine::Handle<Battle::BattleTutorialTooltip> tooltip);
    Engine::Routine coShowTooltipSkipTime(Engine::Handle<Battle::BattleTutorialTooltip> tooltip);
    void WaveController_OnSkipTimeProgress(bool skipReady, float progress, Lane lanes);
    void LevelPlayController_OnUnpaused();
    void StopListening();

    Engine::RoutineHandle coRefreshUI;
    bool speedUp = false;
    Engine::Handle<Battle::BattleTutorialTooltip> tooltipSkip;
    // The skip hint paused the battle and nothing has resumed it since.
    bool pausedBySkipHint = false;
    Engine::ListenerId unpausedListener = 0;
    Engine::ListenerId skipProgressListener = 0;
    Engine::ListenerId speedClickListener = 0;
    Engine::ListenerId pauseClickListener = 0;
};

} // namespace Ravik::UI
