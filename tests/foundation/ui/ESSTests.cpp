/*
 * Checks the two ways of shutting off UI input: ESS, a persistent overlay that swallows the
 * pointer while at least one hold is open, and ESSRaycaster, which turns the ray casters of
 * registered canvases on or off together. Disable adds a hold and Enable releases one, and the
 * overlay's canvas follows that count. The last test goes without the shared fixture, because the
 * start-up hook must be installed before the runtime starts.
 */
#include "UITestSupport.h"

using namespace Engine;
using Kelvo::UI::ESS;
using Kelvo::UI::ESSRaycaster;

using ESSTest = UITest::Fixture;

TEST_F(ESSTest, CountedHoldsSwitchTheOverlayAndStopInput)
{
    ESS* ess = ESS::instance();
    ASSERT_NE(ess, nullptr);
    EXPECT_EQ(ess->GetObject()->Name(), "ESS");
    EXPECT_EQ(ess->canvas()->SortingOrder(), 32767);
    EXPECT_EQ(ess->canvas()->GetRenderMode(), RenderMode::ScreenSpaceOverlay);
    EXPECT_TRUE(ess->GetObject()->GetScene()->IsPersistent());
    EXPECT_TRUE(ESS::IsOn());
    EXPECT_FALSE(ess->canvas()->Enabled()); // its first frame switched it off
    ESS::Initialize();
    EXPECT_EQ(ESS::instance(), ess);

    Canvas* canvas = MakeCanvas("Screen", 100);
    Button* button = MakeButton(canvas);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    PointerInput::Tap({500, 500});
    EXPECT_EQ(clicks, 1);

    // Two holds and one release leave one open, so input stays blocked. It takes the second Enable
    // further down to bring the count to zero and free the button.
    ESS::Disable();
    ESS::Disable();
    ESS::Enable();
    EXPECT_FALSE(ESS::IsOn());
    EXPECT_TRUE(ess->canvas()->Enabled());
    // The overlay catches the pointer: the button under it gets nothing.
    EXPECT_EQ(PointerInput::Raycast({500, 500}).object, ess->GetObject());
    // Press and release are sent separately so that the pressed state can be checked in between; a
    // click count alone would miss a button that reacted to the press.
    PointerInput::Press({500, 500});
    EXPECT_FALSE(button->IsPressed());
    PointerInput::Release({500, 500});
    EXPECT_EQ(clicks, 1);
    // The blocker draws nothing.
    EXPECT_EQ(ess->GetObject()->GetComponent<Kelvo::UI::NonDrawingGraphic>()->Mesh().CurrentVertCount(), 0);

    ESS::Enable();
    EXPECT_TRUE(ESS::IsOn());
    EXPECT_FALSE(ess->canvas()->Enabled());
    PointerInput::Tap({500, 500});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ESSTest, SurplusEnableIsClampedAndLogged)
{
    // No hold is open, so there is nothing to release. If the count went past zero, the next
    // Disable would only bring it back to zero and fail to block.
    ESS::Enable();
    EXPECT_TRUE(logs.Contains(LogLevel::Error, ESS::SurplusEnableError));
    EXPECT_EQ(ESS::instance()->InputEnabledIfZero(), 0);
    EXPECT_TRUE(ESS::IsOn());
    EXPECT_FALSE(ESS::instance()->canvas()->Enabled());
    // The next hold still blocks and its release still frees.
    ESS::Disable();
    EXPECT_FALSE(ESS::IsOn());
    ESS::Enable();
    EXPECT_TRUE(ESS::IsOn());
}

TEST_F(ESSTest, RaycasterSwitchReachesEveryLiveRegistration)
{
    Canvas* a = MakeCanvas("A", 0);
    Canvas* b = MakeCanvas("B", 1);
    Canvas* c = MakeCanvas("C", 2);
    for (Canvas* canvas : {a, b, c})
        canvas->GetObject()->AddComponent<ESSRaycaster>();
    // Frame() lets the destruction finish before the switch runs, which then has to cope with a
    // registered canvas that is gone.
    runtime.Destroy(c->GetObject());
    Frame();
    ESSRaycaster::Switch(false);
    EXPECT_FALSE(a->GetObject()->GetComponent<GraphicRaycaster>()->Enabled());
    EXPECT_FALSE(b->GetObject()->GetComponent<GraphicRaycaster>()->Enabled());
    // Input no longer reaches a canvas whose ray caster is off.
    Button* button = MakeButton(a);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    PointerInput::Tap({10, 10});
    EXPECT_EQ(clicks, 0);
    ESSRaycaster::Switch(true);
    EXPECT_TRUE(a->GetObject()->GetComponent<GraphicRaycaster>()->Enabled());
    PointerInput::Tap({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST(ESSHooksTest, StartupHookCreatesTheBlockerAfterTheFirstScene)
{
    Kelvo::UI::UIHooks::Install();
    {
        Runtime runtime;
        // The scene is empty, so the blocker found after Start can only come from the hook.
        runtime.RegisterScene("First", [](Scene&) {});
        ASSERT_TRUE(runtime.Start("First"));
        ASSERT_NE(ESS::instance(), nullptr);
        EXPECT_EQ(runtime.FindObject(ESS::ObjectName), ESS::instance()->GetObject());
        // The fresh canvas blocks until the blocker's first frame switches it off.
        EXPECT_TRUE(ESS::instance()->canvas()->Enabled());
        runtime.Step(0.016);
        EXPECT_FALSE(ESS::instance()->canvas()->Enabled());
    }
    // Runs after the block has destroyed the runtime, and the instance pointer must not outlive
    // the object it named.
    Kelvo::UI::UIHooks::Uninstall();
    EXPECT_EQ(ESS::instance(), nullptr);
}
