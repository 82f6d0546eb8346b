/*
 * Turns pointer positions into a value within a range. Press and drag events go through
 * FollowPointer to SetNormalizedValue, and each change of the value ends in Set, which limits,
 * rounds, compares and notifies. The range setters pass the current value through Set again to fit
 * the new limits.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace Engine
{

void Slider::SetMinValue(float v)
{
    minValue = v;
    Set(value, true);
}

void Slider::SetMaxValue(float v)
{
    maxValue = v;
    Set(value, true);
}

void Slider::SetWholeNumbers(bool v)
{
    wholeNumbers = v;
    Set(value, true);
}

void Slider::Set(float v, bool notify)
{
    // NaN would pass through the clamp and differ from every value, itself included.
    if (!std::isfinite(v)) return;
    // A range given upside down still has one inside.
    float next = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) next = std::round(next);
    // Compared after rounding, so dragging from 3.1 to 3.4 in whole numbers raises nothing.
    if (next == value) return;
    value = next;
    if (notify) onValueChanged.Raise(value);
}

float Slider::NormalizedValue() const
{
    if (maxValue == minValue) return 0;
    // Holds for a reversed range too: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v)
{
    SetValue(minValue + (maxValue - minValue) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::FollowPointer(const PointerEventData& data)
{
    const RectTransform* rect = RectTransform::Of(GetObject());
    if (!rect || !IsInteractable()) return;
    const Rect area = rect->Rect();
    if (area.width <= 0) return;
    SetNormalizedValue((rect->ScreenToLocal(data.position).x - area.x) / area.width);
}

void Slider::OnPress(PointerEventData& data)
{
    Selectable::OnPress(data);
    FollowPointer(data);
}

void Slider::OnDragStart(PointerEventData& data)
{
    FollowPointer(data);
}

void Slider::OnDragStep(PointerEventData& data)
{
    FollowPointer(data);
}

} // namespace Engine
