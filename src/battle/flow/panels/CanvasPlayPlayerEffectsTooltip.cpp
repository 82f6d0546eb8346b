/*
 * Shows one model's description at a strip row, with the effect pointer as the single mark of
 * being shown. Show binds model and row and enables the canvas, Hide undoes this, and OnFrame
 * hides on a held pointer button. Recenter leaves the move to a routine at the end of the frame,
 * because rows may still be moving when it is called.
 */
#include "battle/flow/panels/CanvasPlayPlayerEffectsTooltip.h"

#include "battle/flow/panels/PanelParts.h"
#include "battle/flow/panels/RectPlacement.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::UI
{

void CanvasPlayPlayerEffectsTooltip::OnCreate()
{
    Engine::Object* own = GetObject();
    canvas = own->GetComponent<Engine::Canvas>();
    group = own->GetComponent<Engine::CanvasGroup>();
    label = PartAt<Engine::TextLabel>(own, LabelPath);
    if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
    if (Engine::CanvasGroup* g = group.Get()) g->SetInteractable(false);
}

const std::string& CanvasPlayPlayerEffectsTooltip::Text() const
{
    // Text returns a reference, so the empty text has to outlive the call.
    static const std::string none;
    const Engine::TextLabel* text = label.Get();
    return text ? text->Text() : none;
}

void CanvasPlayPlayerEffectsTooltip::Show(Engine::RectTransform* target, std::shared_ptr<UIPlayerEffect> shown)
{
    if (!target || !shown) return;
    // Removes the listener from the old model while its id is still known; descriptionListener is
    // overwritten below.
    if (Showing()) Hide();
    targetPosition = target;
    effect = std::move(shown);
    descriptionListener = effect->OnDescriptionChanged.Add([this](const std::string& text) {
        if (Engine::TextLabel* l = label.Get()) l->SetText(text);
    });
    // Place and text are set before the canvas is enabled, so the tooltip does not appear with
    // those of the previous row.
    MoveToTarget();
    if (Engine::TextLabel* l = label.Get()) l->SetText(effect->Description());
    if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(true);
    if (Engine::CanvasGroup* g = group.Get()) g->SetInteractable(true);
}

void CanvasPlayPlayerEffectsTooltip::Hide()
{
    if (!Showing()) return;
    effect->OnDescriptionChanged.Remove(descriptionListener);
    descriptionListener = 0;
    // Showing() turns false here, and the model is needed for removing the listener, so that comes
    // first.
    effect.reset();
    if (Engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
    if (Engine::CanvasGroup* g = group.Get()) g->SetInteractable(false);
}

void CanvasPlayPlayerEffectsTooltip::Recenter()
{
    if (!Showing() || RecenterPending() || !IsActiveAndEnabled()) return;
    _coRecenter = StartRoutine(coRecenter());
}

Engine::Routine CanvasPlayPlayerEffectsTooltip::coRecenter()
{
    co_await Engine::EndOfFrame();
    // The tooltip may have been hidden or given another row during the wait; targetPosition is
    // read now, so it goes to the row that is current at this point.
    if (Showing()) MoveToTarget();
    _coRecenter = {};
}

void CanvasPlayPlayerEffectsTooltip::MoveToTarget()
{
    Engine::RectTransform* own = Engine::RectTransform::Of(GetObject());
    const Engine::RectTransform* target = targetPosition.Get();
    if (own && target) PlaceOnPivotOf(*own, *target);
}

void CanvasPlayPlayerEffectsTooltip::OnFrame()
{
    if (Showing() && Engine::PointerInput::PrimaryButtonHeld()) Hide();
}

void CanvasPlayPlayerEffectsTooltip::OnDestroyed()
{
    // The model may outlive the HUD (its ability holds it).
    if (effect) effect->OnDescriptionChanged.Remove(descriptionListener);
    effect.reset();
}

} // namespace Ravik::UI
