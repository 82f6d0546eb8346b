#pragma once
// A virtualised list over a scroll view: of itemsCount equally sized items it
// keeps a row (a cell) only for the items inside the viewport (plus
// visibleCellOffsetIn before them), pulls rows from its pool as the list
// scrolls, places them, and tells its listeners which item a row now shows.
// While the visible range is unchanged a scroll costs only the range
// computation.

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ui/UIEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class ScrollRect;
}

namespace Kelvo::UI
{

class UIPool;

class UITableViewCellHandler : public Engine::Component, public Engine::IResizeHandler
{
  public:
    enum class Direction
    {
        Horizontal = 0,
        Vertical = 1,
    };

    // One live row and the item it shows. Spare records are shared by all lists.
    struct Cell
    {
        int32_t Index = -1;
        Engine::Handle<Engine::RectTransform> Transform;

        static std::unique_ptr<Cell> Pool(int32_t index, Engine::RectTransform* trans);
        static void Push(std::unique_ptr<Cell> cell);
        static size_t SpareCount();
        Cell* Set(int32_t index, Engine::RectTransform* trans);
    };

    UITableViewCellHandler() = default;
    UITableViewCellHandler(const UITableViewCellHandler& other);

    // --- Scene data ---
    Engine::Handle<Engine::ScrollRect> scroll;
    Engine::Handle<UIPool> pool;
    Direction dir = Direction::Horizontal;
    int32_t itemsCount = 0;
    float itemSize = 0.0f;
    int32_t spacing = 0;
    int32_t paddingStart = 0;
    int32_t paddingEnd = 0;
    int32_t visibleCellOffsetIn = 0;
    RectTransformEvent onCellRefresh;
    CellEvent onCellAdd;
    CellEvent onCellRemove;

    // --- State ---
    int32_t oldMin = -1;
    int32_t oldMax = -1;

    void ForceRefresh();
    int32_t CellsCount() const { return static_cast<int32_t>(cells.size()); }
    // The i-th cell; std::out_of_range outside 0..CellsCount-1.
    const Cell& operator[](int32_t i) const;
    // The smallest item index among the cells; INT32_MAX when there is none.
    int32_t Index() const;
    int32_t GetCellIndex(const Engine::RectTransform* row) const;
    void SortCells();
    // Puts the content at the row position of that item.
    void SetAtIndex(int32_t index);

    // --- Geometry and the cell update ---
    void UpdateCells(bool forceCellsContentRefresh = false);
    int32_t Padding() const { return paddingStart + paddingEnd; }
    float ViewPortSize() const;
    float ContentPosition() const;
    float ContentPositionAbsolute() const;
    float ContentSize() const;
    float PositionForIndex(int32_t i) const;
    float ItemInPositionAtIndex(int32_t i) const { return PositionForIndex(i); }
    float ItemOutPositionAtIndex(int32_t i) const { return PositionForIndex(i) + itemSize; }
    Engine::Vector2 VectorPositionForIndex(int32_t i) const;
    int32_t ItemIndexAtPosition(float pos, bool inOrOut = true) const;
    int32_t ItemIndexAtViewPortIn() const;
    int32_t ItemIndexAtViewPortOut() const;
    // How many cell updates went past the unchanged-range check.
    int UpdatesApplied() const { return updatesApplied; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnResized() override { UpdateCells(false); }
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    Engine::RectTransform* ContentRect() const;
    void HandBack(size_t cellIndex);

    std::vector<std::unique_ptr<Cell>> cells;
    Engine::ListenerId scrollListener = 0;
    Engine::Handle<Engine::ScrollRect> subscribedTo;
    int updatesApplied = 0;
};

} // namespace Kelvo::UI
