/*
 * Checks that scrolling lists reuse their rows. UIPool hands out rows by moving them under a list
 * parent and takes them back under a storage parent, copying its sample when no parked row is
 * left. UITableViewCellHandler builds on it: from scroll position, item size and spacing it finds
 * the range of visible items, returns the rows that left the range and pulls rows for the items
 * that entered it, reporting each step through its events. The size of items_all shows whether a
 * row was reused or copied.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "foundation/ui/UIPool.h"
#include "foundation/ui/UITableViewCellHandler.h"
#include "platform/ui/ScrollRect.h"

using namespace Engine;
using Kelvo::UI::UIPool;
using Kelvo::UI::UITableViewCellHandler;

namespace
{

// A pool of rows under a list parent; the storage parent is switched off.
struct PoolTest : UITest::Fixture
{
    RectTransform* list = nullptr;
    RectTransform* storage = nullptr;
    RectTransform* sample = nullptr;
    UIPool* pool = nullptr;

    PoolTest()
    {
        Canvas* canvas = MakeCanvas("Root", 0);
        list = RectTransform::Create("List", canvas->GetObject());
        storage = RectTransform::Create("Storage", canvas->GetObject());
        storage->GetObject()->SetActive(false);
        sample = RectTransform::Create("Row", list);
        // An uneven scale, so a copy that lost it while being put under its parent would be
        // noticed.
        sample->GetObject()->SetLocalScale({2, 2, 1});
        pool = canvas->GetObject()->AddComponent<UIPool>();
        pool->sample = sample;
        // pool_on is the parent of rows resting in the pool, pool_off the parent of rows in use.
        pool->pool_on = storage;
        pool->pool_off = list;
    }
};

} // namespace

TEST_F(PoolTest, TemplateFirstThenCopiesAndLastReturnedFirst)
{
    RectTransform* first = pool->Pull();
    EXPECT_EQ(first, sample);
    RectTransform* second = pool->Pull();
    EXPECT_NE(second, sample);
    EXPECT_EQ(second->GetObject()->LocalScale(), Vector3(2, 2, 1));
    EXPECT_EQ(second->GetObject()->Parent(), list->GetObject());
    EXPECT_EQ(pool->items_all.size(), 2u);

    // Activate sets the total in use and is no increment: two rows are out already, so three more
    // are pulled.
    pool->Activate(5);
    std::vector<RectTransform*> rows;
    pool->Iterate([&](int32_t, RectTransform* r) { rows.push_back(r); });
    ASSERT_EQ(rows.size(), 5u);
    // Rows go back from the end, the fifth and then the fourth, which leaves the fourth on top of
    // the pile.
    pool->Activate(3);
    EXPECT_EQ(pool->Count(), 3);
    EXPECT_EQ(rows[3]->GetObject()->Parent(), storage->GetObject());
    EXPECT_EQ(rows[4]->GetObject()->Parent(), storage->GetObject());
    EXPECT_TRUE(rows[4]->GetObject()->ActiveSelf()); // parked, never switched off
    pool->Activate(5);
    EXPECT_EQ((*pool)[3], rows[3]); // the fourth went back last, so it comes out first...
    EXPECT_EQ((*pool)[4], rows[4]);
    EXPECT_EQ(pool->items_all.size(), 5u); // ...and no copy was made
    int all = 0;
    pool->IterateAll([&](int32_t, RectTransform*) { ++all; });
    EXPECT_EQ(all, 5);

    // Five rows are in use, so the valid indices are 0 to 4; the count itself throws just as a
    // negative index does.
    EXPECT_THROW((*pool)[5], std::out_of_range);
    EXPECT_THROW((*pool)[-1], std::out_of_range);
    // The rows carry no Image; asking for one gives null, not an exception.
    EXPECT_EQ(pool->GetItemAs<Image>(0), nullptr);
}

TEST_F(PoolTest, ActivateGivesBackTheLastTakenAndAppendOffsetKeepsTheFooter)
{
    pool->Activate(5);
    std::vector<RectTransform*> rows;
    pool->Iterate([&](int32_t, RectTransform* r) { rows.push_back(r); });
    pool->Activate(3);
    pool->Activate(4);
    EXPECT_EQ((*pool)[3], rows[3]); // the last returned (4th, after the 5th) comes out first
    // Sends every row back, so the list will hold just the footer and the one row pulled below.
    pool->Activate(0);

    RectTransform* footer = RectTransform::Create("Footer", list);
    pool->appendOffset = 1;
    RectTransform* row = pool->Pull();
    // The new row goes in before the last appendOffset children: of two children it takes index 0,
    // and the footer stays at 1.
    EXPECT_EQ(row->GetObject()->SiblingIndex(), list->GetObject()->ChildCount() - 2);
    EXPECT_EQ(footer->GetObject()->SiblingIndex(), list->GetObject()->ChildCount() - 1);
}

TEST_F(PoolTest, WithoutUseSampleTheTemplateIsOnlyParked)
{
    RectTransform* own = RectTransform::Create("Row2", list);
    // Scene data is set before creation: build the pool through a template copy.
    Object* templ = runtime.CreateTemplate("PoolTemplate");
    templ->AddComponent<RectTransform>();
    auto* templPool = templ->AddComponent<UIPool>();
    // own lies outside the template, so the copy's field still refers to this very object and not
    // to a clone; the parent check below relies on that.
    templPool->sample = own;
    templPool->pool_on = storage;
    templPool->useSample = false;
    auto* copy = runtime.Instantiate("PoolTemplate")->GetComponent<UIPool>();
    // The sample is parked while the pool is being created, before any Pull.
    EXPECT_EQ(own->GetObject()->Parent(), storage->GetObject());
    // This pool has no pool_off, so the parent is passed in. items_all then counts the copy and
    // leaves the sample out.
    RectTransform* row = copy->Pull(list);
    EXPECT_NE(row, own);
    EXPECT_EQ(copy->items_all.size(), 1u);
}

namespace
{

// Vertical list: item 100, spacing 10, start padding 20, viewport 250 high.
struct TableTest : UITest::Fixture
{
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    UIPool* pool = nullptr;
    UITableViewCellHandler* table = nullptr;
    std::vector<std::string> events;

    TableTest()
    {
        // Built as a template so the components start with their scene data.
        Object* root = runtime.CreateTemplate("Table");
        auto* view = root->AddComponent<RectTransform>();
        view->SetSize({400, 250});
        root->AddComponent<Image>();
        auto* s = root->AddComponent<ScrollRect>();
        s->SetHorizontal(false);
        Object* c = runtime.CreateObject("Content", root);
        auto* contentRect = c->AddComponent<RectTransform>();
        // Anchors and pivot sit at the top edge, so content grows downwards: a positive anchored y
        // scrolls towards later items, and rows have a negative y.
        contentRect->SetAnchors({0, 1}, {1, 1});
        contentRect->SetPivot({0.5f, 1});
        contentRect->SetSizeDelta({0, 0});
        s->SetContent(contentRect);
        Object* storage = runtime.CreateObject("Storage", root);
        storage->AddComponent<RectTransform>();
        storage->SetActive(false);
        Object* row = runtime.CreateObject("Row", storage);
        row->AddComponent<RectTransform>()->SetSize({400, 100});
        auto* p = root->AddComponent<UIPool>();
        p->sample = RectTransform::Of(row);
        p->pool_on = RectTransform::Of(storage);
        p->pool_off = contentRect;
        auto* t = root->AddComponent<UITableViewCellHandler>();
        t->scroll = s;
        t->pool = p;
        t->dir = UITableViewCellHandler::Direction::Vertical;
        t->itemsCount = 10;
        t->itemSize = 100;
        t->spacing = 10;
        t->paddingStart = 20;
        Object* list = runtime.Instantiate("Table", MakeCanvas("Root", 0)->GetObject());
        // The components are fetched from the live copy; s, p and t above belong to the template
        // and would not react to scrolling.
        table = list->GetComponent<UITableViewCellHandler>();
        scroll = list->GetComponent<ScrollRect>();
        pool = list->GetComponent<UIPool>();
        content = scroll->Content();
        table->onCellAdd.Add([this](RectTransform*) { events.push_back("add"); });
        table->onCellRemove.Add([this](RectTransform*) { events.push_back("remove"); });
        table->onCellRefresh.Add([this](int32_t i, RectTransform*)
                                 { events.push_back("refresh " + std::to_string(i)); });
    }
    std::vector<int32_t> Indices()
    {
        // Sorted first, so the result does not depend on the order in which rows came in while
        // scrolling.
        table->SortCells();
        std::vector<int32_t> out;
        for (int32_t i = 0; i < table->CellsCount(); ++i)
            out.push_back((*table)[i].Index);
        return out;
    }
    // y is the distance scrolled from the top; the visible window is y to y + 250.
    void ScrollTo(float y)
    {
        content->SetAnchoredPosition({0, y});
        Frame(); // the scroll view reports the move in its late frame step
    }
};

} // namespace

TEST_F(TableTest, VisibleRangeFollowsTheScrollPosition)
{
    // Item i starts at 20 + 110 x i. The window is 0 to 250, so item 2 counts although only 10
    // units of it show, while item 3 at 350 stays out.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 2})); // item 2 starts at 240 < 250
    // No spacing follows the last item, hence the - 10: 1110 in all.
    EXPECT_FLOAT_EQ(content->Height(), 20 + 110 * 10 - 10);
    EXPECT_EQ(RectTransform::Of(content->GetObject()->Child(2))->AnchoredPosition(), Vector2(0, -240));
    events.clear();
    ScrollTo(125); // item 0 ends at 120 < 125
    EXPECT_EQ(Indices(), (std::vector<int32_t>{1, 2, 3}));
    // The remove comes before the add, so the row of item 0 is back in the pool when item 3,
    // starting at 350 in the window 125 to 375, asks for one.
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "add", "refresh 3"}));
    EXPECT_EQ(table->Index(), 1);

    // Scrolling within the same range does no work.
    int applied = table->UpdatesApplied();
    events.clear();
    // The window 126 to 376 still ends before item 4 at 460, and item 1 at 130 is still the first.
    ScrollTo(126);
    EXPECT_EQ(table->UpdatesApplied(), applied);
    EXPECT_TRUE(events.empty());

    // Pulled beyond its top the list still starts at item 0.
    ScrollTo(-40);
    EXPECT_EQ(Indices().front(), 0);

    // Extra cells before the first visible item, never below 0.
    table->visibleCellOffsetIn = 2;
    ScrollTo(600); // first visible: item 5 (580..680)
    // 5 - 2 = 3 is the first cell. The window ends at 850, so item 7 at 790 is the last; item 8
    // would start at 900.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{3, 4, 5, 6, 7}));
    ScrollTo(130);
    // Item 1 is the first visible one, and 1 - 2 = -1 is raised to 0.
    EXPECT_EQ(Indices().front(), 0);
    // Indices has just sorted the cells, so position 1 holds item 1. A transform that is no row
    // gives -1.
    EXPECT_EQ(table->GetCellIndex((*table)[1].Transform.Get()), 1);
    EXPECT_EQ(table->GetCellIndex(content), -1);
    EXPECT_THROW(table->operator[](table->CellsCount()), std::out_of_range);
}

TEST_F(TableTest, CountZeroForceRefreshAndRowReuse)
{
    events.clear();
    // The range is unchanged, yet all rows are given back first and then added and refreshed one
    // by one.
    table->ForceRefresh();
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "remove", "remove", "add", "refresh 0", "add",
                                                "refresh 1", "add", "refresh 2"}));
    EXPECT_EQ(pool->items_all.size(), 3u); // the rows came back out of the pool

    events.clear();
    table->itemsCount = 0;
    table->UpdateCells();
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "remove", "remove"}));
    EXPECT_EQ(table->CellsCount(), 0);
    // An empty table has no first item; the value must not be used as an item number.
    EXPECT_EQ(table->Index(), INT32_MAX);
    EXPECT_EQ(pool->Count(), 0);

    table->itemsCount = 10;
    // Setting the count back is not enough to bring the rows back; that takes the ForceRefresh
    // below.
    table->UpdateCells(); // the applied range is unchanged: nothing
    EXPECT_EQ(table->CellsCount(), 0);
    table->ForceRefresh();
    EXPECT_EQ(Indices(), (std::vector<int32_t>{0, 1, 2}));
    // The spare count is static, so it is compared with its earlier value and not with a fixed
    // number. Two records go back for items 0 and 1, and two come out for 3 and 4.
    size_t spare = UITableViewCellHandler::Cell::SpareCount();
    ScrollTo(250);
    EXPECT_EQ(Indices(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(pool->items_all.size(), 3u);                        // rows of items 0 and 1 were reused
    EXPECT_EQ(UITableViewCellHandler::Cell::SpareCount(), spare); // and so were their records
}
