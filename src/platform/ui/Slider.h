#pragma once
// A horizontal slider: a value between a minimum and a maximum (optionally
// whole numbers) that the pointer sets along the control's own rectangle, its
// left edge the minimum and its right edge the maximum: at the press and at
// every drag step (when interactable). A change of the value raises
// onValueChanged with the new value; SetValueWithoutNotify changes it quietly.
// Every value is clamped to the range (and rounded for whole numbers), and a
// set that changes nothing raises nothing.

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine
{

class Slider : public Selectable, public IDragStartHandler, public IDragStepHandler
{
  public:
    Slider() = default;
    Slider(const Slider& other)
        : Selectable(other), minValue(other.minValue), maxValue(other.maxValue),
          wholeNumbers(other.wholeNumbers), value(other.value)
    {
    }

    Event<float> onValueChanged;

    // A new range or rounding keeps the value inside it, raising
    // onValueChanged when that moves the value.
    float MinValue() const { return minValue; }
    void SetMinValue(float v);
    float MaxValue() const { return maxValue; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool v);

    float Value() const { return value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Where the value lies in the range, 0 to 1 (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPress(PointerEventData& data) override;
    void OnDragStart(PointerEventData& data) override;
    void OnDragStep(PointerEventData& data) override;

  private:
    void Set(float v, bool notify);
    void FollowPointer(const PointerEventData& data);

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
};

} // namespace Engine
