/*
 * Checks how UI layout reacts to the shape and the safe area of the screen. CanvasHeightAdjuster
 * rewrites a scaler's reference height when a canvas is created, UISafeAreaModifier moves or
 * resizes the rectangle it sits on, and UIScreenSafeArea does the same for lists of children. The
 * usual course is to set the screen in PlatformInfo, build a canvas tree and let an instantiation,
 * a frame step or a Refresh apply the result. Pixel insets become fractions of the screen;
 * multiplied by the canvas size and rounded, they give the offsets compared here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/CanvasHeightAdjuster.h"
#include "foundation/ui/UISafeAreaModifier.h"
#include "foundation/ui/UIScreenSafeArea.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;
using Kelvo::UI::CanvasHeightAdjuster;
using Kelvo::UI::CanvasHeightAdjusterSettings;
using Kelvo::UI::UISafeAreaModifier;
using Kelvo::UI::UIScreenSafeArea;
using Mode = UISafeAreaModifier::Mode;

namespace
{

struct SafeAreaFixture : ::testing::Test
{
    Runtime runtime;
    // PlatformInfo is static state that outlives a test, so it is reset on both sides: a test
    // neither inherits a screen nor leaves one behind.
    SafeAreaFixture() { PlatformInfo::Reset(); }
    ~SafeAreaFixture() override
    {
        PlatformInfo::Reset();
        // Static as well; EditorUsesFixedScreenFractions switches it on.
        UIScreenSafeArea::simulateIphoneX = false;
    }

    // The safe rectangle is in pixels with y counted up from the bottom edge: {0, 0, 1080, 2280}
    // on a screen 2340 high leaves 60 px at the top.
    static void Screen(int32_t w, int32_t h, Rect safe)
    {
        PlatformInfo::SetScreenSize(w, h);
        PlatformInfo::SetSafeArea(safe);
    }
    // A root overlay canvas (its rectangle is the screen over the scale factor).
    RectTransform* RootCanvas(float scale = 1.0f)
    {
        // A scale of 2 turns 1080 x 2340 pixels into 540 x 1170 canvas units, so expected offsets
        // have to be worked out in units, not pixels.
        RectTransform* rect = RectTransform::Create("Canvas");
        rect->GetObject()->AddComponent<Canvas>()->SetScaleFactor(scale);
        return rect;
    }
    // A child stretched over its parent.
    static RectTransform* Stretched(const std::string& name, RectTransform* parent)
    {
        RectTransform* rect = RectTransform::Create(name, parent);
        // With the anchors on the parent's corners and no size delta both offsets start at zero,
        // so a later offset is the applied inset itself. A top inset shows as a negative
        // OffsetMax.y.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        return rect;
    }
};

} // namespace

TEST_F(SafeAreaFixture, CanvasReferenceHeightFollowsTheClampedAspect)
{
    struct Case
    {
        int32_t w, h;
        float expected;
        bool writes;
    };
    // The expected height is 1008 x h / w with the aspect held in a range: 1080 x 2340 gives 2184.
    // 1536 x 2048 would give 1344 but stops at 1612.8, which 1200 x 1920 reaches exactly. At the
    // narrow end 2520 is cut to 2352.4, a little more than the 2352 of an exact 3:7; the tolerance
    // of 0.05 tells the two apart.
    const Case cases[] = {
        {1080, 1920, 1792.0f, false}, {1080, 2340, 2184.0f, true}, {1440, 3200, 2240.0f, true},
        {1080, 2400, 2240.0f, true},  {1200, 1920, 1612.8f, true}, {1536, 2048, 1612.8f, true},
        {1080, 2700, 2352.4f, true}, // narrower than 3:7 stops there
    };
    auto settings = std::make_shared<CanvasHeightAdjusterSettings>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        PlatformInfo::SetScreenSize(c.w, c.h);
        Object* canvas = runtime.CreateTemplate("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1008.0f, 1792.004f}); // authored, within 0.01 of 1792
        // Set on the template, so the copy has its settings from the start; the adjustment is done
        // when Instantiate returns, without a frame step.
        canvas->AddComponent<CanvasHeightAdjuster>()->settings = settings;

        Object* live = runtime.Instantiate("Canvas");
        auto* liveScaler = live->GetComponent<CanvasScaler>();
        EXPECT_NEAR(liveScaler->ReferenceResolution().y, c.expected, 0.05f);
        EXPECT_EQ(liveScaler->ReferenceResolution().x, 1008.0f);
        // The count is carried over from the template, where the authored value was the first
        // write. So 2 means the adjuster wrote once, and 1 that it left the value alone.
        EXPECT_EQ(liveScaler->ReferenceWrites(), c.writes ? 2 : 1);
    }
}

TEST_F(SafeAreaFixture, CanvasHeightAdjusterWithoutSettingsOrScreenDoesNothing)
{
    // A valid screen, so the missing settings are the only reason not to write. The second half
    // turns this round: settings are present, but a height of zero gives no usable aspect.
    PlatformInfo::SetScreenSize(1080, 2340);
    Object* canvas = runtime.CreateTemplate("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasHeightAdjuster>(); // no settings; the scaler is added for it
    Object* live = runtime.Instantiate("Canvas");
    ASSERT_NE(live->GetComponent<CanvasScaler>(), nullptr);
    EXPECT_EQ(live->GetComponent<CanvasScaler>()->ReferenceWrites(), 0);

    PlatformInfo::SetScreenSize(1080, 0);
    canvas->GetComponent<CanvasHeightAdjuster>()->settings = std::make_shared<CanvasHeightAdjusterSettings>();
    live = runtime.Instantiate("Canvas");
    EXPECT_EQ(live->GetComponent<CanvasScaler>()->ReferenceWrites(), 0);
}

TEST_F(SafeAreaFixture, NotchedPhoneMovesTopEdgesByTheInset)
{
    Screen(1080, 2340, {0, 0, 1080, 2280});
    EXPECT_FLOAT_EQ(UISafeAreaModifier::TopOffsetFraction(), 60.0f / 2340.0f);
    EXPECT_FLOAT_EQ(UISafeAreaModifier::BottomOffsetFraction(), 0.0f);
    EXPECT_FLOAT_EQ(UIScreenSafeArea::ScreenSafeAreaTopOffsetFraction(), 60.0f / 2340.0f);
    // Here the two classes differ: UIScreenSafeArea raises the empty bottom inset to 0.5 %, while
    // the modifier reports plain zero. At the top the real inset of about 2.6 % is above the
    // minimum of 1 %, so both agree.
    EXPECT_FLOAT_EQ(UIScreenSafeArea::ScreenSafeAreaBottomOffsetFraction(), 0.005f);

    RectTransform* canvas = RootCanvas();
    RectTransform* bar = Stretched("Bar", canvas);
    auto* modifier = bar->GetObject()->AddComponent<UISafeAreaModifier>();
    modifier->topMode = Mode::ApplyOffset;
    modifier->bottomMode = Mode::ApplyOffset;
    // The base value is added to the inset: 5 + 0 becomes the OffsetMin.y of 5 below.
    modifier->bottomBaseValue = 5;

    RectTransform* content = Stretched("Content", canvas);
    auto* screenArea = canvas->GetObject()->AddComponent<UIScreenSafeArea>();
    UIScreenSafeArea::Item item;
    item.applyTop = item.applyBottom = true;
    item.children = {content};
    screenArea->items = {item};
    // Both sizes can be asked for before anything is applied; they scale the fraction by the
    // height of the rectangle passed in, 2340 x 0.005 = 11.7 at the bottom.
    EXPECT_EQ(screenArea->items[0].topSize(*canvas), 60);
    EXPECT_EQ(screenArea->items[0].bottomSize(*canvas), 12); // 11.7 rounds to 12

    runtime.Step(0.016);
    EXPECT_EQ(bar->OffsetMax(), Vector2(0, -60));
    EXPECT_EQ(bar->OffsetMin(), Vector2(0, 5));
    EXPECT_EQ(content->OffsetMax(), Vector2(0, -60));
    EXPECT_EQ(content->OffsetMin(), Vector2(0, 12));

    // The modifier applied once; a later change of the safe area is not followed.
    PlatformInfo::SetSafeArea({0, 0, 1080, 2200});
    runtime.Step(0.016);
    EXPECT_EQ(bar->OffsetMax(), Vector2(0, -60));
}

TEST_F(SafeAreaFixture, WithoutNotchOnlyTheScreenSafeAreaKeepsItsMinimumInsets)
{
    PlatformInfo::SetScreenSize(1080, 1920); // whole screen safe
    RectTransform* canvas = RootCanvas();
    RectTransform* bar = Stretched("Bar", canvas);
    auto* modifier = bar->GetObject()->AddComponent<UISafeAreaModifier>();
    modifier->topMode = modifier->bottomMode = modifier->leftMode = modifier->rightMode = Mode::ApplyOffset;
    RectTransform* content = Stretched("Content", canvas);
    UIScreenSafeArea::Item item;
    item.applyTop = item.applyBottom = true;
    item.children = {content};
    canvas->GetObject()->AddComponent<UIScreenSafeArea>()->items = {item};

    runtime.Step(0.016);
    // The modifier knows no minimum, so four offset modes with zero insets and no base values
    // leave the bar exactly stretched.
    EXPECT_EQ(bar->OffsetMin(), Vector2(0, 0));
    EXPECT_EQ(bar->OffsetMax(), Vector2(0, 0));
    EXPECT_EQ(content->OffsetMax(), Vector2(0, -19)); // 1 % of 1920 = 19.2
    EXPECT_EQ(content->OffsetMin(), Vector2(0, 10));  // 0.5 % = 9.6
}

TEST_F(SafeAreaFixture, ModifierSizeRulesMeasureTheRootCanvasInCanvasUnits)
{
    // Root canvas 2184 units high, a top fraction of 0.03: 120 + round(65.52).
    Screen(1008, 2184, {0, 0, 1008, 2184.0f * 0.97f});
    RectTransform* canvas = RootCanvas();
    RectTransform* nested = RectTransform::Create("Nested", canvas);
    nested->SetSizeDelta({300, 300});
    // Measured on this canvas, 300 units high, the bar would become 120 + 9 = 129 high instead of
    // 186.
    nested->GetObject()->AddComponent<Canvas>(); // a nested canvas: the root one still measures
    RectTransform* bar = RectTransform::Create("Bar", nested);
    auto* modifier = bar->GetObject()->AddComponent<UISafeAreaModifier>();
    modifier->topMode = Mode::AddSafeAreaValueToSize;
    modifier->topBaseValue = 120;
    runtime.Step(0.016);
    EXPECT_FLOAT_EQ(bar->Height(), 186.0f);

    // Sides on a canvas scaled by 2 (540 x 1170 units): left 30 px, right 50 px of 1080.
    Screen(1080, 2340, {30, 0, 1000, 2340});
    RectTransform* scaled = RootCanvas(2.0f);
    RectTransform* panel = Stretched("Panel", scaled);
    auto* sides = panel->GetObject()->AddComponent<UISafeAreaModifier>();
    sides->leftMode = Mode::ApplyOffset;
    sides->leftBaseValue = 10;
    // Two size rules on one axis: the later (bottom) one wins.
    sides->topMode = Mode::AddSafeAreaValueToSize;
    sides->topBaseValue = 500;
    sides->bottomMode = Mode::AddSafeAreaValueToSize;
    sides->bottomBaseValue = 70;
    // Refresh applies the rules at once, without a frame step. A size rule replaces the stretched
    // height of 1170: the bottom rule gives 70 plus an inset of 0, where the top one would have
    // given 500.
    sides->Refresh();
    EXPECT_EQ(panel->OffsetMin().x, 10.0f + 15.0f); // round(540 x 30 / 1080)
    // No rightMode was set, so the 50 px on that side do not move the edge.
    EXPECT_EQ(panel->OffsetMax().x, 0.0f);
    EXPECT_FLOAT_EQ(panel->Height(), 70.0f);

    RectTransform* column = Stretched("Column", scaled);
    auto* right = column->GetObject()->AddComponent<UISafeAreaModifier>();
    right->rightMode = Mode::AddSafeAreaValueToSize;
    right->rightBaseValue = 100;
    right->Refresh();
    EXPECT_FLOAT_EQ(column->Width(), 100.0f + 25.0f); // round(540 x 50 / 1080)
}

TEST_F(SafeAreaFixture, ScreenSafeAreaAddsAnInsetToHeightAndFollowsResizes)
{
    Screen(1000, 2000, {0, 40, 1000, 1920}); // bottom 0.02, top 0.02
    RectTransform* canvas = RootCanvas();
    RectTransform* area = RectTransform::Create("Area", canvas);
    area->SetSizeDelta({1000, 2000});
    RectTransform* footer = RectTransform::Create("Footer", area);
    RectTransform* header = RectTransform::Create("Header", area);
    auto* screenArea = area->GetObject()->AddComponent<UIScreenSafeArea>();
    UIScreenSafeArea::Item bottom;
    bottom.addToHeight = true;
    bottom.baseHeight = 200;
    bottom.fromTopOrBottom = false;
    bottom.children = {footer};
    UIScreenSafeArea::Item top = bottom;
    top.fromTopOrBottom = true;
    top.baseHeight = 100;
    top.children = {header};
    screenArea->items = {bottom, top};

    runtime.Step(0.016);
    // 0.02 of the area's 2000 units is 40, added to the base heights of 200 and 100; the width is
    // not touched.
    EXPECT_EQ(footer->SizeDelta(), Vector2(100, 240));
    EXPECT_EQ(header->SizeDelta(), Vector2(100, 140));

    area->SetSizeDelta({1000, 1000}); // OnResized: insets of the new height
    // The sum starts again from baseHeight, not from the current height: 200 + 0.02 x 1000 = 220,
    // where adding to the 240 would give 260. The inset follows the area the component sits on,
    // not the canvas, which is still 2000 high.
    EXPECT_EQ(footer->SizeDelta(), Vector2(100, 220));
    EXPECT_EQ(header->SizeDelta(), Vector2(100, 120));
}

TEST_F(SafeAreaFixture, MissingChildIsLoggedAndSkipped)
{
    LogCapture log;
    RectTransform* canvas = RootCanvas();
    RectTransform* gone = RectTransform::Create("Gone", canvas);
    RectTransform* kept = Stretched("Kept", canvas);
    UIScreenSafeArea::Item item;
    item.applyTop = true;
    // Two kinds of missing child: a handle that was never set and one whose object is destroyed
    // before the component runs. Each must cost one error and no more, and the loop has to go on
    // to reach kept.
    item.children = {Handle<RectTransform>(), gone, kept};
    runtime.Destroy(gone->GetObject());
    runtime.Step(0.016); // gone is freed at the end of this frame
    canvas->GetObject()->AddComponent<UIScreenSafeArea>()->items = {item};
    runtime.Step(0.016);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"UIScreenSafeArea has a NULL child!",
                                                                    "UIScreenSafeArea has a NULL child!"}));
    // The test sets no screen of its own: -19 is the 1 % minimum, rounded, on the screen that
    // Reset leaves.
    EXPECT_EQ(kept->OffsetMax(), Vector2(0, -19));
}

TEST_F(SafeAreaFixture, EditorUsesFixedScreenFractions)
{
    Screen(1080, 2340, {0, 0, 1080, 2280});
    // In the editor the 60 px notch set above is ignored, and so are the minimum insets of a
    // device: both fractions are exactly zero until the simulation flag is set.
    PlatformInfo::SetPlatform(RuntimePlatform::LinuxEditor);
    EXPECT_EQ(UIScreenSafeArea::ScreenSafeAreaTopOffsetFraction(), 0.0f);
    EXPECT_EQ(UIScreenSafeArea::ScreenSafeAreaBottomOffsetFraction(), 0.0f);
    UIScreenSafeArea::simulateIphoneX = true;
    EXPECT_FLOAT_EQ(UIScreenSafeArea::ScreenSafeAreaTopOffsetFraction(), 0.0491f);
    EXPECT_FLOAT_EQ(UIScreenSafeArea::ScreenSafeAreaBottomOffsetFraction(), 0.0379f);
}
