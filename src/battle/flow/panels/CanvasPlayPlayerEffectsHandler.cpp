/*
 * Shows player effects as a strip of pooled icon rows, kept in two parallel lists of models and
 * rows. Callers go through the static Try calls, which reach the instance that OnCreate
 * registered; AddEffect then pulls a row, binds the model to it and lays the strip out, and
 * RemoveEffect gives the row back. Both finish by asking the shared tooltip to recenter, since the
 * rows may have moved.
 */
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"

#include <algorithm>

#include "battle/flow/panels/CanvasPlayPlayerEffectsItemUI.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsTooltip.h"
#include "battle/flow/panels/PanelParts.h"
#include "battle/flow/panels/TemplatePool.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "foundation/ui/UIPool.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::UI
{

bool CanvasPlayPlayerEffectsHandler::TryAddEffect(const std::shared_ptr<UIPlayerEffect>& effect)
{
    CanvasPlayPlayerEffectsHandler* strip = self();
    if (!strip || !effect) return false;
    strip->AddEffect(effect);
    // True also for a model already on the strip: AddEffect refuses it without reporting back.
    return true;
}

void CanvasPlayPlayerEffectsHandler::TryRemoveEffect(const std::shared_ptr<UIPlayerEffect>& effect)
{
    if (CanvasPlayPlayerEffectsHandler* strip = self(); strip && effect) strip->RemoveEffect(effect);
}

void CanvasPlayPlayerEffectsHandler::OnCreate()
{
    current = this;
    Engine::Object* own = GetObject();
    tooltip = PartAt<CanvasPlayPlayerEffectsTooltip>(own, tooltipPath);
    Engine::Object* rows = own->Find(rowsPath);
    if (!rows) rows = own;
    // Unused rows wait switched off; the template's copy is never handed out.
    pool = MakeTemplatePool(*own, rowTemplate, Engine::RectTransform::Of(rows), ParkName);
}

void CanvasPlayPlayerEffectsHandler::OnDestroyed()
{
    // A newer strip may have registered itself before this one goes, and its registration has to
    // survive.
    if (current.Get() == this) current.Reset();
}

void CanvasPlayPlayerEffectsHandler::AddEffect(const std::shared_ptr<UIPlayerEffect>& effect)
{
    if (!effect) return;
    // Compares pointers, not ids: two models with the same id can both be shown, and FindByID then
    // gives the one added first.
    if (std::find(activeEffects.begin(), activeEffects.end(), effect) != activeEffects.end())
    {
        Engine::Log::Error(AlreadyContainsText);
        return;
    }
    Kelvo::UI::UIPool* rows = pool.Get();
    Engine::RectTransform* row = rows ? rows->Pull() : nullptr;
    auto* item = row ? row->GetObject()->GetComponent<CanvasPlayPlayerEffectsItemUI>() : nullptr;
    if (item)
    {
        item->tooltip = tooltip;
        item->SetItem(effect);
    }
    // Runs without a row too: an empty handle then takes the place, so the two lists keep the same
    // length.
    activeEffects.push_back(effect);
    activeEffectUIItems.emplace_back(item);
    if (rows) LayOutRows(*rows, rowSpacing);
    if (CanvasPlayPlayerEffectsTooltip* tip = tooltip.Get()) tip->Recenter();
}

void CanvasPlayPlayerEffectsHandler::RemoveEffect(const std::shared_ptr<UIPlayerEffect>& effect)
{
    auto shown = std::find(activeEffects.begin(), activeEffects.end(), effect);
    if (!effect || shown == activeEffects.end())
    {
        Engine::Log::Error(NotContainedText);
        return;
    }
    // The index serves both lists, where the iterator fits activeEffects alone.
    const auto index = shown - activeEffects.begin();
    CanvasPlayPlayerEffectsItemUI* item = activeEffectUIItems[size_t(index)].Get();
    if (item) item->Clear();
    // Both lists shrink at the model's place, so entry k still goes with entry k.
    activeEffectUIItems.erase(activeEffectUIItems.begin() + index);
    // The argument may refer to an element of this very list, so it must not be read after the
    // erase.
    activeEffects.erase(shown);
    if (Kelvo::UI::UIPool* rows = pool.Get())
    {
        if (item) rows->Push(Engine::RectTransform::Of(item->GetObject()));
        LayOutRows(*rows, rowSpacing);
    }
    if (CanvasPlayPlayerEffectsTooltip* tip = tooltip.Get()) tip->Recenter();
}

std::shared_ptr<UIPlayerEffect> CanvasPlayPlayerEffectsHandler::FindByID(std::string_view id) const
{
    for (const auto& effect : activeEffects)
        if (effect->Id() == id) return effect;
    return nullptr;
}

} // namespace Ravik::UI
