/*
 * Turns the time elapsed since a press into a count of repeats due, and raises a click whenever a
 * frame finds that count has grown. A press stamps downTime and zeroes clickCycle; a release sets
 * downTime to -1, which OnFrame reads as not held. The selectable also sums drag distance, which
 * can veto both the repeats and the click on release. Both controls use CyclesSince, so equal
 * delays give equal timing.
 */
#include "foundation/ui/UIRepeatButton.h"

#include <algorithm>
#include <cmath>

#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Kelvo::UI
{

using namespace Engine;

namespace
{
// Repeated clicks due since the press; never negative.
int32_t CyclesSince(double downTime, float initialDelay, float delay)
{
    // A zero or negative delay turns repeating off and keeps the division below defined.
    if (delay <= 0.0f) return 0;
    // With delays 0.2 and 0.1, 0.55 s after the press gives (0.55 - 0.2) / 0.1 = 3.5, so three
    // repeats are due. During the initial delay the value is negative and the clamp returns 0.
    double n =
        (Time::TimeSinceStart() - downTime - static_cast<double>(initialDelay)) / static_cast<double>(delay);
    // A hair of tolerance so a frame landing exactly on a period counts it.
    return std::max(0, static_cast<int32_t>(std::trunc(n + 1e-6)));
}
} // namespace

// downTime and clickCycle keep their defaults, so a copy taken during a press does not start out
// held.
UIRepeatButton::UIRepeatButton(const UIRepeatButton& other)
    : Component(other), IPressHandler(other), IReleaseHandler(other), button(other.button),
      initialRepeatDelay(other.initialRepeatDelay), repeatDelay(other.repeatDelay)
{
}

void UIRepeatButton::RemapReferences(const CloneMap& map)
{
    button = map.Remap(button);
}

void UIRepeatButton::OnCreate()
{
    if (!button) button = Handle<Button>(GetObject()->GetComponent<Button>());
}

void UIRepeatButton::OnPress(PointerEventData&)
{
    downTime = Time::TimeSinceStart();
    clickCycle = 0;
}

void UIRepeatButton::OnRelease(PointerEventData&)
{
    downTime = -1.0;
    clickCycle = 0;
}

void UIRepeatButton::OnFrame()
{
    Button* b = button.Get();
    if (downTime < 0.0 || !b || !b->IsInteractable()) return;
    int32_t n = CyclesSince(downTime, initialRepeatDelay, repeatDelay);
    if (n > clickCycle)
    {
        // Storing n instead of adding 1 drops missed periods: a slow frame that goes from 1 to 4
        // raises one click.
        clickCycle = n;
        b->onClick.Raise();
    }
}

// onClick is left out as well as the press state, so listeners of the source do not carry over to
// the copy.
UIRepeatSelectable::UIRepeatSelectable(const UIRepeatSelectable& other)
    : Selectable(other), IDragPendingHandler(other), IDragStartHandler(other), IDragStepHandler(other),
      IDragFinishHandler(other), initialRepeatDelay(other.initialRepeatDelay), repeatDelay(other.repeatDelay)
{
}

float UIRepeatSelectable::minDrag()
{
    return PlatformInfo::Dpi() * 0.2f;
}

void UIRepeatSelectable::OnPress(PointerEventData& data)
{
    Selectable::OnPress(data);
    downTime = Time::TimeSinceStart();
    clickCycle = 0;
    dragPixels = 0.0f;
    eligibleForClick = true;
}

void UIRepeatSelectable::OnRelease(PointerEventData& data)
{
    Selectable::OnRelease(data);
    // Saved before the reset, because the check below needs the distance of the whole press.
    float dragged = dragPixels;
    downTime = -1.0;
    clickCycle = 0;
    dragPixels = 0.0f;
    eligibleForClick = dragged < minDrag();
    // A control that is not interactable does not click on release either.
    if (eligibleForClick && IsInteractable()) OnClick();
}

void UIRepeatSelectable::AddDrag(const PointerEventData& data)
{
    // This sums path length, not displacement: 10 pixels out and 10 back count as 20.
    dragPixels += data.delta.Magnitude();
    eligibleForClick = dragPixels < minDrag();
}

void UIRepeatSelectable::OnDragPending(PointerEventData& data)
{
    AddDrag(data);
    PointerEvents::PassDragPendingToParent(GetObject(), data);
}

void UIRepeatSelectable::OnDragStart(PointerEventData& data)
{
    AddDrag(data);
    PointerEvents::PassDragStartToParent(GetObject(), data);
}

void UIRepeatSelectable::OnDragStep(PointerEventData& data)
{
    AddDrag(data);
    PointerEvents::PassDragStepToParent(GetObject(), data);
}

void UIRepeatSelectable::OnDragFinish(PointerEventData& data)
{
    AddDrag(data);
    PointerEvents::PassDragFinishToParent(GetObject(), data);
}

void UIRepeatSelectable::OnClick()
{
    onClick.Raise();
}

void UIRepeatSelectable::OnFrame()
{
    if (downTime < 0.0 || !IsInteractable() || !eligibleForClick) return;
    int32_t n = CyclesSince(downTime, initialRepeatDelay, repeatDelay);
    if (n > clickCycle)
    {
        clickCycle = n;
        OnClick();
    }
}

} // namespace Kelvo::UI
