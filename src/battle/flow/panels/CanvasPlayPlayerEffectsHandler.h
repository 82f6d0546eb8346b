#pragma once
// The player-effect panel of the battle HUD: a strip of icons for the effects
// that work for or against the player, one row per shown UIPlayerEffect, in
// the order they were added, and one description tooltip. Abilities reach the
// strip of the loaded battle scene through self(), which is none outside a
// battle scene and in a battle scene without the panel: TryAddEffect and
// TryRemoveEffect are the calls that then show nothing, so an ability runs
// on without its icon.
//
// Scene data: `rowTemplate`, the row template (a Misc template carrying a
// CanvasPlayPlayerEffectsItemUI); `rowsPath`, the object below the panel
// whose children are the shown rows, placed left to right `rowSpacing`
// apart whenever one comes or goes; `tooltipPath`,
// the object below the panel holding the CanvasPlayPlayerEffectsTooltip.
// Unused rows are parked below a switched-off child made at creation.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Kelvo::UI
{
class UIPool;
}

namespace Ravik::UI
{

class UIPlayerEffect;
class CanvasPlayPlayerEffectsItemUI;
class CanvasPlayPlayerEffectsTooltip;

class CanvasPlayPlayerEffectsHandler : public Engine::Component
{
  public:
    static constexpr const char* AlreadyContainsText = "CanvasPlayPlayerEffectsHandler.AddEffect() already contains it!";
    static constexpr const char* NotContainedText = "CanvasPlayPlayerEffectsHandler.RemoveEffect() does not contain it!";
    static constexpr const char* ParkName = "RowsPool";

    CanvasPlayPlayerEffectsHandler() = default;
    // A copy takes the scene's values; its parts are made and found anew.
    CanvasPlayPlayerEffectsHandler(const CanvasPlayPlayerEffectsHandler& other)
        : Component(other), rowTemplate(other.rowTemplate), rowsPath(other.rowsPath), tooltipPath(other.tooltipPath),
          rowSpacing(other.rowSpacing)
    {
    }

    // The strip of the loaded battle scene; none outside one.
    static CanvasPlayPlayerEffectsHandler* self() { return current.Get(); }
    // AddEffect / RemoveEffect on self(), nothing without one; whether it was shown.
    static bool TryAddEffect(const std::shared_ptr<UIPlayerEffect>& effect);
    static void TryRemoveEffect(const std::shared_ptr<UIPlayerEffect>& effect);

    std::string rowTemplate;
    std::string rowsPath = "Rows";
    std::string tooltipPath = "Tooltip";
    float rowSpacing = 8;

    Engine::Handle<Kelvo::UI::UIPool> pool;
    Engine::Handle<CanvasPlayPlayerEffectsTooltip> tooltip;
    // Entry k of one belongs to entry k of the other.
    std::vector<std::shared_ptr<UIPlayerEffect>> activeEffects;
    std::vector<Engine::Handle<CanvasPlayPlayerEffectsItemUI>> activeEffectUIItems;

    // A new row for the model, after the rows shown. None is ignored; a model
    // already shown is refused (AlreadyContainsText) and nothing changes.
    void AddEffect(const std::shared_ptr<UIPlayerEffect>& effect);
    // The model's row back to the pool; a model not shown is refused
    // (NotContainedText) and nothing changes.
    void RemoveEffect(const std::shared_ptr<UIPlayerEffect>& effect);
    // The first shown model with that id (ordinal comparison), or none.
    std::shared_ptr<UIPlayerEffect> FindByID(std::string_view id) const;

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlayPlayerEffectsHandler, KELVO_FIELD(rowTemplate), KELVO_FIELD(rowsPath),
                 KELVO_FIELD(tooltipPath), KELVO_FIELD(rowSpacing))

  private:
    static inline Engine::Handle<CanvasPlayPlayerEffectsHandler> current;
};

} // namespace Ravik::UI
