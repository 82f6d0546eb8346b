#pragma once
// The one description tooltip of the player-effect panel: shows the
// description of one model next to that model's row, follows the model's
// description changes while it shows, closes in any frame in which the
// primary pointer button is held down, and moves back onto its row at the end
// of a frame in which the strip's rows moved (Recenter).
//
// Its parts: the Canvas and CanvasGroup on its own object (enabled and
// interactable exactly while it shows) and the TextLabel below it at
// LabelPath. Main thread only.

#include <memory>
#include <string>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace Engine
{
class Canvas;
class CanvasGroup;
class RectTransform;
class TextLabel;
} // namespace Engine

namespace Ravik::UI
{

class UIPlayerEffect;

class CanvasPlayPlayerEffectsTooltip : public Engine::Component
{
  public:
    static constexpr const char* LabelPath = "Label";

    CanvasPlayPlayerEffectsTooltip() = default;
    // A copy finds its parts anew and shows nothing.
    CanvasPlayPlayerEffectsTooltip(const CanvasPlayPlayerEffectsTooltip& other) : Component(other) {}

    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::CanvasGroup> group;
    Engine::Handle<Engine::TextLabel> label;
    // The row the tooltip belongs to while it shows.
    Engine::Handle<Engine::RectTransform> targetPosition;

    // The shown model; none while hidden.
    const std::shared_ptr<UIPlayerEffect>& Effect() const { return effect; }
    bool Showing() const { return effect != nullptr; }
    const std::string& Text() const;

    // Shows the model's description on that row (hiding what showed first).
    // A none model or row shows nothing.
    void Show(Engine::RectTransform* target, std::shared_ptr<UIPlayerEffect> shown);
    // Nothing while hidden.
    void Hide();
    // While showing, once per frame at the most: at the end of this frame,
    // after the strip's layout has placed the rows, back onto its row.
    void Recenter();
    bool RecenterPending() const { return _coRecenter.IsRunning(); }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlayPlayerEffectsTooltip)

  private:
    Engine::Routine coRecenter();
    void MoveToTarget();

    std::shared_ptr<UIPlayerEffect> effect;
    Engine::ListenerId descriptionListener = 0;
    Engine::RoutineHandle _coRecenter;
};

} // namespace Ravik::UI
