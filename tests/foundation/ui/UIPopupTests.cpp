/*
 * Checks the stack of popups and what each one does to the layers below it. Showing a UIPopup
 * enters it in the navigation list, moves the focus to it, suspends what lies beneath and holds
 * input off through ESS while the transition runs; hiding undoes this. An immediate transition
 * finishes inside the call, an animated one needs frames to pass. The lists behind this are static
 * and shared, so the order of Show and Hide calls decides the outcome. The first frame hides a new
 * popup, which is why a Frame comes before the first Show.
 */
#include <vector>

#include "UITestSupport.h"

using namespace Engine;
using Kelvo::UI::ESS;
using Kelvo::UI::Focuser;
using Kelvo::UI::IFocus;
using Kelvo::UI::ISuspendable;
using Kelvo::UI::Suspender;
using Kelvo::UI::UIPopup;
using Mode = UIPopup::TransitionMode;

namespace
{

// A screen of the shell: suspendable (or not), recording what it is told.
struct FakeScreen : Component, ISuspendable, IFocus
{
    bool suspendableFlag = true;
    // Counted instead of kept as a flag, so a repeated Suspend or a missing Unsuspend shows in the
    // numbers.
    int suspends = 0;
    int unsuspends = 0;
    // Every notification in order, repeats included.
    std::vector<bool> focus;
    bool IsSuspendable() const override { return suspendableFlag; }
    void Suspend() override { ++suspends; }
    void Unsuspend() override { ++unsuspends; }
    void OnFocusChanged(bool f) override { focus.push_back(f); }
};

struct PopupTest : UITest::Fixture
{
    std::vector<std::string> trace;
    // Kept because a listener can only be taken off again by its id.
    ListenerId ids[4] = {};
    PopupTest()
    {
        ids[0] = UIPopup::OnAnyPopupWillShow.Add([this](UIPopup* p)
                                                 { trace.push_back("willShow " + p->GetObject()->Name()); });
        ids[1] = UIPopup::OnAnyPopupDidShow.Add([this](UIPopup* p)
                                                { trace.push_back("didShow " + p->GetObject()->Name()); });
        ids[2] = UIPopup::OnAnyPopupWillHide.Add([this](UIPopup* p)
                                                 { trace.push_back("willHide " + p->GetObject()->Name()); });
        ids[3] = UIPopup::OnAnyPopupDidHide.Add([this](UIPopup* p)
                                                { trace.push_back("didHide " + p->GetObject()->Name()); });
    }
    // The events are static and the listeners capture this; left in place, they would write to the
    // trace of a destroyed fixture when the next test shows a popup.
    ~PopupTest() override
    {
        UIPopup::OnAnyPopupWillShow.Remove(ids[0]);
        UIPopup::OnAnyPopupDidShow.Remove(ids[1]);
        UIPopup::OnAnyPopupWillHide.Remove(ids[2]);
        UIPopup::OnAnyPopupDidHide.Remove(ids[3]);
    }
    FakeScreen* MakeScreen(bool suspendable = true)
    {
        auto* screen = MakeCanvas("Screen", 0)->GetObject()->AddComponent<FakeScreen>();
        screen->suspendableFlag = suspendable;
        // Puts the screen in both lists before any popup, which makes it the bottom layer.
        Focuser::Focus(screen, true);
        Suspender::Add(screen);
        return screen;
    }
    // The number of open input holds; input is on again at zero. Each running transition accounts
    // for one.
    int Holds() const { return ESS::instance()->InputEnabledIfZero(); }
};

} // namespace

TEST_F(PopupTest, FirstFrameHidesAndImmediateShowCompletesInsideTheCall)
{
    UIPopup* popup = MakePopup("Dialog");
    // Set before the first frame, because that frame already moves the content to where modeOut
    // would leave it.
    popup->modeOut = Mode::SlideUp;
    Frame();
    EXPECT_FALSE(popup->root->Enabled());
    EXPECT_FALSE(popup->group->BlocksRaycasts());
    EXPECT_FALSE(popup->group->Interactable());
    EXPECT_EQ(popup->content->AnchoredPosition(), Vector2(0, 600)); // hidden above

    std::vector<std::string> own;
    popup->onWillShow.Add([&] { own.push_back("onWillShow"); });
    popup->onDidShow.Add([&] { own.push_back("onDidShow"); });
    popup->modeIn = Mode::SlideLeft;
    int before = Holds();
    bool called = false;
    // Despite the slide in modeIn the content is at its place when Show returns. The hold is taken
    // and given back within the call, so the count afterwards equals the one before.
    popup->Show(true, Mode::None,
                [&]
                {
                    called = true;
                    EXPECT_FALSE(ESS::IsOn()); // the callback runs while input is still held
                });
    EXPECT_TRUE(called);
    EXPECT_EQ(trace, (std::vector<std::string>{"willShow Dialog", "didShow Dialog"}));
    EXPECT_EQ(own, (std::vector<std::string>{"onWillShow", "onDidShow"}));
    EXPECT_EQ(Holds(), before);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(popup->root->Enabled());
    EXPECT_TRUE(popup->group->Interactable());
    EXPECT_EQ(popup->content->AnchoredPosition(), Vector2(0, 0));
    EXPECT_TRUE(UIPopup::AnyVisible());

    // A Show on a visible popup, like a Hide on a hidden one, only logs its arguments. The count
    // of 0 at the end shows that a refused call takes no hold.
    popup->Show();
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Popup[Dialog].Show(False, None, ) already visible!"));
    popup->Hide(true);
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(popup->root->Enabled());
    popup->Hide(false, Mode::Fade, true);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Popup[Dialog].Hide(False, Fade, True, ) NOT visible!"));
    EXPECT_FALSE(UIPopup::AnyVisible());
    EXPECT_EQ(Holds(), 0);
}

TEST_F(PopupTest, AnimatedTransitionsRunOnUnscaledTimeAndHoldTheBlocker)
{
    UIPopup* popup = MakePopup("Pause");
    popup->modeIn = Mode::Fade;
    popup->duration = 0.5f;
    Frame();
    Time::SetTimeScale(0); // a paused game still animates its popups
    bool done = false;
    // Mode::None as an argument falls back on the popup's own modeIn, here Fade. Two frames of
    // 0.25 s make up its duration of 0.5 s.
    popup->Show(false, Mode::None, [&] { done = true; });
    EXPECT_EQ(Holds(), 1);
    EXPECT_TRUE(popup->root->Enabled());
    Frame(0.25);
    EXPECT_NEAR(popup->group->Alpha(), 0.5f, 1e-5); // sine in-out at half time
    EXPECT_FALSE(done);
    Frame(0.25);
    EXPECT_TRUE(done);
    EXPECT_EQ(Holds(), 0);
    EXPECT_FLOAT_EQ(popup->group->Alpha(), 1.0f);

    // A popup without a transition appears at once but completes after the duration.
    UIPopup* plain = MakePopup("Plain");
    Frame();
    plain->Show();
    EXPECT_TRUE(plain->root->Enabled());
    EXPECT_EQ(trace.back(), "willShow Plain");
    // Just short of the default duration, so the hold is still open; the next 0.05 s completes the
    // show. The time scale is still 0 here.
    Frame(0.45);
    EXPECT_EQ(Holds(), 1);
    Frame(0.05);
    EXPECT_EQ(trace.back(), "didShow Plain");
    EXPECT_EQ(Holds(), 0);
    // The time scale is static too. The checks above are EXPECT and not ASSERT, so this line is
    // reached even when one of them fails.
    Time::SetTimeScale(1);
}

TEST_F(PopupTest, AutoSortOrderGoesOneAboveTheTop)
{
    UIPopup* a = MakePopup("A", 10);
    UIPopup* b = MakePopup("B", 3);
    UIPopup* first = MakePopup("First", 7);
    a->autoSortOrder = b->autoSortOrder = first->autoSortOrder = true;
    Frame();
    first->Show(true);
    EXPECT_EQ(first->root->SortingOrder(), 7); // empty stack: the scene's value stays
    // If First stayed on the stack with its 7, A would be given 8 and B 9.
    first->Hide(true);
    a->Show(true);
    // A met an empty stack and kept its 10, so B's own 3 gives way to 10 + 1.
    b->Show(true);
    EXPECT_EQ(b->root->SortingOrder(), 11);
}

TEST_F(PopupTest, SuspendAndUnsuspendLayersBelow)
{
    FakeScreen* screen = MakeScreen();
    UIPopup* a = MakePopup("A");
    UIPopup* b = MakePopup("B");
    Frame();
    a->Show(true);
    EXPECT_EQ(screen->suspends, 1);
    // Showing B suspends every layer below, including the screen that A had already suspended.
    b->Show(true);
    EXPECT_EQ(screen->suspends, 2); // suspended a second time
    EXPECT_FALSE(a->root->Enabled());
    b->Hide(true);
    EXPECT_TRUE(a->root->Enabled());
    // A is back and still covers the screen, so the screen is not woken yet.
    EXPECT_EQ(screen->unsuspends, 0);
    a->Hide(true);
    // One Unsuspend answers two Suspend calls. The calls do not come in pairs, so an ISuspendable
    // must treat them as on and off and not count them.
    EXPECT_EQ(screen->unsuspends, 1);

    // A non-suspendable popup leaves the screen drawn, yet its hide unsuspends it once.
    UIPopup* toast = MakePopup("Toast");
    toast->suspendable = false;
    Frame();
    toast->Show(true);
    EXPECT_EQ(screen->suspends, 2);
    toast->Hide(true);
    EXPECT_EQ(screen->unsuspends, 2);
    // Focus went to each popup and came back to the screen each time.
    EXPECT_EQ(screen->focus.back(), true);
    EXPECT_EQ(Focuser::items(), (std::vector<IFocus*>{screen}));
}

TEST_F(PopupTest, ReleaseNavigationAndHideAll)
{
    UIPopup* p[3] = {MakePopup("P0"), MakePopup("P1"), MakePopup("P2")};
    for (UIPopup* popup : p)
        popup->modeOut = Mode::SlideDown;
    Frame();
    for (UIPopup* popup : p)
        popup->Show(true);
    trace.clear();
    // The third argument empties the navigation list at once. Only the popup it is called on plays
    // its transition, the slide of modeOut; those beneath are hidden immediately, from the top
    // down.
    p[2]->Hide(false, Mode::None, true);
    EXPECT_TRUE(UIPopup::navigation().empty());
    EXPECT_TRUE(p[2]->Visible()); // still animating out
    EXPECT_FALSE(p[1]->Visible());
    EXPECT_FALSE(p[0]->Visible());
    // P2 has no didHide yet, since its slide is still running; its hold is the single one counted
    // below.
    EXPECT_EQ(trace, (std::vector<std::string>{"willHide P2", "willHide P1", "didHide P1", "willHide P0",
                                               "didHide P0"}));
    EXPECT_EQ(Holds(), 1);
    Run(0.5);
    EXPECT_FALSE(p[2]->Visible());
    EXPECT_EQ(p[2]->content->AnchoredPosition(), Vector2(0, -600));
    EXPECT_EQ(Holds(), 0);

    p[0]->Show(true);
    p[1]->Show(true);
    trace.clear();
    // Here, in contrast, every popup animates its own hide, so two holds are open at the same
    // time, although the navigation list is already empty.
    UIPopup::HideAll(false);
    EXPECT_TRUE(UIPopup::navigation().empty());
    EXPECT_EQ(trace, (std::vector<std::string>{"willHide P1", "willHide P0"}));
    EXPECT_EQ(Holds(), 2);
    Run(0.5);
    EXPECT_EQ(Holds(), 0);
    EXPECT_FALSE(p[0]->Visible());
    EXPECT_FALSE(p[1]->Visible());
}

TEST_F(PopupTest, HidingOutOfOrderRemovesOnlyItsOwnEntry)
{
    UIPopup* a = MakePopup("A");
    UIPopup* b = MakePopup("B");
    Frame();
    a->Show(true);
    b->Show(true);
    // A lies under B, so its entry is taken from below the top and B must stay as it is.
    a->Hide(true);
    EXPECT_EQ(UIPopup::navigation(), (std::vector<UIPopup*>{b}));
    EXPECT_TRUE(b->Visible());
    UIPopup::HideAll(true);
    EXPECT_FALSE(b->Visible());
    EXPECT_TRUE(UIPopup::navigation().empty());
}

TEST_F(PopupTest, HideDuringShowStopsTheShowAndKeepsHoldsBalanced)
{
    UIPopup* popup = MakePopup("Offer");
    popup->modeIn = Mode::SlideUp;
    Frame();
    int showDone = 0;
    int didShow = 0;
    popup->onDidShow.Add([&] { ++didShow; });
    popup->Show(false, Mode::None, [&] { ++showDone; });
    // Stops in the middle of the show, with its hold still open.
    Frame(0.25);
    EXPECT_EQ(Holds(), 1);
    bool hidden = false;
    popup->Hide(false, Mode::None, false, [&] { hidden = true; });
    EXPECT_EQ(Holds(), 1); // the show's hold was given back, the hide took its own
    // The interrupted show had not yet put the popup on the suspender's list, so the hide finds
    // nothing to remove there and says so.
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Suspender.Pop(Offer) item not in the list"));
    Run(0.5);
    EXPECT_TRUE(hidden);
    // Neither the callback nor onDidShow of the interrupted show runs later, even after enough
    // time for it to have ended.
    EXPECT_EQ(showDone, 0);
    EXPECT_EQ(didShow, 0);
    EXPECT_EQ(Holds(), 0);
    EXPECT_FALSE(popup->Visible());
}

TEST_F(PopupTest, DestroyedDuringTransitionGivesItsHoldBack)
{
    UIPopup* popup = MakePopup("Gone");
    Frame();
    popup->Show();
    EXPECT_EQ(Holds(), 1);
    runtime.Destroy(popup->GetObject());
    // Shorter than the transition, so the hold comes back because the popup was destroyed and not
    // because its show had finished.
    Frame(0.1);
    EXPECT_EQ(Holds(), 0);
    EXPECT_FALSE(UIPopup::AnyVisible());
}

TEST_F(PopupTest, FocuserOrderAndMisuse)
{
    FakeScreen* x = MakeCanvas("X", 0)->GetObject()->AddComponent<FakeScreen>();
    FakeScreen* y = MakeCanvas("Y", 0)->GetObject()->AddComponent<FakeScreen>();
    FakeScreen* z = MakeCanvas("Z", 0)->GetObject()->AddComponent<FakeScreen>();
    FakeScreen* under = MakeCanvas("Under", 0)->GetObject()->AddComponent<FakeScreen>();
    // Created last but focused first: the order of the list comes from the Focus calls, not from
    // creation.
    Focuser::Focus(under, true);
    Focuser::Focus(x, true);
    Focuser::Focus(y, true);
    Focuser::Focus(z, true);
    EXPECT_EQ(under->focus, (std::vector<bool>{true, false}));
    // Taking X out of the middle also drops Y and Z above it. All three are told false, even those
    // that had already lost the focus to a later one, hence the doubled false for X and Y. Under
    // is on top again and gets true.
    Focuser::Focus(x, false);
    EXPECT_EQ(z->focus, (std::vector<bool>{true, false}));
    EXPECT_EQ(y->focus, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(x->focus, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(under->focus, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Focuser::items(), (std::vector<IFocus*>{under}));

    Focuser::Focus(under, true);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Focuser.Focus(Under, True) already in the list!"));
    Focuser::Focus(x, false);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Focuser.Focus(X, False) NOT in the list!"));
    // X was never added to the suspender; removing it logs an error and changes nothing else that
    // is checked here.
    Suspender::Remove(x);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Suspender.Pop(X) item not in the list"));

    Focuser::Focus(x, true);
    Focuser::RefreshCurrentHierarhy();
    EXPECT_EQ(x->focus.back(), true);
    // Under lost the focus when X was added above it, so this true can only come from the refresh,
    // which reaches items below the top as well.
    EXPECT_EQ(under->focus.back(), true);
}
