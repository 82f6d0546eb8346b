/*
 * Turns a release that did not end a drag into a click, sent through the virtual OnClick so that a
 * subclass can step in before the listeners hear it.
 */
#include "foundation/ui/UISelectableButton.h"

namespace Kelvo::UI
{

void UISelectableButton::OnRelease(Engine::PointerEventData& data)
{
    Selectable::OnRelease(data);
    if (IsInteractable() && !data.dragging) OnClick();
}

void UISelectableButton::OnClick()
{
    onClick.Raise();
}

void UISelectableButtonGO::OnRelease(Engine::PointerEventData& data)
{
    Selectable::OnRelease(data);
    if (IsInteractable() && !data.dragging) OnClick(GetObject());
}

void UISelectableButtonGO::OnClick(Engine::Object* sender)
{
    onClick.Raise(sender);
}

} // namespace Kelvo::UI
