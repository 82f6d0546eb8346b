/*
 * Computes sizes and positions for UI children and writes them to their rectangles. LayoutUtility
 * measures a rectangle from its layout element or its group, and a group measures its children the
 * same way, so preferred sizes are gathered recursively through nested groups without moving
 * anything. SetLayout then does the writing: it collects the participating children, works out
 * sizes and free space from the group's current rectangle and hands each child to Place. Fitters
 * work the other way round, resizing their own rectangle to the measured size, which is why a
 * forced rebuild runs them before the groups.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"

namespace Engine
{

namespace
{
float Axis(Vector2 v, RectAxis axis)
{
    return axis == RectAxis::Horizontal ? v.x : v.y;
}

// The first active element wins; further ones on the same object are ignored, even for sizes the
// first leaves unset.
const LayoutElement* ElementOf(const RectTransform* rect)
{
    for (LayoutElement* e : rect->GetObject()->GetComponents<LayoutElement>())
        if (e->IsActiveAndEnabled()) return e;
    return nullptr;
}

const LayoutGroup* GroupOf(const RectTransform* rect)
{
    for (LayoutGroup* g : rect->GetObject()->GetComponents<LayoutGroup>())
        if (g->IsActiveAndEnabled()) return g;
    return nullptr;
}
} // namespace

float LayoutUtility::GetPreferredSize(const RectTransform* rect, RectAxis axis)
{
    if (!rect) return 0;
    if (const LayoutElement* e = ElementOf(rect))
    {
        float v = axis == RectAxis::Horizontal ? e->preferredWidth : e->preferredHeight;
        // A set preferred size never goes below the minimum: preferred 50 with minimum 80 gives
        // 80. A negative value falls through to the group on the object, then to the minimum.
        if (v >= 0) return std::max(v, GetMinSize(rect, axis));
    }
    if (const LayoutGroup* g = GroupOf(rect)) return g->PreferredSize(axis);
    return GetMinSize(rect, axis);
}

// Only layout elements supply a minimum. A group's contents are not consulted, so without a set
// value the result is 0.
float LayoutUtility::GetMinSize(const RectTransform* rect, RectAxis axis)
{
    if (!rect) return 0;
    if (const LayoutElement* e = ElementOf(rect))
    {
        float v = axis == RectAxis::Horizontal ? e->minWidth : e->minHeight;
        if (v >= 0) return v;
    }
    return 0;
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, RectAxis axis)
{
    if (!rect) return 0;
    if (const LayoutElement* e = ElementOf(rect))
    {
        float v = axis == RectAxis::Horizontal ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0;
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> out;
    Object* object = GetObject();
    for (int i = 0; i < object->ChildCount(); ++i)
    {
        Object* child = object->Child(i);
        RectTransform* rect = RectTransform::Of(child);
        if (!rect || !child->ActiveInHierarchy()) continue;
        const LayoutElement* e = ElementOf(rect);
        if (e && e->ignoreLayout) continue;
        out.push_back(rect);
    }
    return out;
}

void LayoutGroup::Place(RectTransform* child, float x, float y, Vector2 size)
{
    // Both anchors sit at the parent's top-left corner, with y pointing up. The anchors are set
    // first because the size delta equals the size only while they coincide.
    Vector2 corner(0, 1);
    if (!(child->AnchorMin() == corner) || !(child->AnchorMax() == corner)) child->SetAnchors(corner, corner);
    if (!(child->SizeDelta() == size)) child->SetSizeDelta(size);
    Vector2 pivot = child->Pivot();
    // The anchored position locates the pivot, not the corner, so the pivot's share of the size is
    // added and y is negated. For x 10, y 20, size 100 by 40 and a centred pivot, the result is
    // (60, -40).
    child->SetAnchoredPosition({x + pivot.x * size.x, -(y + (1 - pivot.y) * size.y)});
}

float LayoutGroup::AlignmentFraction(RectAxis axis) const
{
    // Relies on the nine values from UpperLeft to LowerRight being numbered row by row, three to a
    // row. MiddleRight is 5: 5 % 3 = 2 gives 1 horizontally, and 5 / 3 = 1 gives 0.5 vertically.
    int a = static_cast<int>(childAlignment);
    if (axis == RectAxis::Horizontal) return static_cast<float>(a % 3) * 0.5f;
    return static_cast<float>(a / 3) * 0.5f;
}

float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform* child, RectAxis axis) const
{
    bool controlled = axis == RectAxis::Horizontal ? childControlWidth : childControlHeight;
    // An uncontrolled child keeps its present size, so its layout settings have no effect on this
    // measurement.
    return controlled ? LayoutUtility::GetPreferredSize(child, axis) : Axis(child->Size(), axis);
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(RectAxis axis) const
{
    auto children = LayoutChildren();
    // Along the stacking direction sizes add up; across it the largest child decides. A vertical
    // group with heights 30 and 50, spacing 10 and padding 5 above and below wants 30 + 50 + 10 +
    // 10 = 100.
    bool along = (axis == RectAxis::Vertical) == vertical;
    float pad = static_cast<float>(axis == RectAxis::Horizontal ? padding.Horizontal() : padding.Vertical());
    float total = 0;
    for (RectTransform* c : children)
        total = along ? total + ChildSize(c, axis) : std::max(total, ChildSize(c, axis));
    if (along && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
    return total + pad;
}

void HorizontalOrVerticalLayoutGroup::SetLayout()
{
    RectTransform* own = RectTransform::Of(GetObject());
    if (!own) return;
    auto children = LayoutChildren();
    // Reverses only this local list; the order of the child objects stays as it is.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    RectAxis main = vertical ? RectAxis::Vertical : RectAxis::Horizontal;
    RectAxis cross = vertical ? RectAxis::Horizontal : RectAxis::Vertical;
    Vector2 size = own->Size();
    float innerMain =
        Axis(size, main) - static_cast<float>(vertical ? padding.Vertical() : padding.Horizontal());
    float innerCross =
        Axis(size, cross) - static_cast<float>(vertical ? padding.Horizontal() : padding.Vertical());
    bool controlMain = vertical ? childControlHeight : childControlWidth;
    bool controlCross = vertical ? childControlWidth : childControlHeight;
    bool expandMain = vertical ? childForceExpandHeight : childForceExpandWidth;
    bool expandCross = vertical ? childForceExpandWidth : childForceExpandHeight;

    std::vector<float> sizes;
    float used = 0, flexTotal = 0;
    for (RectTransform* c : children)
    {
        sizes.push_back(ChildSize(c, main));
        used += sizes.back();
        // Forced expansion gives each child an equal weight of 1 in place of its own flexible
        // size.
        flexTotal += expandMain ? 1.0f : LayoutUtility::GetFlexibleSize(c, main);
    }
    if (children.size() > 1) used += spacing * static_cast<float>(children.size() - 1);
    // Children that need more than the inner size leave no surplus; they keep their sizes and run
    // past the far edge.
    float surplus = std::max(0.0f, innerMain - used);
    float extraPerSlot = 0;
    float start = 0;
    // Surplus goes into the sizes of controlled children, or into wider slots around uncontrolled
    // ones when expansion is forced. With nothing flexible, the whole block is shifted by the
    // alignment instead. An empty group has a total weight of 0 and takes that last path, so
    // neither division can be by zero.
    if (surplus > 0 && flexTotal > 0)
    {
        if (controlMain)
        {
            for (size_t i = 0; i < children.size(); ++i)
            {
                float flex = expandMain ? 1.0f : LayoutUtility::GetFlexibleSize(children[i], main);
                // With 300 inside, children of 50 and 100 and spacing 10, the surplus is 140.
                // Equal weights make them 120 and 170, which fills the 300 exactly.
                sizes[i] += surplus * flex / flexTotal;
            }
        }
        else if (expandMain)
            extraPerSlot = surplus / static_cast<float>(children.size());
    }
    else
        start = surplus * AlignmentFraction(main);

    float pos = static_cast<float>(vertical ? padding.top : padding.left) + start;
    for (size_t i = 0; i < children.size(); ++i)
    {
        RectTransform* c = children[i];
        float crossSize = controlCross
                              ? (expandCross ? innerCross : LayoutUtility::GetPreferredSize(c, cross))
                              : Axis(c->Size(), cross);
        // The difference turns negative for a child larger than the inner size; centred, it then
        // sticks out equally on both sides.
        float crossOffset = static_cast<float>(vertical ? padding.left : padding.top) +
                            (innerCross - crossSize) * AlignmentFraction(cross);
        // Places a child inside its widened slot: with 70 extra per slot, centre alignment moves
        // it by 35. The extra is 0 when the sizes themselves took the surplus.
        float slotOffset = extraPerSlot * AlignmentFraction(main);
        if (vertical)
            Place(c, crossOffset, pos + slotOffset, {crossSize, sizes[i]});
        else
            Place(c, pos + slotOffset, crossOffset, {sizes[i], crossSize});
        pos += sizes[i] + extraPerSlot + spacing;
    }
}

void GridLayoutGroup::GridShape(int& columns, int& rows) const
{
    int n = static_cast<int>(LayoutChildren().size());
    // At least 1, since the count is used as a divisor below.
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount)
        columns = count;
    else if (constraint == Constraint::FixedRowCount)
        columns = std::max(1, (n + count - 1) / count);
    else
    {
        RectTransform* own = RectTransform::Of(GetObject());
        float width = own ? own->Width() - static_cast<float>(padding.Horizontal()) : 0;
        float step = cellSize.x + spacing.x;
        // One spacing is added to the width because the last column has no gap after it. Width
        // 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns; the small addition keeps
        // rounding error from dropping that to 2. At least one column remains even when no cell
        // fits.
        columns =
            step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / step))) : 1;
    }
    if (constraint == Constraint::FixedRowCount)
        rows = count;
    else
        rows = std::max(1, (n + columns - 1) / columns);
    // An empty grid has no rows but still at least one column, so code dividing by rows must guard
    // against 0.
    if (n == 0) rows = 0;
}

float GridLayoutGroup::PreferredSize(RectAxis axis) const
{
    // Under the flexible constraint the column count comes from the group's current width, so the
    // preferred height depends on that width too.
    int columns = 1, rows = 0;
    GridShape(columns, rows);
    if (axis == RectAxis::Horizontal)
        return static_cast<float>(padding.Horizontal()) + static_cast<float>(columns) * cellSize.x +
               static_cast<float>(std::max(0, columns - 1)) * spacing.x;
    return static_cast<float>(padding.Vertical()) + static_cast<float>(rows) * cellSize.y +
           static_cast<float>(std::max(0, rows - 1)) * spacing.y;
}

void GridLayoutGroup::SetLayout()
{
    RectTransform* own = RectTransform::Of(GetObject());
    if (!own) return;
    auto children = LayoutChildren();
    int columns = 1, rows = 0;
    GridShape(columns, rows);
    float blockW =
        static_cast<float>(columns) * cellSize.x + static_cast<float>(std::max(0, columns - 1)) * spacing.x;
    float blockH =
        static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    // The whole block of cells is aligned in the space inside the padding, using the full grid
    // shape even if the last row or column is partly filled.
    float startX = static_cast<float>(padding.left) +
                   (own->Width() - static_cast<float>(padding.Horizontal()) - blockW) *
                       AlignmentFraction(RectAxis::Horizontal);
    float startY =
        static_cast<float>(padding.top) + (own->Height() - static_cast<float>(padding.Vertical()) - blockH) *
                                              AlignmentFraction(RectAxis::Vertical);
    for (size_t i = 0; i < children.size(); ++i)
    {
        int index = static_cast<int>(i);
        // In a 3-column grid filled by rows, index 4 lands in column 1, row 1. Filled by columns
        // with 2 rows, it lands in column 2, row 0.
        int column = startAxis == Axis::Horizontal ? index % columns : index / std::max(1, rows);
        int row = startAxis == Axis::Horizontal ? index / columns : index % std::max(1, rows);
        Place(children[i], startX + static_cast<float>(column) * (cellSize.x + spacing.x),
              startY + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

void ContentSizeFitter::SetLayout()
{
    RectTransform* own = RectTransform::Of(GetObject());
    if (!own) return;
    auto fit = [&](FitMode mode, RectAxis axis)
    {
        if (mode == FitMode::Unconstrained) return;
        float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(own, axis)
                                              : LayoutUtility::GetPreferredSize(own, axis);
        // The tolerance avoids rewriting a size that already fits, as this runs every late frame.
        if (std::fabs(Axis(own->Size(), axis) - size) > 1e-4f) own->SetSizeWithCurrentAnchors(axis, size);
    };
    // Width goes first: a flexible grid on the same object derives its rows from the width, so the
    // height must be measured afterwards.
    fit(horizontalFit, RectAxis::Horizontal);
    fit(verticalFit, RectAxis::Vertical);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect)
{
    if (!rect) return;
    Object* root = rect->GetObject();
    std::vector<ContentSizeFitter*> fitters = root->GetComponentsInChildren<ContentSizeFitter>();
    std::vector<LayoutGroup*> groups = root->GetComponentsInChildren<LayoutGroup>();
    // Walking the list backwards relies on parents being listed before their children. Inner
    // rectangles then have their fitted size before an outer fitter measures them, and the groups
    // place children from the outside in once the fitters are done.
    for (auto it = fitters.rbegin(); it != fitters.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) (*it)->SetLayout();
    for (LayoutGroup* g : groups)
        if (g->IsActiveAndEnabled()) g->SetLayout();
}

} // namespace Engine
