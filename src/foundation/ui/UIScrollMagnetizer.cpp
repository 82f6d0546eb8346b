/*
 * Watches a scroll view in the late frame step and, when its speed falls into a narrow band, takes
 * over and glides the content to an item boundary. Magnetize picks the target and stores both end
 * points in lpos and mpos; OnLateFrame then advances frac from 0 to 1 between them and updates
 * index on arrival. A drag suspends all of this until it ends. SetIndex is a separate path that
 * uses a tween and counts its input holds in movesHolding, so that completion or destruction can
 * return them.
 */
#include "foundation/ui/UIScrollMagnetizer.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui/ESS.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace Kelvo::UI
{

using namespace Engine;

// Drag, glide and hold state stay at their defaults. Copying movesHolding would make the clone
// release holds it never took.
UIScrollMagnetizer::UIScrollMagnetizer(const UIScrollMagnetizer& other)
    : Component(other), IDragStartHandler(other), IDragFinishHandler(other), scroll(other.scroll),
      direction(other.direction), itemsCount(other.itemsCount), itemSize(other.itemSize),
      paddingStart(other.paddingStart), paddingEnd(other.paddingEnd), spacing(other.spacing),
      magnetizeSpeed(other.magnetizeSpeed), magnetizeTime(other.magnetizeTime), index(other.index)
{
}

void UIScrollMagnetizer::RemapReferences(const CloneMap& map)
{
    scroll = map.Remap(scroll);
}

void UIScrollMagnetizer::OnCreate()
{
    if (!scroll) scroll = Handle<ScrollRect>(GetObject()->GetComponent<ScrollRect>());
}

RectTransform* UIScrollMagnetizer::ContentRect() const
{
    ScrollRect* s = scroll.Get();
    return s ? s->Content() : nullptr;
}

float UIScrollMagnetizer::Position() const
{
    RectTransform* c = ContentRect();
    if (!c) return 0.0f;
    return direction == Direction::Vertical ? c->AnchoredPosition().y : c->AnchoredPosition().x;
}

float UIScrollMagnetizer::PositionAbsolute() const
{
    return std::fabs(Position());
}

float UIScrollMagnetizer::Velocity() const
{
    ScrollRect* s = scroll.Get();
    if (!s) return 0.0f;
    return direction == Direction::Vertical ? s->Velocity().y : s->Velocity().x;
}

float UIScrollMagnetizer::VelocityAbsolute() const
{
    return std::fabs(Velocity());
}

float UIScrollMagnetizer::ViewportSize() const
{
    ScrollRect* s = scroll.Get();
    RectTransform* v = s ? s->Viewport() : nullptr;
    if (!v) return 0.0f;
    return direction == Direction::Vertical ? v->Height() : v->Width();
}

float UIScrollMagnetizer::ContentSize() const
{
    RectTransform* c = ContentRect();
    if (!c) return 0.0f;
    return direction == Direction::Vertical ? c->Height() : c->Width();
}

// Inverse of PositionForIndex up to rounding. With padding 20, size 100 and spacing 10, position
// 240 gives 220 / 110 = 2. The result is not clamped to the item range.
int32_t UIScrollMagnetizer::IndexForPosition() const
{
    float step = itemSize + spacing;
    if (step == 0.0f) return 0;
    return Math::RoundToInt((PositionAbsolute() - paddingStart) / step);
}

Vector2 UIScrollMagnetizer::PositionForIndex(int32_t i) const
{
    // Stops half a spacing before the item: with padding 20, size 100 and spacing 10, item 2 gives
    // 20 + 200 + 15 = 235. Item 0 goes to 0 so that the leading padding stays visible.
    float d =
        i == 0 ? 0.0f
               : paddingStart + itemSize * static_cast<float>(i) + (static_cast<float>(i) - 0.5f) * spacing;
    // Scrolling forward moves the content left on the horizontal axis but up on the vertical one,
    // hence the differing signs.
    return direction == Direction::Horizontal ? Vector2(-d, 0.0f) : Vector2(0.0f, d);
}

bool UIScrollMagnetizer::GetClosestClampedPosition(Vector2& pos) const
{
    if (itemsCount == 0) return false;
    float v = ViewportSize();
    float c = ContentSize();
    float p = Position();
    if (direction == Direction::Vertical)
    {
        // Refuses to snap while the content is pulled past an end. The one unit of slack accepts a
        // list resting at its end: content 1000 and viewport 400 at position 600 give 999 < 1000.
        if (!(p >= 0.0f && p + v - 1.0f < c)) return false;
    }
    else if (!(p < 0.0f && p - v + 1.0f > -c))
        return false;
    float step = itemSize + spacing;
    int32_t perView = step > 0.0f ? Math::FloorToInt(v / step) : 0;
    // The last allowed index still leaves a full view of items: a viewport of 400 with step 110
    // holds 3 whole items, so 10 items stop at index 7.
    int32_t i = Math::Clamp(IndexForPosition(), 0, std::max(0, itemsCount - perView));
    pos = PositionForIndex(i);
    return true;
}

void UIScrollMagnetizer::Magnetize()
{
    float a = VelocityAbsolute();
    RectTransform* c = ContentRect();
    // The lower bound leaves a list at rest alone; the upper one lets a fast scroll run on until a
    // later frame finds it slow enough.
    if (!c || !(a > 0.01f && a < magnetizeSpeed)) return;
    Vector2 target;
    if (!GetClosestClampedPosition(target)) return;
    mpos = target;
    lpos = c->AnchoredPosition();
    frac = 0.0f;
    // Within one unit of the target no glide starts and the scroll view keeps its own motion.
    if ((mpos - lpos).SqrMagnitude() > 1.0f)
    {
        if (ScrollRect* s = scroll.Get()) s->StopMovement();
        magnetizing = true;
    }
}

void UIScrollMagnetizer::OnLateFrame()
{
    if (dragging) return;
    if (!magnetizing)
    {
        Magnetize();
        return;
    }
    RectTransform* c = ContentRect();
    if (!c || magnetizeTime <= 0.0f)
        frac = 1.0f;
    else
        frac = Math::Clamp01(frac + static_cast<float>(Time::DeltaTime()) / magnetizeTime);
    // Interpolates from the stored start, not the current position, so the glide is linear: a 0.1
    // s frame with magnetizeTime 0.5 covers a fifth of the way.
    if (c) c->SetAnchoredPosition(lpos + (mpos - lpos) * frac);
    if (frac >= 1.0f)
    {
        magnetizing = false;
        index = IndexForPosition();
    }
}

void UIScrollMagnetizer::OnDragStart(PointerEventData&)
{
    dragging = true;
    magnetizing = false;
}

void UIScrollMagnetizer::OnDragFinish(PointerEventData&)
{
    dragging = false;
    // Covers a slow release at once; after a fast one, OnLateFrame keeps trying.
    Magnetize();
}

void UIScrollMagnetizer::SetIndex(int32_t requested, float duration, Callback callback)
{
    // Set before the move finishes and without clamping, so callers must pass an index that
    // exists.
    index = requested;
    Vector2 target = PositionForIndex(requested);
    RectTransform* c = ContentRect();
    if (duration <= 0.0f)
    {
        if (c) c->SetAnchoredPosition(target);
        if (callback) callback();
        return;
    }
    // This hold must be matched by one Enable, made either on completion or in OnDestroyed.
    ESS::Disable();
    ++movesHolding;
    if (ScrollRect* s = scroll.Get()) s->StopMovement();
    // Without content the tween still runs from target to target, so the hold is returned and the
    // callback comes after the usual duration.
    Vector2 from = c ? c->AnchoredPosition() : target;
    Handle<RectTransform> contentHandle(c);
    Handle<UIScrollMagnetizer> self(this);
    Tween::Value<Vector2>(from, target, duration,
                          [contentHandle](const Vector2& v)
                          {
                              if (RectTransform* r = contentHandle.Get()) r->SetAnchoredPosition(v);
                          })
        .SetLink(GetObject())
        .OnComplete(
            [self, callback]
            {
                // The handle shows whether the component still exists; if it does not, OnDestroyed
                // has already returned the hold. The callback runs in both cases.
                if (UIScrollMagnetizer* m = self.Get())
                {
                    --m->movesHolding;
                    ESS::Enable();
                }
                if (callback) callback();
            });
}

void UIScrollMagnetizer::OnDestroyed()
{
    // Overlapping SetIndex calls each take a hold, so two unfinished moves need two Enable calls
    // here.
    for (; movesHolding > 0; --movesHolding)
        ESS::Enable();
}

} // namespace Kelvo::UI
