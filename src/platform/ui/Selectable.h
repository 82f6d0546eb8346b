#pragma once
// The base of the canvas's interactive controls: an interactable flag (also off
// while a canvas group above is not interactable), a pressed state, and a colour
// transition of its target graphic between normal, pressed and disabled. Derived
// controls extend OnPress / OnRelease and add drag or click handling.

#include "platform/engine/Event.h"
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace Engine
{

class Selectable : public Component, public IPressHandler, public IReleaseHandler
{
  public:
    enum class SelectionState
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4,
    };
    struct ColorBlock
    {
        Color normalColor = Color::White();
        Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
        Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
        float colorMultiplier = 1.0f;
    };

    Selectable() = default;
    Selectable(const Selectable&) = default;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Interactable, active and enabled, and allowed by the canvas groups above.
    bool IsInteractable() const;
    // The pointer went down on the control and has not been released.
    bool IsPressed() const;
    SelectionState CurrentSelectionState() const;

    Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return colors; }
    void SetColors(const ColorBlock& value);

    void OnPress(PointerEventData& data) override;
    void OnRelease(PointerEventData& data) override;
    void OnDeactivate() override;
    void RemapReferences(const CloneMap& map) override;

  protected:
    void ApplyState();

  private:
    Handle<Graphic> targetGraphic;
    ColorBlock colors;
    bool interactable = true;
    bool pointerDown = false;
};

// A control that clicks when pressed and released over it without a drag.
class Button : public Selectable, public IClickHandler
{
  public:
    Button() = default;
    Button(const Button& other) : Selectable(other) {}

    Event<> onClick;
    // Raises onClick as a tap would (when interactable).
    void Click();
    void OnPointerClick(PointerEventData& data) override;
};

} // namespace Engine
