/*
 * Keeps a control's pressed flag and tints its target graphic to match its state. The state is not
 * stored but worked out on demand from the flags, the component's activity and the canvas groups.
 * ApplyState pushes the resulting colour, and the setters, OnPress and OnRelease call it after
 * their change.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Engine
{

void Selectable::SetInteractable(bool value)
{
    interactable = value;
    ApplyState();
}

bool Selectable::IsInteractable() const
{
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetObject());
}

bool Selectable::IsPressed() const
{
    return pointerDown && IsInteractable();
}

Selectable::SelectionState Selectable::CurrentSelectionState() const
{
    // Disabled is tested first and so wins over a held pointer. Highlighted and Selected are never
    // returned here.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown) return SelectionState::Pressed;
    return SelectionState::Normal;
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    targetGraphic = Handle<Graphic>(graphic);
    ApplyState();
}

void Selectable::SetColors(const ColorBlock& value)
{
    colors = value;
    ApplyState();
}

void Selectable::ApplyState()
{
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) return;
    Color tint = colors.normalColor;
    switch (CurrentSelectionState())
    {
    case SelectionState::Pressed:
        tint = colors.pressedColor;
        break;
    case SelectionState::Disabled:
        tint = colors.disabledColor;
        break;
    default:
        break;
    }
    // Overwrites the graphic's own colour, so a colour set elsewhere lasts only until the next
    // state change.
    graphic->SetColor(tint * colors.colorMultiplier);
}

void Selectable::OnPress(PointerEventData&)
{
    if (!IsInteractable()) return;
    pointerDown = true;
    ApplyState();
}

// Unlike OnPress, this does not ask for interactability: a control disabled while held must still
// drop its pressed flag.
void Selectable::OnRelease(PointerEventData&)
{
    pointerDown = false;
    ApplyState();
}

void Selectable::OnDeactivate()
{
    pointerDown = false;
}

void Selectable::RemapReferences(const CloneMap& map)
{
    targetGraphic = map.Remap(targetGraphic);
}

void Button::Click()
{
    if (IsInteractable()) onClick.Raise();
}

void Button::OnPointerClick(PointerEventData&)
{
    Click();
}

} // namespace Engine
