#pragma once
// The player's mana in the battle HUD: the exact value as one bar, the whole
// points as a second bar that fills with an animation (on unscaled time, one
// fill at a time; a spend snaps it at once), a whole-number label, one marker
// per point of the maximum, a glow ("loop") while mana is full, and a preview
// of the cost of the card being aimed. It redraws only on the player base's
// reports and the brain's pick, unpick and cast; the markers are rebuilt only
// when the maximum changes. A maximum below one whole point shows empty bars
// and no markers.

#include <string>

#include "foundation/json/Record.h"
#include "foundation/ui/UIPool.h"
#include "foundation/ui/UIProgressBar.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/ui/RectTransform.h"
#include "battle/model/BattleMonster.h"

namespace Engine
{
class Animator;
class TextLabel;
} // namespace Engine

namespace Ravik::Battle
{

class CanvasPlayManaBar : public Engine::Component
{
  public:
    static constexpr const char* LoopParameter = "loop";
    // Default paths of the parts, below the bar's object.
    static constexpr const char* FloatBarPath = "Float";
    static constexpr const char* IntBarPath = "Int";
    static constexpr const char* LabelPath = "Label";
    static constexpr const char* GlowPath = "Glow";
    static constexpr const char* MarkersPath = "Markers";
    static constexpr const char* MaskPath = "Mask";
    static constexpr const char* CostPath = "Mask/Cost";

    CanvasPlayManaBar() = default;
    CanvasPlayManaBar(const CanvasPlayManaBar& other) : Component(other), curveFill(other.curveFill) {}

    Engine::Handle<Kelvo::UI::UIProgressBar> progressFloat;
    Engine::Handle<Kelvo::UI::UIProgressBar> progressInt;
    Engine::Handle<Engine::TextLabel> label;
    Engine::Handle<Engine::Animator> animatorFullBar;
    Engine::Handle<Engine::RectTransform> rectBars;
    Engine::Handle<Kelvo::UI::UIPool> poolBars;
    Engine::Handle<Engine::RectTransform> rtransMask;
    Engine::Handle<Engine::RectTransform> rtransManaCost;
    // Fill progress over seconds; its last key's time is the fill's length.
    Engine::Curve curveFill;

    void OnManaUpdate(float current, float max);
    bool Filling() const { return ftFill.IsRunning(); }
    float MaxBars() const { return maxBars; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlayManaBar, KELVO_FIELD(curveFill))

  private:
    void OnInitialized();
    void SetCostWidth(float width);
    void ForgetBrain();

    Engine::TweenHandle ftFill;
    float maxBars = 0;
    Engine::ListenerId initializedListener = 0;
    Engine::ListenerId manaListener = 0;
    // The brain whose skill events this bar follows.
    Engine::Handle<BattleCore::BattleMonster> brain;
    Engine::ListenerId pickListener = 0, unpickListener = 0, castListener = 0;
};

} // namespace Ravik::Battle
