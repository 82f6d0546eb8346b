#pragma once
// The small treasure chest that shows the gold of wave skips being banked and
// paid out: during the battle, coins burst from the skip control's gold icon
// and fly into it (Catch); on the results popup, coins burst from it and fly
// into the gold row (Release). Pure presentation: it changes no amounts, and
// it shows at most maxItems coins whatever the amount. Every animation runs on
// unscaled time, so it plays while battle time is stopped.
//
// Its parts are found below its object when it is created: the canvas and the
// canvas group on the object itself, the scaled root ("Root") with the point
// caught coins fly to ("Root/Center"), the open and closed pictures
// ("Root/Open", "Root/Closed", canvas groups) and the coin animator ("Coins",
// the shell's reward-icon animator). Missing parts are left out. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"

namespace Engine
{
class Canvas;
class CanvasGroup;
class RectTransform;
struct Sprite;
} // namespace Engine

namespace Ravik::Battle
{

class SkipChestController : public Engine::Component
{
  public:
    static constexpr const char* RootPath = "Root";
    static constexpr const char* CenterPath = "Root/Center";
    static constexpr const char* OpenPath = "Root/Open";
    static constexpr const char* ClosedPath = "Root/Closed";
    static constexpr const char* CoinsPath = "Coins";
    // How long caught coins burst from their moving source, in real seconds.
    static constexpr double FollowSourceSeconds = 1.0;

    using Callback = std::function<void()>;

    SkipChestController() = default;
    SkipChestController(const SkipChestController& other);
    ~SkipChestController() override;

    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::CanvasGroup> group;
    Engine::Handle<Engine::RectTransform> rtransChestRoot;
    Engine::Handle<Engine::RectTransform> rtransCenter;
    Engine::Handle<Engine::CanvasGroup> groupChestOpen;
    Engine::Handle<Engine::CanvasGroup> groupChestClosed;
    Engine::Handle<Engine::Object> animator;
    int32_t maxItems = 8;
    std::shared_ptr<const Engine::Sprite> sprite;
    float durationShow = 0.25f;
    Engine::Curve curveAlphaShow = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve curveAlphaHide = Engine::Curve::Linear(0, 1, 1, 0);
    Engine::Curve curveScaleShow = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve curveScaleHide = Engine::Curve::Linear(0, 1, 1, 0);
    Engine::Curve curvePop = Engine::Curve::Constant(0, 0.2f, 1);
    // The running show/hide and pop tweens, if any.
    Engine::TweenHandle run;
    Engine::TweenHandle pop;

    // Coins fly from source into the chest; the callback once the chest has
    // started closing again. Count is capped at maxItems.
    void Catch(Engine::RectTransform* source, int32_t count, Callback callback);
    // Coins fly from the chest to target; the callback as for Catch.
    void Release(Engine::RectTransform* target, int32_t count, Callback callback);
    // Shows (open) or hides the chest; a running show or hide stops where it stands.
    void ToggleChestOpen(bool open, bool instant);
    // One pop of the chest, at each coin's arrival.
    void PopChest();

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(SkipChestController, KELVO_FIELD(maxItems), KELVO_FIELD(durationShow), KELVO_FIELD(curveAlphaShow),
                 KELVO_FIELD(curveAlphaHide), KELVO_FIELD(curveScaleShow), KELVO_FIELD(curveScaleHide),
                 KELVO_FIELD(curvePop))

  private:
    void Fly(Engine::Object* destination, int32_t count, Callback callback);
    Engine::Routine coFollow(Engine::Handle<Engine::RectTransform> source);
    void SetScale(float scale);
    Engine::RoutineHandle follow;
};

} // namespace Ravik::Battle
