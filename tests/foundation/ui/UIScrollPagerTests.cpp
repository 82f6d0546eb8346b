/*
 * Drives the pager, the magnetizer and the page tracker with simulated pointer input and stepped
 * frames, then checks where the content rests and which callbacks were raised. PagerTest builds a
 * horizontal row of pages and writes the pager's callbacks into one list, so tests can assert
 * their order as well as their presence. MagnetizerTest builds a vertical list. Both fixtures set
 * the component's fields first and then run a frame, which is when the pager lays out its pages.
 * Run times are multiples of 0.125, so glides end exactly on a frame.
 */
#include <vector>

#include "UITestSupport.h"
#include "foundation/ui/UIPageTracker.h"
#include "foundation/ui/UIScrollMagnetizer.h"
#include "foundation/ui/UIScrollPager.h"
#include "platform/ui/ScrollRect.h"

using namespace Engine;
using Kelvo::UI::ESS;
using Kelvo::UI::UIPageTracker;
using Kelvo::UI::UIScrollMagnetizer;
using Kelvo::UI::UIScrollPager;

namespace
{

// A pager of 5 pages 1000 wide (the viewport spans the screen's width), on page 2.
struct PagerTest : UITest::Fixture
{
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    UIScrollPager* pager = nullptr;
    std::vector<std::string> events;

    PagerTest()
    {
        Canvas* canvas = MakeCanvas("Root", 0);
        RectTransform* view = RectTransform::Create("Chapters", canvas->GetObject());
        view->SetSize({1000, 500});
        view->GetObject()->AddComponent<Image>();
        scroll = view->GetObject()->AddComponent<ScrollRect>();
        scroll->SetVertical(false);
        content = RectTransform::Create("Content", view);
        // Anchor and pivot sit on the left edge, so page i is in view at x = -1000 * i: 0 for the
        // first page, -2000 for page 2, -4000 for the last.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({0, 500});
        // The pages get no size or place here. With autoSize on, the first frame does that,
        // putting page 3 at 3000 with a size of 1000 x 500.
        for (int i = 0; i < 5; ++i)
            RectTransform::Create("Page" + std::to_string(i), content);
        scroll->SetContent(content);
        pager = view->GetObject()->AddComponent<UIScrollPager>();
        pager->itemsCount = 5;
        pager->autoSize = true;
        pager->startIndex = 2;
        pager->onIndexChangeStart.Add([this](int i) { events.push_back("start " + std::to_string(i)); });
        pager->onIndexChanged.Add([this](int i) { events.push_back("changed " + std::to_string(i)); });
        pager->onIndexChangeAttempt.Add([this](int i) { events.push_back("attempt " + std::to_string(i)); });
        Frame();
        // Drops whatever the first frame raised, so a test sees only the events it caused.
        events.clear();
    }
    float X() const { return content->AnchoredPosition().x; }
    // A drag released with the content at x and the scroll view moving at `speed`.
    void ReleaseAt(float x, float speed)
    {
        // The order matters: the drag has to begin before the position is forced, because dragging
        // moves the content too, and the velocity is set last so that the release finds it.
        PointerInput::Press({500, 1000});
        // Moves towards x so that the attempt fits the later position: from -2000 to -2400 the
        // pointer goes left, which asks for page 3.
        PointerInput::Move({500 + (x < X() ? -20.0f : 20.0f), 1000}); // starts the drag
        content->SetAnchoredPosition({x, 0});
        scroll->SetVelocity({speed, 0});
        PointerInput::Release({480, 1000});
    }
};

} // namespace

TEST_F(PagerTest, FirstFrameLaysOutThePagesAndShowsTheStartPage)
{
    EXPECT_FLOAT_EQ(content->Width(), 5000);
    EXPECT_EQ(RectTransform::Of(content->GetObject()->Child(3))->AnchoredPosition(), Vector2(3000, 0));
    EXPECT_EQ(RectTransform::Of(content->GetObject()->Child(3))->Size(), Vector2(1000, 500));
    EXPECT_TRUE(logs.Contains(LogLevel::Message, "[Chapters].itemsize[(1000.00, 500.00)].childCount[5]"));
    EXPECT_EQ(pager->Index(), 2);
    EXPECT_FLOAT_EQ(X(), -2000);
}

TEST_F(PagerTest, SlowReleaseSnapsToTheNearestPage)
{
    // Page 2 is 400 away and page 3 is 600 away, so the content returns. After half of the 0.5
    // second glide it has covered 200 of the 400.
    ReleaseAt(-2400, -30);
    EXPECT_TRUE(pager->magnetizing);
    Run(0.25);
    EXPECT_FLOAT_EQ(X(), -2200);
    Run(0.25);
    EXPECT_FLOAT_EQ(X(), -2000);
    EXPECT_EQ(pager->Index(), 2);
    // Returning to the current page raises no start and no change; the one entry comes from the
    // drag.
    EXPECT_EQ(events, (std::vector<std::string>{"attempt 3"}));

    events.clear();
    // -2600 is nearer to page 3 although the velocity points back to page 2: at this speed the
    // distance decides, not the direction.
    ReleaseAt(-2600, 30);
    Run(0.375);
    // The change is reported on arrival, so at 0.375 of 0.5 seconds the list still holds just the
    // attempt.
    EXPECT_TRUE(events == std::vector<std::string>{"attempt 3"});
    Run(0.125);
    EXPECT_FLOAT_EQ(X(), -3000);
    EXPECT_EQ(events, (std::vector<std::string>{"attempt 3", "changed 3"}));
}

TEST_F(PagerTest, FlingMovesOnePageAndStaysWithinThePages)
{
    // Page 2 is nearest, but at a speed of 500 the direction decides and the pager moves on to
    // page 3. The start is raised within the release, before another frame runs.
    ReleaseAt(-2100, -500);
    EXPECT_EQ(events, (std::vector<std::string>{"attempt 3", "start 3"}));
    Run(0.5);
    EXPECT_FLOAT_EQ(X(), -3000);
    EXPECT_EQ(events.back(), "changed 3");

    // On the last page a forward fling glides back to it and raises nothing.
    pager->SetIndex(4);
    events.clear();
    ReleaseAt(-4100, -500);
    Run(0.5);
    EXPECT_FLOAT_EQ(X(), -4000);
    EXPECT_EQ(pager->Index(), 4);
    EXPECT_TRUE(events.empty()); // no attempt towards a page that does not exist either
    // On the first page a backward fling stays there.
    pager->SetIndex(0);
    events.clear();
    ReleaseAt(200, 500);
    Run(0.5);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(pager->Index(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(PagerTest, SetIndexMovesAtOnceOrBlocksInputOnGameTime)
{
    bool called = false;
    pager->SetIndex(4, 0.25f, [&] { called = true; });
    // A move asked for by code reports the change at once and before the start, whereas a fling
    // reports it after the glide.
    EXPECT_EQ(events, (std::vector<std::string>{"changed 4", "start 4"}));
    EXPECT_FALSE(ESS::IsOn());
    Time::SetTimeScale(0.5); // game time: a quarter second takes half a second now
    // Two frames of 0.125 at half speed add up to 0.125 of game time, half of the 0.25 asked for,
    // so the move still runs and input stays blocked.
    Run(0.25);
    EXPECT_FALSE(called);
    EXPECT_FALSE(ESS::IsOn());
    Run(0.25);
    EXPECT_TRUE(called);
    EXPECT_TRUE(ESS::IsOn());
    EXPECT_FLOAT_EQ(X(), -4000);
    Time::SetTimeScale(1);

    events.clear();
    // Shifts the content without touching the index. The 7 below is limited to 4, the current
    // page, so no event is raised, yet the content is put back at -4000 and the callback runs
    // before SetIndex returns.
    content->SetAnchoredPosition({-3700, 0});
    called = false;
    pager->SetIndex(7, 0, [&] { called = true; });
    EXPECT_EQ(pager->Index(), 4);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(X(), -4000);
    EXPECT_TRUE(called);
}

TEST_F(PagerTest, DragStartRaisesAttemptsOnlyTowardsExistingPages)
{
    PointerInput::Press({500, 1000});
    PointerInput::Move({530, 1000}); // towards the previous page
    PointerInput::Release({530, 1000});
    // Looks at the first entry only, leaving open what the release adds after it.
    EXPECT_EQ(events.front(), "attempt 1");
    pager->SetIndex(4);
    events.clear();
    PointerInput::Press({500, 1000});
    PointerInput::Move({470, 1000}); // towards the next page, which does not exist
    PointerInput::Release({470, 1000});
    for (const auto& e : events)
        EXPECT_EQ(e.rfind("attempt", 0), std::string::npos) << e;
}

namespace
{

// Vertical list: 10 items of 100 with spacing 20 in a 300 high viewport, content 2000 high.
struct MagnetizerTest : UITest::Fixture
{
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    UIScrollMagnetizer* magnet = nullptr;
    MagnetizerTest()
    {
        Canvas* canvas = MakeCanvas("Root", 0);
        RectTransform* view = RectTransform::Create("List", canvas->GetObject());
        view->SetSize({600, 300});
        view->GetObject()->AddComponent<Image>();
        scroll = view->GetObject()->AddComponent<ScrollRect>();
        scroll->SetHorizontal(false);
        content = RectTransform::Create("Content", view);
        // Anchor and pivot sit on the top edge, so y grows from 0 as the list scrolls down.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 2000});
        scroll->SetContent(content);
        magnet = view->GetObject()->AddComponent<UIScrollMagnetizer>();
        magnet->itemsCount = 10;
        magnet->itemSize = 100;
        magnet->spacing = 20;
        Frame();
    }
    float Y() const { return content->AnchoredPosition().y; }
};

} // namespace

TEST_F(MagnetizerTest, SlowScrollingGlidesToTheNearestFillingItem)
{
    // Item i rests in the middle of the gap before it, at paddingStart + i * 100 + (i - 0.5) * 20.
    // For item 2 that is 200 + 30 = 230.
    EXPECT_EQ(magnet->PositionForIndex(2), Vector2(0, 230));
    struct Case
    {
        float start;
        float target;
        int index;
    };
    // From 250 the closest rest is 230. From 1250 item 9 at 1070 would be closer, but the glide
    // goes to item 8 at 800 + 150 = 950: the choice stops short of the last item.
    for (Case c : {Case{250, 230, 2}, Case{1250, 950, 8}})
    {
        content->SetAnchoredPosition({0, c.start});
        scroll->SetVelocity({0, 50});
        Frame(0.125); // inertia slows below 64: the glide takes over
        EXPECT_TRUE(magnet->magnetizing) << c.start;
        Run(0.5);
        EXPECT_FLOAT_EQ(Y(), c.target) << c.start;
        EXPECT_EQ(magnet->index, c.index) << c.start;
        EXPECT_FALSE(magnet->magnetizing);
    }

    // A velocity at or below 0.01 starts nothing; neither does a drag in progress.
    content->SetAnchoredPosition({0, 250});
    scroll->SetVelocity({0, 0.01f});
    // Called directly, with no frame in between, so the velocity is still exactly at the limit.
    magnet->Magnetize();
    EXPECT_FALSE(magnet->magnetizing);
    PointerInput::Press({500, 1000});
    PointerInput::Move({500, 1040});
    EXPECT_TRUE(magnet->dragging);
    // A speed of 30 is slow enough for a glide, so the drag alone holds it back.
    scroll->SetVelocity({0, 30});
    Frame(0.125);
    EXPECT_FALSE(magnet->magnetizing);
    PointerInput::Release({500, 1040});
    EXPECT_FALSE(magnet->dragging);
}

TEST_F(MagnetizerTest, HorizontalPositionsAndSetIndex)
{
    magnet->direction = UIScrollMagnetizer::Direction::Horizontal;
    magnet->paddingStart = 10;
    // The same sum gives 10 + 0 - 0.5 * 20 = 0 for item 0. Item 3 comes out negative because the
    // content moves left to show later items.
    EXPECT_EQ(magnet->PositionForIndex(0), Vector2(0, 0));
    EXPECT_EQ(magnet->PositionForIndex(3), Vector2(-(10 + 300 + 2.5f * 20), 0));
    magnet->direction = UIScrollMagnetizer::Direction::Vertical;
    bool called = false;
    magnet->SetIndex(3, 0.25f, [&] { called = true; });
    EXPECT_FALSE(ESS::IsOn());
    Run(0.25);
    EXPECT_TRUE(called);
    EXPECT_TRUE(ESS::IsOn());
    EXPECT_FLOAT_EQ(Y(), 360); // paddingStart 10 + 3 items + 2.5 gaps
    EXPECT_EQ(magnet->index, 3);
}

TEST_F(PagerTest, PageTrackerPlacesAndHighlightsDots)
{
    RectTransform* row = RectTransform::Create("Dots", content->GetObject()->Parent());
    RectTransform* dot = RectTransform::Create("Dot", row);
    dot->GetObject()->AddComponent<Image>();
    auto* tracker = row->GetObject()->AddComponent<UIPageTracker>();
    tracker->sample = dot;
    tracker->col_norm = Color::Gray();
    tracker->col_sel = Color::Yellow();
    tracker->Generate(3)->Select(1);
    ASSERT_EQ(tracker->items.size(), 3u);
    // The sample itself serves as the first dot, so it must stay alive as long as the tracker uses
    // its items.
    EXPECT_EQ(tracker->items[0].Get(), dot);
    std::vector<float> xs;
    for (const auto& item : tracker->items)
        xs.push_back(item->AnchoredPosition().x);
    // Dots stand 16 apart and are centred on the row: (i - 1) * 16 for three of them.
    EXPECT_EQ(xs, (std::vector<float>{-16, 0, 16}));
    auto colour = [&](int i)
    { return tracker->items[static_cast<size_t>(i)]->GetObject()->GetComponent<Image>()->GetColor(); };
    EXPECT_EQ(colour(1), Color::Yellow());
    EXPECT_EQ(colour(0), Color::Gray());
    tracker->Select(5); // ignored
    tracker->Select(2);
    // Dot 1 is turned back although Select(5) came in between, so the ignored call did not lose
    // track of the selected dot.
    EXPECT_EQ(colour(1), Color::Gray());
    EXPECT_EQ(colour(2), Color::Yellow());
    tracker->Generate(2);
    // The surplus dot is switched off and kept in the list, while the other two are centred again
    // at -8 and 8.
    EXPECT_FALSE(tracker->items[2]->GetObject()->ActiveSelf());
    EXPECT_EQ(tracker->items[1]->AnchoredPosition(), Vector2(8, 0));
    EXPECT_EQ(row->GetObject()->ChildCount(), 3); // dots are never destroyed
}
