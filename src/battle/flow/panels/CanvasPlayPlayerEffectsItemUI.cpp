/*
 * Mirrors one effect model in a strip row for as long as the two are bound. SetItem subscribes to
 * the model's three events and then shows its current values; from there the callbacks keep fill,
 * count and pop up to date. Clear ends the binding when the row is given up or bound again. The
 * callbacks capture this row, so the subscriptions have to end before it does.
 */
#include "battle/flow/panels/CanvasPlayPlayerEffectsItemUI.h"

#include "battle/flow/panels/CanvasPlayPlayerEffectsTooltip.h"
#include "battle/flow/panels/PanelParts.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Ravik::UI
{

void CanvasPlayPlayerEffectsItemUI::OnCreate()
{
    Engine::Object* own = GetObject();
    imageIcon = PartAt<Engine::Image>(own, IconPath);
    imageProgress = PartAt<Engine::Image>(own, ProgressPath);
    labelCount = PartAt<Engine::TextLabel>(own, CountPath);
    if (auto* button = own->GetComponent<Engine::Button>()) button->onClick.Add([this] { ShowDescription(); });
}

std::string CanvasPlayPlayerEffectsItemUI::CountText(int32_t value)
{
    return value > 0 ? std::to_string(value) : std::string();
}

void CanvasPlayPlayerEffectsItemUI::SetItem(std::shared_ptr<UIPlayerEffect> bound)
{
    // The parameter holds its own reference, so clearing the old binding cannot free the new
    // model, even when both are the same.
    if (effect) Clear();
    effect = std::move(bound);
    if (!effect) return;
    progressListener = effect->OnProgressChanged.Add([this](float value) { OnProgressChanged(value); });
    countListener = effect->OnCountChanged.Add([this](int32_t value) { OnCountChanged(value); });
    popListener = effect->OnPopRequested.Add([this] { IconPop(); });
    if (Engine::Image* icon = imageIcon.Get()) icon->SetSprite(effect->Icon());
    // The events report later changes, so the values the model already has are put on the row
    // here.
    OnProgressChanged(effect->Progress());
    OnCountChanged(effect->Count());
}

void CanvasPlayPlayerEffectsItemUI::OnProgressChanged(float value)
{
    if (Engine::Image* fill = imageProgress.Get()) fill->SetFillAmount(value);
}

void CanvasPlayPlayerEffectsItemUI::OnCountChanged(int32_t value)
{
    if (Engine::TextLabel* label = labelCount.Get()) label->SetText(CountText(value));
}

void CanvasPlayPlayerEffectsItemUI::IconPop()
{
    ftIconPop.Kill();
    // The tween's value runs from 0 to the last key's time in as many seconds, so it serves as
    // curve time: with a last key at 0.4, the pop takes 0.4 seconds and ends on that key's scale.
    const float length = curveIconPop.EndTime();
    // The icon is looked up at each step: it may go before the row does.
    ftIconPop = Engine::Tween::To(0, length, length,
                                  [this](double t) {
                                      const float scale = curveIconPop.Evaluate(float(t));
                                      if (Engine::Image* icon = imageIcon.Get())
                                          icon->GetObject()->SetLocalScale(Engine::Vector3(scale, scale, scale));
                                  })
                    .SetLink(GetObject())
                    .OnComplete([this] { ftIconPop = {}; });
}

void CanvasPlayPlayerEffectsItemUI::ShowDescription()
{
    CanvasPlayPlayerEffectsTooltip* tip = tooltip.Get();
    if (!tip || !effect) return;
    if (tip->Effect() == effect)
        tip->Hide();
    else
        tip->Show(Engine::RectTransform::Of(GetObject()), effect);
}

void CanvasPlayPlayerEffectsItemUI::StopListening()
{
    // Without a model there is nothing to unsubscribe from, as when the row is destroyed after a
    // Clear.
    if (!effect) return;
    effect->OnProgressChanged.Remove(progressListener);
    effect->OnCountChanged.Remove(countListener);
    effect->OnPopRequested.Remove(popListener);
    progressListener = countListener = popListener = 0;
}

void CanvasPlayPlayerEffectsItemUI::Clear()
{
    // Has to come before effect is reset: both this comparison and StopListening need the model.
    if (CanvasPlayPlayerEffectsTooltip* tip = tooltip.Get(); tip && effect && tip->Effect() == effect) tip->Hide();
    StopListening();
    effect.reset();
    ftIconPop.Kill();
    ftIconPop = {};
}

void CanvasPlayPlayerEffectsItemUI::OnDestroyed()
{
    // The model may outlive the HUD (its ability holds it).
    StopListening();
    effect.reset();
}

} // namespace Ravik::UI
