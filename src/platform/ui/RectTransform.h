#pragma once
// The placement of a UI object inside its parent's rectangle: anchors (fractions
// of the parent rectangle), a pivot (fraction of its own rectangle), the pivot's
// offset from the anchor point (anchored position) and the size beyond the
// anchors' extent (size delta). Every UI object carries one; its rectangle is
// computed from the parent chain on demand, so a parent's resize moves and sizes
// its stretched children at once.
//
// UI placement lives here, not in the object's 3D local position. The local scale
// of the object (x, y) scales its rectangle in the parent's space; rotation is not
// part of UI placement.
//
// When a change makes a rectangle (its own or a descendant's) change size, the
// components on that object that implement IResizeHandler get OnResized.

#include "platform/engine/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine
{

class Camera;

class Object;

// Components told when their object's rectangle changed size.
class IResizeHandler
{
  public:
    virtual ~IResizeHandler() = default;
    virtual void OnResized() = 0;
};

enum class RectAxis
{
    Horizontal = 0,
    Vertical = 1,
};

class RectTransform : public Component
{
  public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    // The rectangle transform of an object, or null.
    static RectTransform* Of(const Object* object);
    // Creates an active object with a rectangle transform under `parent` (null: a root).
    static RectTransform* Create(std::string name, Object* parent = nullptr);
    static RectTransform* Create(std::string name, RectTransform* parent);

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 Pivot() const { return pivot; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    // Both anchors on one point.
    void SetAnchors(Vector2 min, Vector2 max);
    // Changing the pivot keeps anchored position and size (the rectangle moves).
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in its own space: the pivot is the origin.
    Engine::Rect Rect() const;
    Vector2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    // Sets the size along an axis keeping the anchors (size delta is adjusted).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Both axes.
    void SetSize(Vector2 size);

    // The parent object's rectangle transform, or null.
    RectTransform* ParentRect() const;
    // Position of the pivot in the parent's rectangle space.
    Vector2 PivotInParent() const;
    // A point of this rectangle's space in its root canvas space and back (the
    // root being the topmost rectangle transform above).
    Vector2 LocalToRoot(Vector2 local) const;
    Vector2 RootToLocal(Vector2 root) const;
    // The same in screen pixels, through the root canvas's scale factor (origin at
    // the bottom left of the screen).
    Vector2 LocalToScreen(Vector2 local) const;
    Vector2 ScreenToLocal(Vector2 screen) const;
    // The rectangle's corners in world space (0 bottom left, 1 top left, 2 top
    // right, 3 bottom right): on the canvas plane before the root canvas's
    // camera, or screen pixels at z 0 on an overlay canvas.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // A screen point in this rectangle's space, through the camera (null: the
    // screen directly). False, leaving `local` untouched, when the point's ray
    // never meets the canvas plane.
    bool ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const;
    // Whether the screen point lies inside this rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;

    // Checks this rectangle and every one below it for a size change since the
    // last check and tells their resize handlers. The setters above call it
    // (anchors and size only when they change); call it after reparenting a
    // rectangle.
    void NotifyResizes();

    void OnCreate() override;

  private:
    Vector2 ParentSize() const;
    void ResizeCheck(Vector2 parentSize);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 lastSize;
    bool sizeKnown = false;
};

} // namespace Engine
