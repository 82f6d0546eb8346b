#pragma once
// Automatic layout of UI children: horizontal and vertical rows with padding,
// spacing and alignment (optionally sizing the children to their preferred
// sizes and spreading them over the free space), fixed-cell grids, per-child
// layout settings (ignore, preferred and flexible sizes) and a fitter that
// sizes a rectangle to the preferred size of its layout group.
//
// Laid-out children are anchored at their parent's top-left corner. Layouts
// are applied in the late frame step, or at once with
// LayoutRebuilder::ForceRebuildLayoutImmediate.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{

struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// Per-child settings; a negative size means "not set".
class LayoutElement : public Component
{
  public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component, public IResizeHandler
{
  public:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now.
    virtual void SetLayout() = 0;
    // The size the group wants along an axis for its current children.
    virtual float PreferredSize(RectAxis axis) const = 0;

    void OnLateFrame() override { SetLayout(); }
    void OnResized() override { SetLayout(); }

  protected:
    // Active children with a rectangle that do not ignore layout, in order.
    std::vector<RectTransform*> LayoutChildren() const;
    // Places a child's top-left corner at (x, y) below the parent's top-left
    // corner, with the given size.
    static void Place(RectTransform* child, float x, float y, Vector2 size);
    // 0, 0.5 or 1 of the free space along the axis, from the alignment.
    float AlignmentFraction(RectAxis axis) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
  public:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    void SetLayout() override;
    float PreferredSize(RectAxis axis) const override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical(vertical) {}
    bool vertical = false;

  private:
    float ChildSize(RectTransform* child, RectAxis axis) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

class GridLayoutGroup : public LayoutGroup
{
  public:
    enum class Constraint
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };
    enum class Axis
    {
        Horizontal = 0, // fill rows first
        Vertical = 1,   // fill columns first
    };

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    float PreferredSize(RectAxis axis) const override;
    // Columns and rows for the current children.
    void GridShape(int& columns, int& rows) const;
};

// Sizes its rectangle to the preferred (or minimum) size of the layout on it.
class ContentSizeFitter : public Component
{
  public:
    enum class FitMode
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };
    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();
    void OnLateFrame() override { SetLayout(); }
};

class LayoutUtility
{
  public:
    // From the child's layout element, else its layout group, else 0.
    static float GetPreferredSize(const RectTransform* rect, RectAxis axis);
    static float GetMinSize(const RectTransform* rect, RectAxis axis);
    static float GetFlexibleSize(const RectTransform* rect, RectAxis axis);
};

class LayoutRebuilder
{
  public:
    // Applies every fitter (innermost first) and layout group (outermost first)
    // at and below the rectangle.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

} // namespace Engine
