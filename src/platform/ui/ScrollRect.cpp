/*
 * Moves a content rectangle inside a viewport and pulls it back when it leaves a gap. The drag
 * handlers record where pointer and content started and place the content from that start at each
 * step; OnLateFrame does the springing back, the gliding and the measuring of drag speed. Both ask
 * CalculateOffset how far the content must shift to cover the view, and write through
 * SetContentPosition, which leaves a locked axis alone. Moving the content raises nothing by
 * itself: OnLateFrame compares its position with previousPosition and raises the event there.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{

// Copies the settings only. Speed, drag state, recorded positions and onValueChanged start at
// their defaults, so a copy made during a drag is not itself being dragged.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other), content(other.content), viewport(other.viewport), horizontal(other.horizontal),
      vertical(other.vertical), movementType(other.movementType), elasticity(other.elasticity),
      inertia(other.inertia), decelerationRate(other.decelerationRate)
{
}

void ScrollRect::RemapReferences(const CloneMap& map)
{
    content = map.Remap(content);
    viewport = map.Remap(viewport);
}

// Takes the new content's position as already reported, so that swapping content does not look
// like a move to the next OnLateFrame.
void ScrollRect::SetContent(RectTransform* value)
{
    content = Handle<RectTransform>(value);
    if (value) previousPosition = value->AnchoredPosition();
}

RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(GetObject());
}

void ScrollRect::SetViewport(RectTransform* value)
{
    viewport = Handle<RectTransform>(value);
}

void ScrollRect::OnActivate()
{
    if (RectTransform* c = content.Get()) previousPosition = c->AnchoredPosition();
}

Engine::Rect ScrollRect::ViewBounds() const
{
    RectTransform* v = Viewport();
    return v ? v->Rect() : Engine::Rect();
}

Engine::Rect ScrollRect::ContentBounds() const
{
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {};
    Engine::Rect r = c->Rect();
    Vector2 a = v->RootToLocal(c->LocalToRoot(r.Min()));
    Vector2 b = v->RootToLocal(c->LocalToRoot(r.Max()));
    // A negative scale can swap the two corners, so the minimum and maximum are sorted again.
    return Engine::Rect::MinMaxRect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x),
                                    std::fmax(a.y, b.y));
}

// Returns the shift that makes the content, once moved by delta, cover the view again. With a view
// of 0..100 and content of -50..150, a delta of 80 gives 30..230 and so an offset of -30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Engine::Rect view = ViewBounds();
    Engine::Rect bounds = ContentBounds();
    // The content is never smaller than the view along an axis for this purpose.
    auto axis = [](float vMin, float vMax, float cMin, float cMax, float d) -> float
    {
        float size = cMax - cMin;
        float viewSize = vMax - vMin;
        if (size < viewSize)
        {
            // Small content stays at the view's start (top for vertical content
            // is handled by the caller's pivot choice): pad it symmetrically.
            float extra = viewSize - size;
            // Content of 0..60 in a view of 0..100 counts as -20..80; with no delta the offset is
            // then 20, which centres the real content at 20..80.
            cMin -= extra * 0.5f;
            cMax += extra * 0.5f;
        }
        cMin += d;
        cMax += d;
        if (cMin > vMin) return vMin - cMin;
        if (cMax < vMax) return vMax - cMax;
        return 0.0f;
    };
    if (horizontal) offset.x = axis(view.XMin(), view.XMax(), bounds.XMin(), bounds.XMax(), delta.x);
    if (vertical) offset.y = axis(view.YMin(), view.YMax(), bounds.YMin(), bounds.YMax(), delta.y);
    return offset;
}

Vector2 ScrollRect::NormalizedPosition() const
{
    Engine::Rect view = ViewBounds();
    Engine::Rect bounds = ContentBounds();
    auto axis = [](float vMin, float vSize, float cMin, float cSize) -> float
    {
        // Content that fits has no scroll range, so this also keeps the division below from
        // dividing by zero.
        if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
        // A view of 0..100 over content of -50..150 gives 50 / 100 = 0.5. The result is not
        // clamped: content pulled to 30..230 gives -0.3.
        return (vMin - cMin) / (cSize - vSize);
    };
    return {axis(view.XMin(), view.width, bounds.XMin(), bounds.width),
            axis(view.YMin(), view.height, bounds.YMin(), bounds.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value)
{
    RectTransform* c = content.Get();
    if (!c) return;
    Engine::Rect view = ViewBounds();
    Engine::Rect bounds = ContentBounds();
    Vector2 pos = c->AnchoredPosition();
    if (horizontal && bounds.width > view.width)
        pos.x -= (view.XMin() - value.x * (bounds.width - view.width)) - bounds.XMin();
    if (vertical && bounds.height > view.height)
        pos.y -= (view.YMin() - value.y * (bounds.height - view.height)) - bounds.YMin();
    SetContentPosition(pos);
}

void ScrollRect::SetContentPosition(Vector2 position)
{
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 current = c->AnchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    c->SetAnchoredPosition(position);
}

void ScrollRect::OnDragPending(PointerEventData&)
{
    velocity = Vector2::Zero();
}

void ScrollRect::OnDragStart(PointerEventData& data)
{
    RectTransform* v = Viewport();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    pointerStartLocal = v->ScreenToLocal(data.position);
    contentStartPosition = c->AnchoredPosition();
    dragging = true;
}

// Turns a pull past the edge into a smaller one that approaches viewSize but never reaches it.
// With a view of 100, a pull of 30 shows as about 14 and a pull of 100 as about 35. The sign is
// kept.
static float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           Math::Sign(overStretching);
}

void ScrollRect::OnDragStep(PointerEventData& data)
{
    RectTransform* v = Viewport();
    RectTransform* c = content.Get();
    if (!dragging || !v || !c) return;
    Vector2 local = v->ScreenToLocal(data.position);
    // Works from the start of the drag rather than the last step, so clamping or damping in one
    // step does not add up over the next ones.
    Vector2 position = contentStartPosition + (local - pointerStartLocal);
    // The bounds are measured where the content is now, so the delta is taken from its current
    // position, not from the drag's start.
    Vector2 offset = CalculateOffset(position - c->AnchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic)
    {
        Engine::Rect view = ViewBounds();
        // Adding the offset put the content exactly at the edge; this lets it out again by the
        // damped share of the pull.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnDragFinish(PointerEventData&)
{
    dragging = false;
}

void ScrollRect::OnLateFrame()
{
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = static_cast<float>(Time::UnscaledDeltaTime());
    Vector2 offset = CalculateOffset(Vector2::Zero());
    // A held content is left to the drag steps, and one at rest within its bounds costs no further
    // work.
    if (!dragging && dt > 0.0f && (!(offset == Vector2::Zero()) || !(velocity == Vector2::Zero())))
    {
        Vector2 position = c->AnchoredPosition();
        float* pos[2] = {&position.x, &position.y};
        float* vel[2] = {&velocity.x, &velocity.y};
        float off[2] = {offset.x, offset.y};
        for (int axis = 0; axis < 2; ++axis)
        {
            // The axes are handled separately: one can spring back while the other still glides.
            if (movementType == MovementType::Elastic && off[axis] != 0.0f)
            {
                float speed = *vel[axis];
                *pos[axis] = Math::SmoothDamp(*pos[axis], *pos[axis] + off[axis], speed, elasticity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                *vel[axis] = speed;
            }
            else if (inertia)
            {
                *vel[axis] *= std::pow(decelerationRate, dt);
                // Decay alone would never reach zero. A rate of 0.135 leaves 135 of a speed of
                // 1000 after one second, however the second is split into frames; below 1 the
                // glide ends.
                if (std::fabs(*vel[axis]) < 1.0f) *vel[axis] = 0.0f;
                *pos[axis] += *vel[axis] * dt;
            }
            else
                *vel[axis] = 0.0f;
        }
        // The content has not been moved yet, so the planned step goes in as the delta and is cut
        // back before it is applied.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->AnchoredPosition());
        SetContentPosition(position);
    }
    if (dragging && inertia && dt > 0.0f)
    {
        // Must run before previousPosition is updated below. The blend smooths uneven pointer
        // steps: at a dt of 0.02 the new speed counts for a fifth. The result is what the glide
        // starts with after release.
        Vector2 newVelocity = (c->AnchoredPosition() - previousPosition) / dt;
        velocity = Vector2::Lerp(velocity, newVelocity, dt * 10.0f);
    }
    if (!(c->AnchoredPosition() == previousPosition))
    {
        // Stored before raising, so a move made by a listener is still noticed at the next late
        // frame.
        previousPosition = c->AnchoredPosition();
        onValueChanged.Raise(NormalizedPosition());
    }
}

} // namespace Engine
