/*
 * Shows one viewport-sized page at a time by placing the content at minus index times page width.
 * A drag ends in a glide, set up in OnDragFinish and advanced in OnLateFrame, which changes the
 * index only on arrival. SetIndex instead changes the index first and then jumps or tweens to it,
 * holding input during the tween. Both paths go through SetIndexValue, which filters the value and
 * raises onIndexChanged.
 */
#include "foundation/ui/UIScrollPager.h"

#include <cmath>
#include <cstdlib>

#include "foundation/ui/ESS.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/math/Math.h"
#include "platform/ui/ScrollRect.h"

namespace Kelvo::UI
{

using namespace Engine;

// The event listeners, glide state and movesHolding are not copied, so a clone starts idle and
// owes no input holds.
UIScrollPager::UIScrollPager(const UIScrollPager& other)
    : Component(other), IDragStartHandler(other), IDragFinishHandler(other), IResizeHandler(other),
      scroll(other.scroll), startIndex(other.startIndex), itemsCount(other.itemsCount),
      magnetizeSpeed(other.magnetizeSpeed), magnetizeTime(other.magnetizeTime), autoSize(other.autoSize),
      index(other.index)
{
}

void UIScrollPager::RemapReferences(const CloneMap& map)
{
    scroll = map.Remap(scroll);
}

void UIScrollPager::OnCreate()
{
    if (!scroll) scroll = Handle<ScrollRect>(GetObject()->GetComponent<ScrollRect>());
}

RectTransform* UIScrollPager::ContentRect() const
{
    ScrollRect* s = scroll.Get();
    return s ? s->Content() : nullptr;
}

// A page has the size of the viewport. Without one the size is zero, which callers that divide by
// the width check for.
Vector2 UIScrollPager::ItemSize() const
{
    ScrollRect* s = scroll.Get();
    RectTransform* viewport = s ? s->Viewport() : nullptr;
    return viewport ? viewport->Size() : Vector2::Zero();
}

int32_t UIScrollPager::IndexForPosition() const
{
    RectTransform* content = ContentRect();
    float w = ItemSize().x;
    if (!content || w == 0.0f) return 0;
    // Pages lie at negative x, so the sign is dropped after rounding: x -620 with width 300 gives
    // -2.07, then -2, then page 2.
    return std::abs(Math::RoundToInt(content->AnchoredPosition().x / w));
}

void UIScrollPager::SetIndexValue(int32_t value)
{
    // Out-of-range values and the current page are ignored without an event, so listeners hear
    // only real changes.
    if (value < 0 || value >= itemsCount || value == index) return;
    // Stored before the event so that a listener reading index sees the new page.
    index = value;
    onIndexChanged.Raise(value);
}

void UIScrollPager::RefreshLayout()
{
    if (!autoSize) return;
    RectTransform* content = ContentRect();
    if (!content) return;
    Vector2 size = ItemSize();
    Object* contentObject = content->GetObject();
    int children = contentObject->ChildCount();
    Log::Message(Format(LayoutMessage, GetObject()->Name(), ToText(size), children));
    // Makes room for all children side by side: three pages of width 300 need 900, with child 2
    // placed at 600. A child without a rectangle still takes up its slot.
    content->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x * static_cast<float>(children));
    for (int i = 0; i < children; ++i)
        if (RectTransform* child = RectTransform::Of(contentObject->Child(i)))
        {
            child->SetAnchoredPosition({static_cast<float>(i) * size.x, 0.0f});
            child->SetSize(size);
        }
}

void UIScrollPager::OnFirstFrame()
{
    if (!PlatformInfo::IsPlaying()) return;
    RefreshLayout();
    // If startIndex equals the current index no change event is raised, but the content is still
    // put in place.
    SetIndex(startIndex, 0.0f, {});
}

void UIScrollPager::SetIndex(int32_t requested, float duration, Callback callback)
{
    SetIndexValue(requested);
    RectTransform* content = ContentRect();
    // Uses index, not requested. If the request was rejected, the content returns to the current
    // page: with 3 items on page 1, asking for 5 targets page 1 again.
    Vector2 target(-static_cast<float>(index) * ItemSize().x, 0.0f);
    if (duration <= 0.0f)
    {
        if (content) content->SetAnchoredPosition(target);
        if (callback) callback();
        return;
    }
    ESS::Disable();
    // Counts the hold just taken so that OnDestroyed can return it if the tween never completes.
    ++movesHolding;
    if (ScrollRect* s = scroll.Get()) s->StopMovement();
    onIndexChangeStart.Raise(requested);
    Vector2 from = content ? content->AnchoredPosition() : target;
    // The tween outlives this call, so it keeps handles and looks the objects up again at each
    // use.
    Handle<RectTransform> contentHandle(content);
    Handle<UIScrollPager> self(this);
    Tween::Value<Vector2>(from, target, duration,
                          [contentHandle](const Vector2& v)
                          {
                              if (RectTransform* c = contentHandle.Get()) c->SetAnchoredPosition(v);
                          })
        .SetLink(GetObject())
        .OnComplete(
            [self, callback]
            {
                if (UIScrollPager* p = self.Get())
                {
                    // Count and hold go down together; otherwise OnDestroyed would release this
                    // hold a second time.
                    --p->movesHolding;
                    ESS::Enable();
                }
                if (callback) callback();
            });
}

bool UIScrollPager::GetClosestClampedPosition(Vector2& pos) const
{
    RectTransform* content = ContentRect();
    float w = ItemSize().x;
    if (!content || w == 0.0f) return false;
    float x = content->AnchoredPosition().x;
    // Only positions strictly inside the content snap. At exactly 0 the first page is already
    // aligned, so there is nothing to do.
    if (x < 0.0f && x > -content->Width())
    {
        // Rounds to the nearest page: x -420 with width 300 gives -1.4, then -1, so the target is
        // -300.
        pos = Vector2(w * static_cast<float>(Math::RoundToInt(x / w)), 0.0f);
        return true;
    }
    return false;
}

void UIScrollPager::OnDragStart(PointerEventData& data)
{
    // The finger takes over from a running glide, whose target page is then never reported as
    // reached.
    magnetizing = false;
    // Dragging right reveals the previous page and dragging left the next. This only announces the
    // attempt, and only if that neighbour exists; index stays as it is.
    if (data.delta.x > 0.0f && index > 0)
        onIndexChangeAttempt.Raise(index - 1);
    else if (data.delta.x < 0.0f && index < itemsCount - 1)
        onIndexChangeAttempt.Raise(index + 1);
}

void UIScrollPager::OnDragFinish(PointerEventData&)
{
    ScrollRect* s = scroll.Get();
    RectTransform* content = ContentRect();
    if (!s || !content) return;
    float v = s->Velocity().x;
    // A slow release settles on the nearest page, while a faster one below turns a page even if
    // the drag was short.
    if (std::fabs(v) < magnetizeSpeed)
    {
        Vector2 pos;
        if (!GetClosestClampedPosition(pos)) return;
        mpos = pos;
        lpos = content->AnchoredPosition();
        frac = 0.0f;
        s->StopMovement();
        magnetizing = true;
        return;
    }
    // A flick moves one page from index, however fast it was: from page 1 a velocity of -500 leads
    // to page 2.
    int32_t target = v > 0.0f ? index - 1 : index + 1;
    // The inner max keeps the upper bound from dropping to -1 when there are no items.
    target = Math::Clamp(target, 0, std::max(0, itemsCount - 1));
    lpos = content->AnchoredPosition();
    mpos = Vector2(-static_cast<float>(target) * ItemSize().x, 0.0f);
    frac = 0.0f;
    s->StopMovement();
    magnetizing = true;
    // A flick against the first or last page still glides back into place but announces no change.
    if (target != index) onIndexChangeStart.Raise(target);
}

void UIScrollPager::OnLateFrame()
{
    if (!magnetizing) return;
    RectTransform* content = ContentRect();
    if (!content || magnetizeTime <= 0.0f)
        frac = 1.0f;
    else
        frac = Math::Clamp01(frac + static_cast<float>(Time::DeltaTime()) / magnetizeTime);
    // Blends between the stored end points, so the last step, with frac at 1, lands on the page
    // position.
    if (content) content->SetAnchoredPosition(lpos + (mpos - lpos) * frac);
    if (frac >= 1.0f)
    {
        magnetizing = false;
        // The page is read back from where the content landed; settling on the page it came from
        // raises no event.
        SetIndexValue(IndexForPosition());
    }
}

void UIScrollPager::OnDestroyed()
{
    // Moves killed with the pager still give their holds back.
    for (; movesHolding > 0; --movesHolding)
        ESS::Enable();
}

} // namespace Kelvo::UI
