/*
 * Keeps rows alive only for the items in view. Scrolling, resizing and activation end in
 * UpdateCells, which turns the content's position into a range of items, hands back the rows
 * outside it and pulls rows for items that have none. oldMin and oldMax hold the range last
 * applied, so changed item data or a changed count that leaves the range equal shows only after
 * ForceRefresh. Cell records are recycled on a stack of their own, apart from the rows, which
 * return to the pool.
 */
#include "foundation/ui/UITableViewCellHandler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "foundation/ui/UIPool.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/ScrollRect.h"

namespace Kelvo::UI
{

using namespace Engine;

namespace
{
std::vector<std::unique_ptr<UITableViewCellHandler::Cell>>& SpareCells()
{
    static std::vector<std::unique_ptr<UITableViewCellHandler::Cell>> stack;
    return stack;
}
} // namespace

std::unique_ptr<UITableViewCellHandler::Cell> UITableViewCellHandler::Cell::Pool(int32_t index,
                                                                                 RectTransform* trans)
{
    auto& spare = SpareCells();
    std::unique_ptr<Cell> cell;
    if (spare.empty())
        cell = std::make_unique<Cell>();
    else
    {
        cell = std::move(spare.back());
        spare.pop_back();
    }
    cell->Set(index, trans);
    return cell;
}

void UITableViewCellHandler::Cell::Push(std::unique_ptr<Cell> cell)
{
    if (!cell) return;
    // A spare record must not keep pointing at a row that the pool may already have given to
    // another list.
    cell->Transform.Reset();
    cell->Index = -1;
    SpareCells().push_back(std::move(cell));
}

size_t UITableViewCellHandler::Cell::SpareCount()
{
    return SpareCells().size();
}

UITableViewCellHandler::Cell* UITableViewCellHandler::Cell::Set(int32_t index, RectTransform* trans)
{
    Index = index;
    Transform = Handle<RectTransform>(trans);
    return this;
}

// Copies the settings only. Listeners, live cells, the remembered range and the scroll
// subscription start empty, so the copy pulls rows of its own when it is activated.
UITableViewCellHandler::UITableViewCellHandler(const UITableViewCellHandler& other)
    : Component(other), IResizeHandler(other), scroll(other.scroll), pool(other.pool), dir(other.dir),
      itemsCount(other.itemsCount), itemSize(other.itemSize), spacing(other.spacing),
      paddingStart(other.paddingStart), paddingEnd(other.paddingEnd),
      visibleCellOffsetIn(other.visibleCellOffsetIn)
{
}

void UITableViewCellHandler::RemapReferences(const CloneMap& map)
{
    scroll = map.Remap(scroll);
    pool = map.Remap(pool);
}

RectTransform* UITableViewCellHandler::ContentRect() const
{
    ScrollRect* s = scroll.Get();
    return s ? s->Content() : nullptr;
}

void UITableViewCellHandler::OnActivate()
{
    if (ScrollRect* s = scroll.Get())
    {
        // The listener holds a handle instead of this, so a scroll event that outlives the list
        // finds null and does nothing.
        Handle<UITableViewCellHandler> self(this);
        scrollListener = s->onValueChanged.Add(
            [self](Vector2)
            {
                if (UITableViewCellHandler* h = self.Get()) h->UpdateCells(false);
            });
        // Remembered separately because scroll is public and may be pointed elsewhere while
        // active; OnDeactivate must remove the listener from the view that has it.
        subscribedTo = scroll;
    }
    UpdateCells(false);
}

void UITableViewCellHandler::OnDeactivate()
{
    if (ScrollRect* s = subscribedTo.Get()) s->onValueChanged.Remove(scrollListener);
    scrollListener = 0;
    subscribedTo.Reset();
}

void UITableViewCellHandler::ForceRefresh()
{
    // A computed start is clamped to 0 or more, so -1 never matches it and the update gets past
    // the unchanged-range check.
    oldMin = oldMax = -1;
    UpdateCells(true);
}

const UITableViewCellHandler::Cell& UITableViewCellHandler::operator[](int32_t i) const
{
    if (i < 0 || i >= CellsCount())
        throw std::out_of_range("UITableViewCellHandler[" + std::to_string(i) + "] outside 0.." +
                                std::to_string(CellsCount() - 1));
    return *cells[static_cast<size_t>(i)];
}

int32_t UITableViewCellHandler::Index() const
{
    int32_t smallest = INT32_MAX;
    for (const auto& c : cells)
        smallest = std::min(smallest, c->Index);
    return smallest;
}

// Gives the position in the cell list, as operator[] takes it, not the item's index; -1 when no
// cell holds the row.
int32_t UITableViewCellHandler::GetCellIndex(const RectTransform* row) const
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]->Transform.Get() == row) return static_cast<int32_t>(i);
    return -1;
}

// Rows pulled while scrolling back are appended after those of later items, so list order follows
// item order only after this call.
void UITableViewCellHandler::SortCells()
{
    std::stable_sort(cells.begin(), cells.end(),
                     [](const std::unique_ptr<Cell>& a, const std::unique_ptr<Cell>& b)
                     { return a->Index < b->Index; });
}

void UITableViewCellHandler::SetAtIndex(int32_t index)
{
    if (RectTransform* content = ContentRect()) content->SetAnchoredPosition(VectorPositionForIndex(index));
}

float UITableViewCellHandler::ViewPortSize() const
{
    ScrollRect* s = scroll.Get();
    RectTransform* v = s ? s->Viewport() : nullptr;
    if (!v) return 0.0f;
    return dir == Direction::Horizontal ? v->Width() : v->Height();
}

float UITableViewCellHandler::ContentPosition() const
{
    RectTransform* c = ContentRect();
    if (!c) return 0.0f;
    return dir == Direction::Horizontal ? c->AnchoredPosition().x : c->AnchoredPosition().y;
}

float UITableViewCellHandler::ContentPositionAbsolute() const
{
    return std::fabs(ContentPosition());
}

// The gap after the last item is taken off again: 10 items of 100 with spacing 10 and padding 20
// at both ends give 40 + 110 * 10 - 10 = 1130.
float UITableViewCellHandler::ContentSize() const
{
    if (itemsCount == 0) return 0.0f;
    return static_cast<float>(paddingStart + paddingEnd) +
           (itemSize + static_cast<float>(spacing)) * static_cast<float>(itemsCount) -
           static_cast<float>(spacing);
}

float UITableViewCellHandler::PositionForIndex(int32_t i) const
{
    return static_cast<float>(paddingStart) +
           (itemSize + static_cast<float>(spacing)) * static_cast<float>(i);
}

Vector2 UITableViewCellHandler::VectorPositionForIndex(int32_t i) const
{
    float p = PositionForIndex(i);
    return dir == Direction::Horizontal ? Vector2(p, 0.0f) : Vector2(0.0f, -p);
}

// A gap belongs to the item before it. With start padding 20, size 100 and spacing 10, position
// 125 gives floor(105 / 110) = 0 although item 0 ends at 120. Positions inside the start padding
// give -1 before the clamp and so also end at 0.
int32_t UITableViewCellHandler::ItemIndexAtPosition(float pos, bool) const
{
    pos = Math::Clamp(pos, 0.0f, ContentSize());
    float step = itemSize + static_cast<float>(spacing);
    int32_t i = step > 0.0f ? Math::FloorToInt((pos - static_cast<float>(paddingStart)) / step) : 0;
    return Math::Clamp(i, 0, std::max(0, itemsCount - 1));
}

int32_t UITableViewCellHandler::ItemIndexAtViewPortIn() const
{
    float s = ContentPosition();
    // The content is pulled past its start, so the first item leads the range; the small tolerance
    // absorbs rounding.
    if ((dir == Direction::Vertical && s < -0.001f) || (dir == Direction::Horizontal && s > 0.001f)) return 0;
    float absolute = std::fabs(s);
    int32_t a = ItemIndexAtPosition(absolute);
    // The edge lies in the gap behind item a, so that item is already out of view: at 125 in the
    // example above, 0 becomes 1.
    if (absolute > ItemOutPositionAtIndex(a)) ++a;
    a -= visibleCellOffsetIn;
    // The upper bound is itemsCount, not the last index: once the last item has scrolled out the
    // start passes the end and the range is empty.
    return Math::Clamp(a, 0, itemsCount);
}

int32_t UITableViewCellHandler::ItemIndexAtViewPortOut() const
{
    float s = ContentPosition();
    float v = ViewPortSize();
    int32_t b = ItemIndexAtPosition((dir == Direction::Vertical ? s : std::fabs(s)) + v);
    // This happens when the viewport ends inside the start padding: with padding 20 and a viewport
    // of 15 at position 0, b drops from 0 to -1 and no item is in range.
    if (std::fabs(s) + v < PositionForIndex(b)) --b;
    return b;
}

void UITableViewCellHandler::HandBack(size_t cellIndex)
{
    std::unique_ptr<Cell> cell = std::move(cells[cellIndex]);
    // Erased before the listeners run, so one that looks at the list no longer finds this cell;
    // the row itself reaches the pool only after they have finished with it.
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(cellIndex));
    RectTransform* row = cell->Transform.Get();
    onCellRemove.Raise(row);
    if (UIPool* p = pool.Get()) p->Push(row);
    Cell::Push(std::move(cell));
}

void UITableViewCellHandler::UpdateCells(bool force)
{
    if (itemsCount == 0)
    {
        while (!cells.empty())
            HandBack(cells.size() - 1);
        return;
    }
    // With the sizes above, a viewport of 300 and the content at 250, item 2 ends at 340 and item
    // 4 starts at 460, before the far edge at 550: the range is 2 to 4.
    int32_t min = ItemIndexAtViewPortIn();
    int32_t max = ItemIndexAtViewPortOut();
    // This applies with force too, which is why ForceRefresh resets the range first.
    if (min == oldMin && max == oldMax) return;
    ++updatesApplied;
    oldMin = min;
    oldMax = max;
    RectTransform* content = ContentRect();
    if (content)
        content->SetSizeWithCurrentAnchors(
            dir == Direction::Horizontal ? RectAxis::Horizontal : RectAxis::Vertical, ContentSize());
    // Walks backwards because HandBack erases from the list, and checks the bound again because a
    // removal listener may have shortened it. With force each row goes back and is pulled anew
    // below.
    for (size_t i = cells.size(); i-- > 0;)
        if (i < cells.size() && (force || cells[i]->Index < min || cells[i]->Index > max)) HandBack(i);
    UIPool* p = pool.Get();
    for (int32_t a = min; a <= max; ++a)
    {
        auto found = std::find_if(cells.begin(), cells.end(),
                                  [a](const std::unique_ptr<Cell>& c) { return c->Index == a; });
        RectTransform* row = nullptr;
        if (found == cells.end())
        {
            // Without a pool or a row to pull, the remaining items stay without rows until the
            // range changes or ForceRefresh is called.
            if (!p) break;
            row = p->Pull(content);
            if (!row) break;
            row->SetAnchoredPosition(VectorPositionForIndex(a));
            cells.push_back(Cell::Pool(a, row));
            onCellAdd.Raise(row);
            // A forced update raises the refresh at the end of the loop body instead, so a new row
            // is refreshed once either way.
            if (!force) onCellRefresh.Raise(a, row);
        }
        else
            row = (*found)->Transform.Get();
        if (force) onCellRefresh.Raise(a, row);
    }
}

} // namespace Kelvo::UI
