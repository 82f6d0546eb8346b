/*
 * Computes UI rectangles from anchors, pivot, anchored position and size delta, and converts
 * points between a rectangle, its topmost rectangle, the screen and the world. Sizes and positions
 * are not cached: each query climbs the parent chain, so a changed parent shows at once. The last
 * size seen is stored only to detect changes. Setters that can alter a size end in ResizeCheck,
 * which walks down the subtree and calls the resize handlers. Screen conversions pass through root
 * space, whose origin is the topmost rectangle's pivot.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace Engine
{

RectTransform* RectTransform::Of(const Object* object)
{
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

RectTransform* RectTransform::Create(std::string name, Object* parent)
{
    Object* object = Engine::CreateObject(std::move(name), parent);
    return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Create(std::string name, RectTransform* parent)
{
    return Create(std::move(name), parent ? parent->GetObject() : nullptr);
}

void RectTransform::OnCreate()
{
    // Records the starting size without telling anyone, so that the first later change has
    // something to be compared with.
    lastSize = Size();
    sizeKnown = true;
}

void RectTransform::SetAnchorMin(Vector2 v)
{
    anchorMin = v;
    NotifyResizes();
}

void RectTransform::SetAnchorMax(Vector2 v)
{
    anchorMax = v;
    NotifyResizes();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    // Bars re-anchor their fills on every refresh: an unchanged placement can
    // change no size, so the subtree walk is skipped.
    if (min == anchorMin && max == anchorMax) return;
    anchorMin = min;
    anchorMax = max;
    NotifyResizes();
}

// The size does not depend on the pivot or the anchored position, so neither setter starts a
// resize check.
void RectTransform::SetPivot(Vector2 v)
{
    pivot = v;
}

void RectTransform::SetAnchoredPosition(Vector2 v)
{
    anchoredPosition = v;
}

void RectTransform::SetSizeDelta(Vector2 v)
{
    sizeDelta = v;
    NotifyResizes();
}

// With anchored position 10, size delta 100 and pivot 0.5 along an axis, the lower offset is 10 -
// 50 = -40 and the upper one 10 + 50 = 60.
Vector2 RectTransform::OffsetMin() const
{
    return anchoredPosition - Vector2::Scale(sizeDelta, pivot);
}

Vector2 RectTransform::OffsetMax() const
{
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::One() - pivot);
}

// Moves the lower-left corner and leaves OffsetMax where it was. From offsets -40 and 60 with
// pivot 0.5, setting -20 gives d = 20: size delta falls from 100 to 80 and the position rises from
// 10 to 20, so the upper offset is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(Vector2 v)
{
    Vector2 d = v - OffsetMin();
    sizeDelta -= d;
    anchoredPosition += Vector2::Scale(d, Vector2::One() - pivot);
    NotifyResizes();
}

void RectTransform::SetOffsetMax(Vector2 v)
{
    Vector2 d = v - OffsetMax();
    sizeDelta += d;
    // The position moves by the pivot's share of the growth, which keeps OffsetMin in place.
    anchoredPosition += Vector2::Scale(d, pivot);
    NotifyResizes();
}

// Looks at the direct parent only. A parent object without a rectangle transform ends the chain,
// and the rectangle below it counts as a root.
RectTransform* RectTransform::ParentRect() const
{
    Object* parent = GetObject()->Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// Zero for a root, which makes its anchors irrelevant: its size is its size delta.
Vector2 RectTransform::ParentSize() const
{
    RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vector2::Zero();
}

// Under a parent 200 wide, anchors 0 and 1 with size delta -50 give 200 * 1 - 50 = 150; anchors
// that coincide give the size delta itself.
Vector2 RectTransform::Size() const
{
    return Vector2::Scale(ParentSize(), anchorMax - anchorMin) + sizeDelta;
}

Engine::Rect RectTransform::Rect() const
{
    Vector2 size = Size();
    // The lower-left corner lies at minus pivot times size: a 100 by 40 rectangle with pivot (0.5,
    // 0) spans x -50 to 50 and y 0 to 40.
    return Engine::Rect(-Vector2::Scale(pivot, size), size);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size)
{
    Vector2 parentSize = ParentSize();
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
    NotifyResizes();
}

void RectTransform::SetSize(Vector2 size)
{
    const Vector2 parentSize = ParentSize();
    const Vector2 delta = size - Vector2::Scale(parentSize, anchorMax - anchorMin);
    if (delta == sizeDelta) return;
    sizeDelta = delta;
    // The parent's size is already known here, so the check starts directly and saves the second
    // climb that NotifyResizes would make.
    ResizeCheck(parentSize);
}

// The anchored position counts from the point that lies at the pivot's fraction between the two
// anchors. In a parent spanning -100 to 100, anchors 0.25 and 0.75 lie at -50 and 50; with pivot 0
// and anchored position 10 the result is -40.
Vector2 RectTransform::PivotInParent() const
{
    RectTransform* parent = ParentRect();
    if (!parent) return anchoredPosition;
    Engine::Rect p = parent->Rect();
    Vector2 refMin = p.Min() + Vector2::Scale(p.Size(), anchorMin);
    Vector2 refMax = p.Min() + Vector2::Scale(p.Size(), anchorMax);
    return refMin + Vector2::Scale(refMax - refMin, pivot) + anchoredPosition;
}

static Vector2 ScaleXY(const Object* object)
{
    Vector3 s = object->LocalScale();
    return {s.x, s.y};
}

Vector2 RectTransform::LocalToRoot(Vector2 local) const
{
    Vector2 p = local;
    for (const RectTransform* r = this; r; r = r->ParentRect())
    {
        if (!r->ParentRect()) break; // the root's own space is root space
        // Scale comes before the offset, because a rectangle is scaled around its own pivot.
        // RootToLocal must undo the two in the opposite order.
        p = r->PivotInParent() + Vector2::Scale(ScaleXY(r->GetObject()), p);
    }
    return p;
}

Vector2 RectTransform::RootToLocal(Vector2 root) const
{
    RectTransform* parent = ParentRect();
    if (!parent) return root;
    // The recursion reaches the root first; each level then undoes its own offset and scale on the
    // way back down.
    Vector2 inParent = parent->RootToLocal(root);
    Vector2 s = ScaleXY(GetObject());
    Vector2 d = inParent - PivotInParent();
    // An axis scaled to zero cannot be inverted, so its points are all mapped to the pivot, 0.
    return {s.x != 0.0f ? d.x / s.x : 0.0f, s.y != 0.0f ? d.y / s.y : 0.0f};
}

namespace
{
const RectTransform* TopRect(const RectTransform* r)
{
    while (RectTransform* p = r->ParentRect())
        r = p;
    return r;
}

float RootScale(const RectTransform* top)
{
    Canvas* canvas = top->GetObject()->GetComponent<Canvas>();
    float f = canvas ? canvas->ScaleFactor() : 1.0f;
    // A factor of zero or less is replaced by 1, as ScreenToLocal divides by it.
    return f > 0.0f ? f : 1.0f;
}
} // namespace

Vector2 RectTransform::LocalToScreen(Vector2 local) const
{
    const RectTransform* top = TopRect(this);
    Vector2 root = LocalToRoot(local);
    Vector2 size = top->Size();
    // Adding size times pivot moves the origin from the top rectangle's pivot to its lower-left
    // corner. For an 800 by 600 root with pivot 0.5 and scale factor 2, root point (0, 0) becomes
    // (400, 300) and then pixel (800, 600).
    return (root + Vector2::Scale(size, top->pivot)) * RootScale(top);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const
{
    const RectTransform* top = TopRect(this);
    Vector2 root = screen / RootScale(top) - Vector2::Scale(top->Size(), top->pivot);
    return RootToLocal(root);
}

namespace
{
Canvas* RootCanvasOf(const RectTransform* rect)
{
    Canvas* canvas = rect->GetObject()->GetComponentInParent<Canvas>(true);
    return canvas ? canvas->RootCanvas() : nullptr;
}
} // namespace

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const
{
    const Engine::Rect r = Rect();
    const Vector2 local[4] = {{r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    const Canvas* canvas = RootCanvasOf(this);
    // A camera is only ever taken from a canvas, so the loop may use the canvas whenever the
    // camera is not null.
    const Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 screen = LocalToScreen(local[i]);
        corners[i] = camera ? camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, canvas->PlaneDistance()))
                            : Vector3(screen.x, screen.y, 0.0f);
    }
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const
{
    if (!camera)
    {
        local = ScreenToLocal(screen);
        return true;
    }
    const Canvas* canvas = RootCanvasOf(this);
    const float distance = canvas ? canvas->PlaneDistance() : 0.0f;
    // The canvas plane faces the camera at `distance` along its forward.
    const Ray ray = camera->ScreenPointToRay(screen);
    const Vector3 forward = camera->GetObject()->Rotation() * Vector3(0.0f, 0.0f, 1.0f);
    const Vector3 planePoint = camera->GetObject()->Position() + forward * distance;
    const float facing = Vector3::Dot(ray.direction, forward);
    // A ray parallel to the plane or pointing away from it has no usable crossing, and the
    // division below needs a facing clearly above zero.
    if (facing <= 1e-6f) return false;
    // Distance along the ray to the plane: with the plane 10 ahead of the ray's origin and a
    // facing of 0.8 it is 10 / 0.8 = 12.5. A negative result means the plane lies behind the
    // origin.
    const float along = Vector3::Dot(planePoint - ray.origin, forward) / facing;
    if (along < 0.0f) return false;
    // The crossing point is projected back to pixels so that the rest of the conversion is the
    // same as without a camera.
    const Vector3 onScreen = camera->WorldToScreenPoint(ray.GetPoint(along));
    local = ScreenToLocal(Vector2(onScreen.x, onScreen.y));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const
{
    return Rect().Contains(ScreenToLocal(screen), true);
}

// The parent's size is handed down the walk: each rectangle's size is then one
// step instead of a climb up its whole parent chain.
void RectTransform::ResizeCheck(Vector2 parentSize)
{
    Vector2 size = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
    // The first check of a rectangle whose size was never recorded only records it and calls no
    // handler.
    const bool changed = sizeKnown && !(size == lastSize);
    // Stored before the handlers run: if one of them causes another check of this rectangle, that
    // check compares with the new size and does not report the same change again.
    lastSize = size;
    sizeKnown = true;
    Object* object = GetObject();
    // Handlers may change the component list: they are called from a copy, made
    // only where the object's remembered lookup finds one to call.
    if (changed && object->GetComponent<IResizeHandler>())
    {
        for (IResizeHandler* handler : object->GetComponents<IResizeHandler>())
            if (auto* c = dynamic_cast<Component*>(handler); c && c->IsActiveAndEnabled())
                handler->OnResized();
        size = Size(); // a handler may have placed its own rectangle anew
    }
    // Children are visited even when this size is unchanged, since one of them may have been
    // reparented or may not have been checked yet. A child without a rectangle transform ends the
    // walk on its branch, just as it ends the parent chain in ParentRect.
    for (int i = 0; i < object->ChildCount(); ++i)
        if (RectTransform* child = Of(object->Child(i))) child->ResizeCheck(size);
}

void RectTransform::NotifyResizes()
{
    ResizeCheck(ParentSize());
}

} // namespace Engine
