#pragma once
// Buttons that click on release: on any release that is not the end of a drag
// (even when the pointer has left the control), provided the control is
// interactable. The GO form passes its own scene object with the click.

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace Kelvo::UI
{

class UISelectableButton : public Engine::Selectable
{
  public:
    UISelectableButton() = default;
    UISelectableButton(const UISelectableButton& other) : Selectable(other) {}

    Engine::Event<> onClick;
    bool IsButtonPressed() const { return IsPressed(); }

    void OnRelease(Engine::PointerEventData& data) override;
    virtual void OnClick();
};

class UISelectableButtonGO : public Engine::Selectable
{
  public:
    using OnClickEvent = Engine::Event<Engine::Object*>;

    UISelectableButtonGO() = default;
    UISelectableButtonGO(const UISelectableButtonGO& other) : Selectable(other) {}

    OnClickEvent onClick;

    void OnRelease(Engine::PointerEventData& data) override;
    virtual void OnClick(Engine::Object* sender);
};

} // namespace Kelvo::UI
