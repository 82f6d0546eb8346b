#pragma once
// The HUD's skip control: while the wave director's skip window is open, one
// skip button shows over the start of each lane the next wave uses, each with
// a fill running from empty to full across the window. A tap moves the gold
// label to that button and asks the HUD root to skip (CanvasPlay::SkipTime,
// which the battle's controller answers with LevelPlayController::SkipTime);
// a skip that pays gold comes back here as Claim: the label shows "+N" and,
// one frame later, coins fly from the gold icon into the HUD's skip chest.
//
// The buttons are placed once, at the first open window: each at its lane's
// start point projected by the battlefield camera and brought into this
// control through the HUD camera, plus `offset`; a failed conversion keeps
// that button where it is.
//
// Parts below its object, found when it is created: the gold label ("Gold":
// its rectangle and "act" animator, its text at "Gold/Label"), the gold icon
// ("Gold/Icon"), the chest ("Chest", a SkipChestController) and four buttons
// "Button_I" .. "Button_IV" in lane order, each with a "visible" animator, a
// Button, its centre ("Center") and its fill image ("Fill"). Missing parts
// are left out. Main thread only.

#include <array>
#include <cstdint>

#include "config/enums/Lane.h"
#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/math/Vector2.h"

namespace Engine
{
class Image;
class RectTransform;
class TextLabel;
} // namespace Engine

namespace Ravik::Battle
{

class SkipChestController;
class LevelWaveController;

class CanvasPlaySkipTimeToNextWave : public Engine::Component
{
  public:
    static constexpr size_t ButtonCount = 4;
    static constexpr const char* GoldPath = "Gold";
    static constexpr const char* GoldLabelPath = "Gold/Label";
    static constexpr const char* GoldIconPath = "Gold/Icon";
    static constexpr const char* ChestPath = "Chest";
    static constexpr std::array<const char*, ButtonCount> ButtonPaths = {"Button_I", "Button_II", "Button_III",
                                                                         "Button_IV"};
    static constexpr const char* ButtonCenterPath = "Center";
    static constexpr const char* ButtonFillPath = "Fill";
    static constexpr const char* GoldFormat = "+{0}";
    static constexpr const char* AnimActName = "act";
    static constexpr const char* AnimVisibleName = "visible";
    static inline const int32_t animAct = Engine::Animator::StringToHash(AnimActName);
    static inline const int32_t animVisible = Engine::Animator::StringToHash(AnimVisibleName);

    CanvasPlaySkipTimeToNextWave() = default;
    CanvasPlaySkipTimeToNextWave(const CanvasPlaySkipTimeToNextWave& other)
        : Component(other), offset(other.offset)
    {
    }

    Engine::Handle<Engine::Animator> animatorGold;
    Engine::Handle<SkipChestController> chestController;
    Engine::Handle<Engine::RectTransform> rtransGold;
    Engine::Handle<Engine::TextLabel> labelGold;
    Engine::Handle<Engine::RectTransform> rtransGoldIcon;
    std::array<Engine::Handle<Engine::Animator>, ButtonCount> animatorButtons;
    std::array<Engine::Handle<Engine::RectTransform>, ButtonCount> buttonsCenter;
    std::array<Engine::Handle<Engine::Image>, ButtonCount> imageProgresses;
    Engine::Vector2 offset;
    bool positioningDone = false;

    // The wave director's report of its skip window.
    void OnSkipTimeProgress(bool canSkip, float progress, Lane lanes);
    // The button of lane index (0 to 3) was pressed.
    void ClaimButtonTap(int32_t index);
    // One skip paid gold (above 0).
    void Claim(int32_t gold);
    // Places the buttons over the lanes' starts, once per battle.
    void RefreshPositioning();

    void OnCreate() override;
    // Subscribes to the wave director (once there is a level), again after each deactivation.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlaySkipTimeToNextWave, KELVO_FIELD(offset))

  private:
    Engine::Routine coSubscribe();
    Engine::Routine coCatch(int32_t gold);
    void Unsubscribe();
    std::array<Engine::Handle<Engine::RectTransform>, ButtonCount> buttons;
    std::array<Engine::ListenerId, ButtonCount> clickListeners{};
    Engine::Handle<LevelWaveController> subscribed;
    Engine::ListenerId progressListener = 0;
};

} // namespace Ravik::Battle
