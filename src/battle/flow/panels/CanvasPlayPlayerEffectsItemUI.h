#pragma once
// One icon row of the player-effect panel, bound to one model from the
// panel's AddEffect to its RemoveEffect: the icon, the fill of the progress
// image, the count (a number above 0, else empty), and the pop of the icon
// along curveIconPop on battle time. The row's button (a Button on the row)
// opens or closes the model's description in the panel's tooltip.
//
// Its parts, by path below the row: IconPath (Image), ProgressPath (a filled
// Image), CountPath (TextLabel); a missing part is left out. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"

namespace Engine
{
class Image;
class TextLabel;
} // namespace Engine

namespace Ravik::UI
{

class UIPlayerEffect;
class CanvasPlayPlayerEffectsTooltip;

class CanvasPlayPlayerEffectsItemUI : public Engine::Component
{
  public:
    static constexpr const char* IconPath = "Icon";
    static constexpr const char* ProgressPath = "Progress";
    static constexpr const char* CountPath = "Count";

    CanvasPlayPlayerEffectsItemUI() = default;
    // A copy is a new row of the template: its curve; parts found anew, nothing bound.
    CanvasPlayPlayerEffectsItemUI(const CanvasPlayPlayerEffectsItemUI& other)
        : Component(other), curveIconPop(other.curveIconPop)
    {
    }

    Engine::Handle<Engine::Image> imageIcon;
    Engine::Handle<Engine::Image> imageProgress;
    Engine::Handle<Engine::TextLabel> labelCount;
    // The panel's tooltip, given by the panel when it takes the row.
    Engine::Handle<CanvasPlayPlayerEffectsTooltip> tooltip;
    // Icon scale over seconds; its last key's time is the pop's length.
    Engine::Curve curveIconPop;

    const std::shared_ptr<UIPlayerEffect>& Effect() const { return effect; }
    bool Popping() const { return ftIconPop.IsRunning(); }

    // The count label's text: the value above 0, else empty.
    static std::string CountText(int32_t value);

    // Binds the model (listening to its progress, count and pop) and shows it.
    void SetItem(std::shared_ptr<UIPlayerEffect> bound);
    // Closes the tooltip when it shows this row's model, stops listening,
    // forgets the model and stops a running pop.
    void Clear();
    // The row's button: closes this row's own description, else opens it here.
    void ShowDescription();
    // Restarts the pop from its beginning.
    void IconPop();

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlayPlayerEffectsItemUI, KELVO_FIELD(curveIconPop))

  private:
    void OnProgressChanged(float value);
    void OnCountChanged(int32_t value);
    void StopListening();

    std::shared_ptr<UIPlayerEffect> effect;
    Engine::TweenHandle ftIconPop;
    Engine::ListenerId progressListener = 0, countListener = 0, popListener = 0;
};

} // namespace Ravik::UI
