/*
 * Checks the small widgets one at a time: the progress bar's fill, the buttons that repeat while
 * held, the buttons that click on release, the components that copy sizes, and the fade of a
 * canvas group. The tests share the plain UI fixture and build their own scene on a canvas.
 * Pointer calls and size changes act at once, so their results are asserted without a frame;
 * repeats and fades need frames, and the time scale shows which clock they follow.
 */
#include <vector>

#include "UITestSupport.h"
#include "foundation/ui/UIProgressBar.h"
#include "foundation/ui/UIRectTransformSync.h"
#include "foundation/ui/UIRepeatButton.h"
#include "foundation/ui/UISelectableButton.h"
#include "foundation/ui/UIUtils.h"
#include "platform/ui/ScrollRect.h"

using namespace Engine;
using namespace Kelvo::UI;

using WidgetTest = UITest::Fixture;

TEST_F(WidgetTest, ProgressBarPlacesTheFill)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    // The bar is built as a template so its scene data is there at creation.
    Object* templ = runtime.CreateTemplate("Bar");
    templ->AddComponent<RectTransform>()->SetSize({200, 20});
    Object* fillObject = runtime.CreateObject("Fill", templ);
    fillObject->AddComponent<RectTransform>();
    auto* templBar = templ->AddComponent<UIProgressBar>();
    templBar->rectFill = RectTransform::Of(fillObject);
    templBar->min = 0.1f;
    templBar->initialProgress = 0.5f;
    // The copy must point to its own fill. If the reference still led to the template's fill, the
    // bar would resize an object outside its own hierarchy, so the test stops there.
    UIProgressBar* bar = runtime.Instantiate("Bar", canvas->GetObject())->GetComponent<UIProgressBar>();
    RectTransform* fill = bar->rectFill.Get();
    ASSERT_NE(fill->GetObject(), fillObject);

    // Reading before the first frame applies the initial progress.
    EXPECT_FALSE(bar->Initialized());
    // This read has to come before the width check, since it is what places the fill: (0.1 + 0.9 *
    // 0.5) * 200 = 110.
    EXPECT_FLOAT_EQ(bar->Progress(), 0.5f);
    EXPECT_FLOAT_EQ(fill->Width(), (0.1f + 0.9f * 0.5f) * 200);
    EXPECT_EQ(fill->Pivot(), Vector2(0, 0.5f));
    EXPECT_EQ(fill->AnchorMin(), Vector2(0, 0.5f));

    bar->SetProgress(0);
    // At zero the fill keeps the share set by min: 0.1 * 200 = 20. Its height is that of the bar.
    EXPECT_FLOAT_EQ(fill->Width(), 20);
    EXPECT_FLOAT_EQ(fill->Height(), 20);
    bar->SetProgress(1);
    EXPECT_FLOAT_EQ(fill->Width(), 200);
    // The same value places nothing again; a value above 1 compares unequal and places at 1.
    fill->SetSize({5, 5});
    // The 5 x 5 size is a marker: it survives if nothing is placed and is overwritten if the fill
    // is placed again.
    bar->SetProgress(1);
    EXPECT_FLOAT_EQ(fill->Width(), 5);
    bar->SetProgress(1.5f);
    EXPECT_FLOAT_EQ(fill->Width(), 200);
    EXPECT_FLOAT_EQ(bar->Progress(), 1);
    EXPECT_FLOAT_EQ(bar->debugValue, 1);

    // Other directions, a resize, and hiding at zero.
    bar->direction = UIProgressBar::Direction::TopToBottom;
    // The resize alone places the fill again, now by the new direction; no frame or SetProgress is
    // needed. At progress 1 it covers the whole 300 x 100 and hangs from the top edge.
    bar->rectRoot->SetSize({300, 100});
    EXPECT_EQ(fill->Pivot(), Vector2(0.5f, 1));
    EXPECT_FLOAT_EQ(fill->Width(), 300);
    EXPECT_FLOAT_EQ(fill->Height(), 100);
    bar->disableGraphicOnZeroProgress = true;
    bar->SetProgress(0);
    // With this switch on, zero hides the fill instead of leaving the 10 units that min would
    // give.
    EXPECT_FALSE(fill->GetObject()->ActiveSelf());
    bar->SetProgress(0.5f);
    EXPECT_TRUE(fill->GetObject()->ActiveSelf());
    // (0.1 + 0.9 * 0.5) * 100 = 55, measured along the height now.
    EXPECT_FLOAT_EQ(fill->Height(), 55);
}

TEST_F(WidgetTest, RepeatButtonRepeatsOnGameTime)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    Button* button = MakeButton(canvas);
    auto* repeat = button->GetObject()->AddComponent<UIRepeatButton>();
    std::vector<double> clicks;
    // Repeats are raised through the button's own onClick, so this one listener counts them
    // together with the click on release.
    button->onClick.Add([&] { clicks.push_back(Time::TimeSinceStart()); });
    Frame(0.05);
    double pressed = Time::TimeSinceStart();
    PointerInput::Press({500, 500});
    // Eleven frames of 0.05. The first repeat is due 0.3 after the press and the others 0.1 apart,
    // so 0.3, 0.4 and 0.5 fall inside.
    Run(0.55, 0.05);
    ASSERT_EQ(clicks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // A repeat can come only on a frame, so each has a window of one frame length from its due
        // time. The 1e-6 absorbs rounding in the summed steps.
        EXPECT_GE(clicks[i] - pressed, 0.3 + 0.1 * static_cast<double>(i) - 1e-6) << i;
        EXPECT_LT(clicks[i] - pressed, 0.35 + 0.1 * static_cast<double>(i)) << i;
    }
    PointerInput::Release({500, 500}); // the button's own click
    EXPECT_EQ(clicks.size(), 4u);
    // -1 marks a button that is not held.
    EXPECT_EQ(repeat->downTime, -1.0);

    // Nothing repeats while the game's time scale is 0.
    Time::SetTimeScale(0);
    PointerInput::Press({500, 500});
    Run(1.0, 0.05);
    EXPECT_EQ(clicks.size(), 4u);
    Time::SetTimeScale(1);
    PointerInput::Release({500, 500});
}

TEST_F(WidgetTest, RepeatSelectableClicksOnReleaseUnlessDragged)
{
    PlatformInfo::SetDpi(200); // a fifth of an inch: 40 pixels
    Canvas* canvas = MakeCanvas("Root", 0);
    RectTransform* list = RectTransform::Create("List", canvas->GetObject());
    list->SetSize({1000, 2000});
    list->GetObject()->AddComponent<Image>();
    ScrollRect* scroll = list->GetObject()->AddComponent<ScrollRect>();
    RectTransform* content = RectTransform::Create("Content", list);
    // Twice as high as the list, so there is something to scroll in the drag below.
    content->SetSize({1000, 4000});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    RectTransform* rect = RectTransform::Create("Plus", content);
    rect->SetSize({400, 400});
    rect->GetObject()->AddComponent<Image>();
    auto* control = rect->GetObject()->AddComponent<UIRepeatSelectable>();
    int clicks = 0;
    control->onClick.Add([&] { ++clicks; });

    Frame(0.05);
    PointerInput::Press({500, 1000});
    // Long enough for the repeat at 0.3 and too short for the one at 0.4.
    Run(0.35, 0.05);
    EXPECT_EQ(clicks, 1); // one repeated click
    PointerInput::Release({500, 1000});
    EXPECT_EQ(clicks, 2); // and the release click

    // Dragged beyond a fifth of an inch: no release click, no repeats, and the list scrolls.
    float before = content->AnchoredPosition().y;
    PointerInput::Press({500, 1000});
    // 30 pixels stay within the limit of 40; the second move brings the total to 60 and ends the
    // claim to a click.
    PointerInput::Move({500, 1030});
    PointerInput::Move({500, 1060});
    EXPECT_FALSE(control->eligibleForClick);
    // Held for longer than the 0.3 delay, so a repeat would have shown up if the drag had not
    // stopped it.
    Run(0.5, 0.05);
    PointerInput::Release({500, 1060});
    EXPECT_EQ(clicks, 2);
    EXPECT_GT(content->AnchoredPosition().y, before);

    control->SetInteractable(false);
    PointerInput::Tap({500, 1000});
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, SelectableButtonsClickOnReleaseWhenInteractable)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    RectTransform* rect = RectTransform::Create("Button", canvas->GetObject());
    rect->SetSize({200, 200});
    rect->GetObject()->AddComponent<Image>();
    auto* button = rect->GetObject()->AddComponent<UISelectableButton>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    PointerInput::Press({500, 1000});
    EXPECT_TRUE(button->IsButtonPressed());
    PointerInput::Release({900, 1900}); // released outside: still a click
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    PointerInput::Tap({500, 1000});
    EXPECT_EQ(clicks, 1);

    RectTransform* goRect = RectTransform::Create("ButtonGO", canvas->GetObject());
    goRect->SetSize({100, 100});
    // 500 above the centre of the 1000 x 2000 screen, which is the point (500, 1500) tapped below
    // and clear of the first button.
    goRect->SetAnchoredPosition({0, 500});
    goRect->GetObject()->AddComponent<Image>();
    auto* go = goRect->GetObject()->AddComponent<UISelectableButtonGO>();
    Object* sender = nullptr;
    go->onClick.Add([&](Object* o) { sender = o; });
    PointerInput::Tap({500, 1500});
    EXPECT_EQ(sender, goRect->GetObject());
}

TEST_F(WidgetTest, SizeCopyingAndGroupFade)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    RectTransform* source = RectTransform::Create("Source", canvas->GetObject());
    RectTransform* a = RectTransform::Create("A", canvas->GetObject());
    RectTransform* b = RectTransform::Create("B", canvas->GetObject());
    auto* sync = source->GetObject()->AddComponent<UIRectTransformSync>();
    // The null entry has to be skipped without keeping the others from being synced.
    sync->targets = {a, nullptr};
    sync->syncWidth = true;
    source->SetSize({300, 40});
    EXPECT_FLOAT_EQ(a->Width(), 300);
    EXPECT_FLOAT_EQ(a->Height(), 100); // height not synced
    EXPECT_EQ(sync->source(), source);

    auto* children = source->GetObject()->AddComponent<SyncRectTransformSizeDeltaInChildren>();
    children->children = {b};
    // Both components sit on the same source and answer its resize; this one copies width and
    // height.
    source->SetSize({310, 50});
    EXPECT_EQ(b->Size(), Vector2(310, 50));

    RectTransform* child = RectTransform::Create("Child", b);
    auto* fit = child->GetObject()->AddComponent<FitParentRectTransformSizeDelta>();
    child->SetSize({1, 1}); // its own resize fits it to the parent
    EXPECT_EQ(child->Size(), Vector2(310, 50));
    (void)fit;

    CanvasGroup* group = canvas->GetObject()->AddComponent<CanvasGroup>();
    bool called = false;
    // With a duration of 0 the alpha is set and the callback run before the call returns.
    UIUtils::AnimateGroupAlpha(group, 0.25f, 0, false, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);
    called = false;
    UIUtils::AnimateGroupAlpha(group, 1, 0.5f, false, [&] { called = true; });
    Time::SetTimeScale(0); // scaled time: the fade waits
    Run(0.5);
    EXPECT_FALSE(called);
    Time::SetTimeScale(1);
    Run(0.25);
    // Halfway from 0.25 to 1: 0.25 + 0.75 * 0.5 = 0.625. The paused half second added nothing.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.625f);
    Run(0.25);
    EXPECT_TRUE(called);
    called = false;
    UIUtils::AnimateGroupAlpha(group, 0, 0.5f, true, [&] { called = true; });
    Time::SetTimeScale(0);
    Run(0.5); // unscaled: runs while paused
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    Time::SetTimeScale(1);
}
