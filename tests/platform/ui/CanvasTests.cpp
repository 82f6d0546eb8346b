/*
 * Drives the user interface without a window: tests build canvases and controls, feed in pointer
 * calls, step frames by hand and check layout, ray casts, clicks, drags, scrolling, meshes and
 * button polling. Screen and pointer state is static, so the fixture resets it before and after
 * each test. Small probe components record the callbacks they receive. Checks that depend on
 * elapsed time or on a frame come after a runtime step, while clicks are checked directly after
 * the pointer call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

using namespace Engine;

namespace
{

// Counts resize callbacks, so a test can tell one notification from none or from two.
struct Sized : Component, IResizeHandler
{
    int resized = 0;
    void OnResized() override { ++resized; }
};

// A screen of 1000 x 2000 pixels; canvases get a ray caster.
struct UiFixture : ::testing::Test
{
    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so pointer state is reset while the runtime still exists.
    Runtime runtime;
    UiFixture()
    {
        PlatformInfo::Reset();
        PlatformInfo::SetScreenSize(1000, 2000);
        PointerInput::Reset();
    }
    ~UiFixture() override
    {
        PointerInput::Reset();
        PlatformInfo::Reset();
    }
    // Creating the rectangle also creates its object, and the other components are added to that.
    // The caller gets a plain pointer and does not delete it.
    Canvas* MakeCanvas(const std::string& name, int order)
    {
        RectTransform* rect = RectTransform::Create(name);
        Canvas* canvas = rect->GetObject()->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        rect->GetObject()->AddComponent<GraphicRaycaster>();
        return canvas;
    }
    // A full-size child of `parent` with a button on an image.
    Button* MakeButton(Object* parent, const std::string& name)
    {
        RectTransform* rect = RectTransform::Create(name, parent);
        // Anchors at opposite corners with a zero size delta give exactly the parent's size, and
        // the button follows when the parent changes.
        rect->SetAnchors(Vector2::Zero(), Vector2::One());
        rect->SetSizeDelta(Vector2::Zero());
        // The image gives ray casts something to hit; the button on the same object then reacts to
        // the click.
        rect->GetObject()->AddComponent<Image>();
        return rect->GetObject()->AddComponent<Button>();
    }
};

} // namespace

TEST_F(UiFixture, RectTransformGeometryOffsetsAndResizeNotifications)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    RectTransform* root = RectTransform::Of(canvas->GetObject());
    EXPECT_EQ(root->Size(), Vector2(1000, 2000));

    RectTransform* panel = RectTransform::Create("Panel", root);
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetPivot({0, 1});
    panel->SetOffsetMin({10, 20});
    panel->SetOffsetMax({-30, -40});
    // The offsets are distances from the anchored corners: 1000 - 10 - 30 = 960 wide and 2000 - 20
    // - 40 = 1940 high.
    EXPECT_EQ(panel->Size(), Vector2(960, 1940));
    EXPECT_EQ(panel->OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(panel->OffsetMax(), Vector2(-30, -40));
    // The local rectangle is measured from the pivot. With the pivot at the top left, x starts at
    // 0 and y runs from -1940 up to 0.
    EXPECT_EQ(panel->Rect(), Engine::Rect(0, -1940, 960, 1940));

    // Added after the layout above, so the count starts at zero and covers later changes only.
    Sized* sized = panel->GetObject()->AddComponent<Sized>();
    panel->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 500);
    EXPECT_FLOAT_EQ(panel->Width(), 500);
    EXPECT_EQ(sized->resized, 1);
    panel->SetAnchoredPosition({5, 5}); // moving is no resize
    EXPECT_EQ(sized->resized, 1);
    // A parent's size change reaches the stretched child.
    PlatformInfo::SetScreenSize(1200, 2000);
    // The frame step lets the canvas take up the new screen width before the sizes are checked.
    runtime.Step(0.1);
    EXPECT_EQ(sized->resized, 2);
    EXPECT_FLOAT_EQ(root->Width(), 1200);

    // Screen points map into the rectangle through the canvas scale.
    RectTransform* box = RectTransform::Create("Box", root);
    box->SetSize({100, 50});
    box->SetAnchoredPosition({0, 0}); // centred
    // The centre of the 1200 x 2000 screen is (600, 1000), so the 100 x 50 box spans 550 to 650
    // across and 975 to 1025 up. 651 is just outside, and the local corner (50, 25) lands on (650,
    // 1025).
    EXPECT_TRUE(box->ContainsScreenPoint({600, 1000}));
    EXPECT_FALSE(box->ContainsScreenPoint({651, 1000}));
    EXPECT_EQ(box->LocalToScreen({50, 25}), Vector2(650, 1025));
}

TEST_F(UiFixture, CanvasScalerMatchesReferenceResolution)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    CanvasScaler* scaler = canvas->GetObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({500, 800});
    scaler->SetMatchWidthOrHeight(1); // height
    // Matching the height gives 2000 / 800 = 2.5. The canvas is then measured in scaled units:
    // 1000 / 2.5 = 400 by 2000 / 2.5 = 800.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.5f);
    EXPECT_EQ(RectTransform::Of(canvas->GetObject())->Size(), Vector2(400, 800));
    scaler->SetMatchWidthOrHeight(0); // width
    // Matching the width gives 1000 / 500 = 2, so the match value decides which side of the
    // reference counts.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    PlatformInfo::SetDpi(192);
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    // In this mode the scale comes from the dots per inch: 192 gives 2, twice a base of 96. The
    // reference resolution set above plays no part.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
}

TEST_F(UiFixture, RaycastOrderGroupsMasksAndClicks)
{
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Button* below = MakeButton(low->GetObject(), "Below");
    int belowClicks = 0;
    below->onClick.Add([&] { ++belowClicks; });

    // The higher canvas catches the tap over its whole area.
    Image* cover = RectTransform::Create("Cover", high->GetObject())->GetObject()->AddComponent<Image>();
    // The cover is centred and as large as the screen, so a tap at any point meets it before the
    // button on the lower canvas.
    RectTransform::Of(cover->GetObject())->SetSize({1000, 2000});
    EXPECT_EQ(PointerInput::Raycast({500, 500}).object, cover->GetObject());
    // The cover has no click handler, yet the tap is used up: the topmost hit takes it and it is
    // not passed on to what lies beneath.
    PointerInput::Tap({500, 500});
    EXPECT_EQ(belowClicks, 0);

    // A group that does not block ray casts lets the pointer through.
    CanvasGroup* group = high->GetObject()->AddComponent<CanvasGroup>();
    // The group sits on the canvas object, so its flag also holds for the cover below it. The flag
    // is switched back after the tap to leave the next case with a blocking cover.
    group->SetBlocksRaycasts(false);
    PointerInput::Tap({500, 500});
    EXPECT_EQ(belowClicks, 1);
    group->SetBlocksRaycasts(true);
    // A switched-off canvas or ray caster takes nothing.
    high->SetEnabled(false);
    PointerInput::Tap({500, 500});
    EXPECT_EQ(belowClicks, 2);
    high->SetEnabled(true);
    high->GetObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    PointerInput::Tap({500, 500});
    EXPECT_EQ(belowClicks, 3);
    high->GetObject()->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    // Takes the cover out of the way for the rest of the test, with its canvas and ray caster on
    // again. Otherwise the missing clicks below would prove nothing about the button.
    cover->SetRaycastTarget(false);

    // Non-interactable (own flag or group) never clicks; a release elsewhere does not click.
    below->SetInteractable(false);
    PointerInput::Tap({500, 500});
    EXPECT_EQ(belowClicks, 3);
    below->SetInteractable(true);
    // The button's own flag is on again, so it is the group on its parent canvas that stops this
    // click.
    low->GetObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
    PointerInput::Tap({500, 500});
    EXPECT_EQ(belowClicks, 3);
    low->GetObject()->GetComponent<CanvasGroup>()->SetInteractable(true);
    // Shrinks the button to the left half, x from 0 to 500, so that the release at 900 falls
    // outside it.
    RectTransform::Of(below->GetObject())->SetAnchors({0, 0}, {0.5f, 1});
    PointerInput::Press({100, 100});
    EXPECT_TRUE(below->IsPressed());
    PointerInput::Release({900, 100});
    // The release ends the pressed state wherever it happens; a click also needs the pointer to be
    // over the button.
    EXPECT_FALSE(below->IsPressed());
    EXPECT_EQ(belowClicks, 3);

    // A mask clips the ray cast of its children.
    RectTransform* maskRect = RectTransform::Create("Mask", low->GetObject());
    maskRect->SetSize({100, 100});
    maskRect->GetObject()->AddComponent<RectMask2D>();
    Image* inside = RectTransform::Create("Big", maskRect)->GetObject()->AddComponent<Image>();
    RectTransform::Of(inside->GetObject())->SetSize({800, 800});
    EXPECT_EQ(PointerInput::Raycast({500, 1000}).object, inside->GetObject());
    // The mask covers 450 to 550 across, while the image reaches from 100 to 900. The point at 700
    // is on the image but outside the mask, and the half-width button does not reach it either, so
    // nothing is hit.
    EXPECT_EQ(PointerInput::Raycast({700, 1000}).object, nullptr);
}

namespace
{
struct DragProbe : Component, IDragStartHandler, IDragStepHandler, IDragFinishHandler
{
    std::vector<std::string> seen;
    Vector2 moved;
    void OnDragStart(PointerEventData& d) override
    {
        seen.push_back("start");
        (void)d;
    }
    void OnDragStep(PointerEventData& d) override
    {
        seen.push_back("step");
        // Adds up the deltas, which shows how much movement the handler was told about, not just
        // that it was called.
        moved += d.delta;
    }
    void OnDragFinish(PointerEventData&) override { seen.push_back("finish"); }
};
} // namespace

TEST_F(UiFixture, DragGoesToNearestAncestorAndCancelsTheClick)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    RectTransform* list = RectTransform::Create("List", canvas->GetObject());
    list->SetAnchors({0, 0}, {1, 1});
    list->SetSizeDelta({0, 0});
    // The probe sits on the parent and the press lands on the button inside it. The button takes
    // no drags, so the search for a handler goes up to the list.
    DragProbe* probe = list->GetObject()->AddComponent<DragProbe>();
    Button* button = MakeButton(list->GetObject(), "Row");
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    PointerInput::Press({100, 100});
    PointerInput::Move({105, 100}); // under the threshold
    EXPECT_TRUE(probe->seen.empty());
    // 40 pixels from the press is past the threshold. This one move delivers both the start and
    // the first step.
    PointerInput::Move({140, 100});
    EXPECT_FALSE(button->IsPressed()); // the drag took the press
    PointerInput::Release({140, 100});
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"start", "step", "finish"}));
    // A step carries the distance since the previous move, 140 - 105 = 35. The 5 pixels moved
    // below the threshold are not made up for.
    EXPECT_EQ(probe->moved, Vector2(35, 0));
    EXPECT_EQ(clicks, 0);
    // A fresh tap clicks again, so the cancelled click belongs to the drag and not to the button.
    PointerInput::Tap({100, 100});
    EXPECT_EQ(clicks, 1);

    // With multi-touch off a second finger is ignored.
    PointerInput::SetMultiTouchEnabled(false);
    PointerInput::Press({100, 100}, 0);
    PointerInput::Press({100, 100}, 1);
    // The second press is not recorded, so its release has nothing to end. The first finger still
    // completes its own click, which gives the single extra one.
    EXPECT_EQ(PointerInput::PointerCount(), 1);
    PointerInput::Release({100, 100}, 1);
    PointerInput::Release({100, 100}, 0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, ScrollViewDragsInertiaElasticAndEvents)
{
    Canvas* canvas = MakeCanvas("Root", 0);
    RectTransform* view = RectTransform::Create("Scroll", canvas->GetObject());
    view->SetSize({400, 400});
    view->GetObject()->AddComponent<Image>();
    ScrollRect* scroll = view->GetObject()->AddComponent<ScrollRect>();
    RectTransform* content = RectTransform::Create("Content", view);
    // With anchor and pivot both at the top left, an anchored x of 0 shows the start of the
    // content. The other end is at 400 - 2000 = -1600, so the starting x of -200 leaves room on
    // both sides.
    content->SetAnchors({0, 1}, {0, 1});
    content->SetPivot({0, 1});
    content->SetSize({2000, 400});
    content->SetAnchoredPosition({-200, 0});
    scroll->SetContent(content);
    scroll->SetVertical(false);
    int changes = 0;
    scroll->onValueChanged.Add([&](Vector2) { ++changes; });

    PointerInput::Press({500, 1000});
    PointerInput::Move({450, 1000});
    // The velocity is distance over time, so time has to pass between the moves.
    runtime.Step(0.1);
    PointerInput::Move({400, 1000});
    runtime.Step(0.1);
    // The drag starts where the pointer passed the threshold (450).
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -250);
    EXPECT_LT(scroll->Velocity().x, 0);
    PointerInput::Release({400, 1000});
    // The move that started the drag left the content in place, so the second move gives the first
    // and so far single event.
    EXPECT_EQ(changes, 1);
    runtime.Step(0.1);
    EXPECT_LT(content->AnchoredPosition().x, -250); // inertia carries on
    EXPECT_EQ(changes, 2);
    // Clears the velocity left from the release. The step after it must leave the position as it
    // was.
    scroll->StopMovement();
    float x = content->AnchoredPosition().x;
    runtime.Step(0.1);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, x);

    // Pulled past the start it returns elastically.
    content->SetAnchoredPosition({100, 0});
    // Three seconds in small steps let the pull back to 0 settle. It closes in gradually, hence
    // the tolerance of half a unit below.
    for (int i = 0; i < 60; ++i)
        runtime.Step(0.05);
    EXPECT_NEAR(content->AnchoredPosition().x, 0, 0.5);
}

TEST_F(UiFixture, GraphicMeshModifiersAndDirtyRebuilds)
{
    struct Tint : Component, IMeshModifier
    {
        void OnMeshModify(VertexHelper& vh) override
        {
            UIVertex v;
            for (int i = 0; i < vh.CurrentVertCount(); ++i)
            {
                // The vertex is copied out, changed and written back, so the position and the
                // other fields survive the new colour.
                vh.PopulateUIVertex(v, i);
                v.color = Color32(1, 2, 3, 4);
                vh.SetUIVertex(v, i);
            }
        }
    };
    Canvas* canvas = MakeCanvas("Root", 0);
    RectTransform* rect = RectTransform::Create("Img", canvas->GetObject());
    rect->SetSize({20, 10});
    Image* image = rect->GetObject()->AddComponent<Image>();
    ASSERT_EQ(image->Mesh().CurrentVertCount(), 4);
    // The pivot is in the middle, so the 20 x 10 image runs from -10 to 10 and from -5 to 5.
    // Vertex 0 is the lower left corner and vertex 2 the opposite one.
    EXPECT_EQ(image->Mesh().Vertices()[0].position, Vector3(-10, -5, 0));
    EXPECT_EQ(image->Mesh().Vertices()[2].position, Vector3(10, 5, 0));
    int builds = image->RebuildCount();
    image->Mesh();
    // Reading an unchanged mesh again must return the stored one. The count is compared with a
    // saved value, so the number of earlier builds does not matter.
    EXPECT_EQ(image->RebuildCount(), builds);
    rect->GetObject()->AddComponent<Tint>();
    image->SetVerticesDirty();
    // Marking only notes that the mesh is out of date; this call rebuilds it without a frame step.
    // The count then rises by exactly one, with the modifier applied.
    Graphic::RebuildDirty();
    EXPECT_EQ(image->RebuildCount(), builds + 1);
    EXPECT_EQ(image->Mesh().Vertices()[1].color, Color32(1, 2, 3, 4));
}

namespace
{
// What the primary button polling answers inside each frame.
struct PrimaryProbe : Component
{
    std::vector<std::pair<bool, bool>> frames; // (down, held)
    bool pressInFrame = false;
    void OnFrame() override
    {
        // Presses before taking the sample, so the recorded pair shows whether a press made during
        // a frame is seen in that same frame. The flag is cleared to make it happen once.
        if (pressInFrame)
        {
            pressInFrame = false;
            PointerInput::Press({10, 10});
        }
        frames.emplace_back(PointerInput::PrimaryButtonDown(), PointerInput::PrimaryButtonHeld());
    }
};
} // namespace

TEST_F(UiFixture, PrimaryButtonPollingCountsFramesAtAnyTimeScale)
{
    auto* probe = runtime.CreateObject("Probe")->AddComponent<PrimaryProbe>();
    using F = std::pair<bool, bool>;
    runtime.Step(0.1);
    PointerInput::Press({10, 10});
    // Held follows the press at once, before a frame has run.
    EXPECT_TRUE(PointerInput::PrimaryButtonHeld());
    Time::SetTimeScale(0); // a paused battle
    // Frames still run at time scale 0, so the press counts as down in this frame and as merely
    // held in the next.
    runtime.Step(0.1);
    EXPECT_TRUE(PointerInput::PrimaryButtonDown()) << "between frames: the last frame's answer";
    runtime.Step(0.1);
    PointerInput::Release({10, 10});
    runtime.Step(0.1);
    PointerInput::Press({10, 10}, 1); // another finger is not the primary button
    runtime.Step(0.1);
    PointerInput::Release({10, 10}, 1);
    PointerInput::Tap({10, 10}); // down and up between two frames
    runtime.Step(0.1);
    probe->pressInFrame = true; // a press inside a frame counts for that frame
    runtime.Step(0.1);
    runtime.Step(0.1);
    // One pair per step. The tap between frames gives (true, false): the press is not lost, though
    // the button is up again by the time the frame looks. The press inside a frame gives (true,
    // true), then (false, true).
    EXPECT_EQ(probe->frames, (std::vector<F>{{false, false}, {true, true}, {false, true}, {false, false},
                                             {false, false}, {true, false}, {true, true}, {false, true}}));
}

TEST_F(UiFixture, PointerInputGoesThroughTheCurrentEventSystem)
{
    Canvas* canvas = MakeCanvas("Canvas", 0);
    int clicks = 0;
    MakeButton(canvas->GetObject(), "Button")->onClick.Add([&] { ++clicks; });
    PointerInput::Tap({500, 500});
    EXPECT_EQ(clicks, 1) << "no event system at all: direct";

    // Two scenes' event systems, both off at first as their controllers find them.
    Object* first = runtime.CreateObject("EventSystem");
    // Switched off before the component is added, so the event system never becomes current on its
    // way in.
    first->SetActive(false);
    EventSystem* a = first->AddComponent<EventSystem>();
    Object* second = runtime.CreateObject("EventSystem");
    second->SetActive(false);
    EventSystem* b = second->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), nullptr);
    // Having event systems that are all off differs from having none: then input went straight to
    // the button, now it is dropped.
    PointerInput::Tap({500, 500});
    EXPECT_EQ(clicks, 1) << "every event system off: nothing is notified";
    PointerInput::Press({500, 500});
    EXPECT_TRUE(PointerInput::PrimaryButtonHeld()) << "polling goes on";
    PointerInput::Release({500, 500});

    first->SetActive(true);
    second->SetActive(true);
    EXPECT_EQ(EventSystem::Current(), a) << "the first switched on";
    PointerInput::Tap({500, 500});
    EXPECT_EQ(clicks, 2);
    a->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), b);
    // Switching on puts a system at the end of the line. The current one keeps its place until it
    // is switched off or destroyed.
    a->SetEnabled(true);
    EXPECT_EQ(EventSystem::Current(), b) << "on again, it waits behind the other";
    runtime.Destroy(second);
    // A step of zero length lets the destruction take effect without any time passing; after it
    // the waiting system takes over.
    runtime.Step(0);
    EXPECT_EQ(EventSystem::Current(), a);
    PointerInput::Tap({500, 500});
    EXPECT_EQ(clicks, 3);
}
