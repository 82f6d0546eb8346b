#pragma once
// The player's HP in the battle HUD: a bar, a splitter at the end of its fill
// (shown only while the bar is neither empty nor full), a label "current/max"
// with both rounded up, and a flash overlay pulsed on battle time. The damage
// markers fly to the splitter and pulse the bar at their hit; laser abilities
// aim at the fill's world box. It redraws only when the player base reports a
// change (subscribed while active); a maximum of 0 or less shows an empty bar.

#include <string>

#include "battle/flow/level/PlayerDamageController.h"
#include "foundation/json/Record.h"
#include "foundation/ui/UIProgressBar.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class CanvasGroup;
class Image;
class Object;
class TextLabel;
} // namespace Engine

namespace Ravik::Battle
{

class CanvasPlayHPBar : public Engine::Component, public IPlayerHPBar
{
  public:
    static constexpr const char* LabelFormat = "{0}/{1}";
    // Default paths of the parts, below the bar's object.
    static constexpr const char* BarPath = "Bar";
    static constexpr const char* FillPath = "Bar/Fill";
    static constexpr const char* SplitterPath = "Bar/Fill/Splitter";
    static constexpr const char* HighlightPath = "Highlight";
    static constexpr const char* LabelPath = "Label";

    CanvasPlayHPBar() = default;
    CanvasPlayHPBar(const CanvasPlayHPBar& other) : Component(other), IPlayerHPBar(other), curvePulse(other.curvePulse) {}

    Engine::Handle<Engine::RectTransform> rectFill;
    Engine::Handle<Kelvo::UI::UIProgressBar> progress;
    Engine::Handle<Engine::Object> splitter;
    Engine::Handle<Engine::CanvasGroup> groupHighlight;
    Engine::Handle<Engine::TextLabel> label;
    // The flash's alpha over its progress 0..1.
    Engine::Curve curvePulse;

    void OnHPUpdate(float current, float max);
    // The component-wise minimum and maximum of the fill's world corners.
    void GetBarWorldPositions(Engine::Vector3& min, Engine::Vector3& max) const;
    // Stops a running flash and runs one over `duration` battle seconds after `delay`.
    void Pulse(float duration, float delay) override;
    Engine::Vector3 DamageTargetWorldPosition() const override;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    KELVO_RECORD(CanvasPlayHPBar, KELVO_FIELD(curvePulse))

  private:
    Engine::TweenHandle ftHighlight;
    Engine::ListenerId hpListener = 0;
};

} // namespace Ravik::Battle
