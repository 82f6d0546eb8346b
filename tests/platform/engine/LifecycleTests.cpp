/*
 * Drives a Runtime by hand through Step and checks callback order, the moment destroyed objects
 * disappear, hierarchy searches and transform results. The order tests attach recorders that share
 * one journal and compare its whole content, so an extra or missing call fails just like a
 * misplaced one. Destruction takes effect inside Step, so tests keep handles to what they destroy
 * and ask those afterwards, not the raw pointers.
 */
#include <functional>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/Log.h"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Recorder;
using ::testing::ElementsAre;

namespace
{
struct Marker : Component
{
    int value = 0;
};
struct OtherMarker : Component
{
};
} // namespace

TEST(LifecycleTest, CreatedThenDeactivatedObject)
{
    Runtime runtime;
    auto journal = std::make_shared<Journal>();
    Object* o = runtime.CreateObject("A");
    o->AddComponent<Recorder>(journal, "A");
    o->SetActive(false);
    // Adding the component calls OnCreate and OnActivate at once; OnFirstFrame waits for a Step in
    // which the object is active.
    EXPECT_THAT(*journal, ElementsAre("A.OnCreate", "A.OnActivate", "A.OnDeactivate"));

    journal->clear();
    runtime.Step(0.02);
    EXPECT_TRUE(journal->empty()) << "an inactive object gets no frame callbacks";

    o->SetActive(true);
    runtime.Step(0.02);
    // The 0.02 step brings one physics call ahead of OnFrame and the 0.01 step below brings none:
    // physics follows elapsed time, not the frame count.
    EXPECT_THAT(*journal, ElementsAre("A.OnActivate", "A.OnFirstFrame", "A.OnPhysicsStep", "A.OnFrame",
                                      "A.OnLateFrame"));
    journal->clear();
    runtime.Step(0.01);
    EXPECT_THAT(*journal, ElementsAre("A.OnFrame", "A.OnLateFrame")) << "OnFirstFrame runs once";
}

TEST(LifecycleTest, FrameCallbacksRunInCreationOrderAndLateAfterAllFrames)
{
    Runtime runtime;
    // A fixed step of 0 turns physics steps off, which keeps OnPhysicsStep out of the lists below.
    Time::SetFixedDeltaTime(0);
    auto journal = std::make_shared<Journal>();
    Object* parent = runtime.CreateObject("P");
    Object* child = runtime.CreateObject("C", parent);
    child->AddComponent<Recorder>(journal, "C"); // created first, though deeper
    parent->AddComponent<Recorder>(journal, "P");
    journal->clear();
    runtime.Step(0.016);
    EXPECT_THAT(*journal, ElementsAre("C.OnFirstFrame", "P.OnFirstFrame", "C.OnFrame", "P.OnFrame",
                                      "C.OnLateFrame", "P.OnLateFrame"));

    // Deactivating the parent reaches the child's components too.
    journal->clear();
    parent->SetActive(false);
    // Deactivation goes from the parent down, the reverse of the frame order above, which follows
    // component creation.
    EXPECT_THAT(*journal, ElementsAre("P.OnDeactivate", "C.OnDeactivate"));
    // The child's own flag stays true; it is inactive only through its parent, so reactivating the
    // parent brings it back.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    // A disabled component is skipped; enabling it again activates it.
    parent->SetActive(true);
    journal->clear();
    auto* p = parent->GetComponent<Recorder>();
    // Disabling calls OnDeactivate at once but affects this component only: the object stays
    // active and the child keeps getting its frames.
    p->SetEnabled(false);
    runtime.Step(0.016);
    EXPECT_THAT(*journal, ElementsAre("P.OnDeactivate", "C.OnFrame", "C.OnLateFrame"));

    journal->clear();
    runtime.SetAppPaused(true);
    runtime.SetAppFocused(false);
    // P is still disabled, so it hears of neither change.
    EXPECT_THAT(*journal, ElementsAre("C.OnAppPause(True)", "C.OnAppFocus(False)"));
}

TEST(LifecycleTest, DestroyDuringOnFrameSkipsLateFrameAndNullsHandles)
{
    Runtime runtime;
    Time::SetFixedDeltaTime(0);
    auto journal = std::make_shared<Journal>();
    Object* a = runtime.CreateObject("A");
    Object* b = runtime.CreateObject("B");
    auto* ra = a->AddComponent<Recorder>(journal, "A");
    b->AddComponent<Recorder>(journal, "B");
    Handle<Object> ha(a);
    Handle<Object> hb(b);
    Handle<Recorder> hra(ra);
    bool handleValidInFrame = false;
    ra->onFrame = [&](Recorder& self)
    {
        // Destroy only marks the object here. OnDeactivate and OnDestroyed follow later in the
        // same Step, so the running callback can still use its own component.
        Destroy(self.GetObject());
        Destroy(hb.Get()); // B comes later in the order: it gets no OnFrame this frame
        handleValidInFrame = static_cast<bool>(ha) && ha->IsDestroying();
    };
    runtime.Step(0.016);
    // A gets no OnLateFrame in the frame it was destroyed in.
    EXPECT_THAT(*journal, ElementsAre("A.OnCreate", "A.OnActivate", "B.OnCreate", "B.OnActivate",
                                      "A.OnFirstFrame", "B.OnFirstFrame", "A.OnFrame", "A.OnDeactivate",
                                      "A.OnDestroyed", "B.OnDeactivate", "B.OnDestroyed"));
    EXPECT_TRUE(handleValidInFrame) << "handles stay valid until the frame's safe point";
    EXPECT_TRUE(ha.IsNull());
    EXPECT_TRUE(hb.IsNull());
    // The component went with its object, though only the object was passed to Destroy.
    EXPECT_TRUE(hra.IsNull());
    EXPECT_EQ(ha, nullptr);

    // The freed slot is reused by a new object; the old handle stays null.
    Object* c = runtime.CreateObject("C");
    // A handle must recognise that its slot has a new owner, or ha would now point to C.
    EXPECT_TRUE(ha.IsNull());
    EXPECT_EQ(Handle<Object>(c).Get(), c);
}

TEST(LifecycleTest, DestroyedComponentAndCreatedDuringFrame)
{
    Runtime runtime;
    Time::SetFixedDeltaTime(0);
    auto journal = std::make_shared<Journal>();
    Object* a = runtime.CreateObject("A");
    auto* ra = a->AddComponent<Recorder>(journal, "A");
    Object* child = runtime.CreateObject("Child", a);
    child->AddComponent<Recorder>(journal, "Child");
    ra->onFrame = [&](Recorder& self)
    {
        // The frame count is 1 during the first Step, so exactly one component is added.
        if (Time::FrameCount() == 1)
            self.GetObject()->AddComponent<Recorder>(journal, "New"); // first called next frame
    };
    runtime.Step(0.016);
    // New is created between two OnFrame calls and gets OnCreate and OnActivate right there, but
    // no frame callback in this Step, not even OnLateFrame.
    EXPECT_THAT(*journal,
                ElementsAre("A.OnCreate", "A.OnActivate", "Child.OnCreate", "Child.OnActivate",
                            "A.OnFirstFrame", "Child.OnFirstFrame", "A.OnFrame", "New.OnCreate",
                            "New.OnActivate", "Child.OnFrame", "A.OnLateFrame", "Child.OnLateFrame"));

    journal->clear();
    Handle<Recorder> hra(ra);
    Destroy(ra);
    runtime.Step(0.016);
    // A was marked before the Step, so it gets no more frames, and its teardown comes after the
    // last OnLateFrame. New runs behind Child because it was created later, although it sits on
    // the parent.
    EXPECT_THAT(*journal, ElementsAre("New.OnFirstFrame", "Child.OnFrame", "New.OnFrame", "Child.OnLateFrame",
                                      "New.OnLateFrame", "A.OnDeactivate", "A.OnDestroyed"));
    EXPECT_TRUE(hra.IsNull());
    EXPECT_EQ(a->ComponentCount(), 1);

    // Destroying a parent takes the children with it, each with OnDestroyed.
    journal->clear();
    Handle<Object> hc(child);
    Destroy(a);
    runtime.Step(0.016);
    // One destroyed tree is torn down in two passes: OnDeactivate for all of it, then OnDestroyed
    // for all of it. Objects destroyed by separate calls, as in the test before, are finished one
    // after the other.
    EXPECT_THAT(*journal, ElementsAre("New.OnDeactivate", "Child.OnDeactivate", "New.OnDestroyed",
                                      "Child.OnDestroyed"));
    EXPECT_TRUE(hc.IsNull());
}

TEST(LifecycleTest, HierarchyOrderAndComponentSearch)
{
    Runtime runtime;
    Object* root = runtime.CreateObject("Root");
    Object* a = runtime.CreateObject("A", root);
    Object* b = runtime.CreateObject("B", root);
    Object* c = runtime.CreateObject("C", root);
    Object* leaf = runtime.CreateObject("Leaf", b);

    // The children start as A, B, C. Index 0 gives C, A, B; index 99 gives A, B, C again; moving A
    // last gives B, C, A.
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->Child(0), c);
    c->SetSiblingIndex(99); // past the end means last
    EXPECT_EQ(root->Child(2), c);
    EXPECT_EQ(c->SiblingIndex(), 2);
    a->SetAsLastSibling();
    EXPECT_EQ(root->Child(2), a);
    EXPECT_EQ(root->Find("B/Leaf"), leaf);
    EXPECT_EQ(root->Find("B/None"), nullptr);

    auto* top = root->AddComponent<Marker>();
    auto* mid = b->AddComponent<Marker>();
    leaf->AddComponent<OtherMarker>();
    // The search climbs from the leaf and stops at the nearest match, so B's marker hides the one
    // on the root.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), mid);
    EXPECT_EQ(leaf->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<OtherMarker>(), leaf->GetComponent<OtherMarker>());
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    // A search in children begins with the object itself.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), top);
    auto* second = b->AddComponent<Marker>();
    EXPECT_EQ(b->GetComponents<Marker>(), (std::vector<Marker*>{mid, second}));

    b->SetActive(false);
    // With B inactive, its markers and the whole branch below it drop out of searches unless the
    // flag asks for inactive objects.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), top) << "inactive parents are skipped";
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(true), mid);
    EXPECT_EQ(root->GetComponentInChildren<OtherMarker>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<OtherMarker>(true), nullptr);

    LogCapture log;
    // The leaf lies below the root, so this would close a cycle. The call returns false, leaves
    // the parent as it was and logs one entry.
    EXPECT_FALSE(root->SetParent(leaf));
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(LifecycleTest, TransformFollowsParent)
{
    Runtime runtime;
    Object* parent = runtime.CreateObject("P");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    parent->SetLocalRotation({0, 0.70710678f, 0, 0.70710678f}); // 90 degrees about y
    Object* child = runtime.CreateObject("C", parent);
    child->SetLocalPosition({1, 0, 0});
    auto p = child->Position();
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and then moved to (10, 0,
    // -2).
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.z, -2, 1e-5);

    Object* other = runtime.CreateObject("O");
    other->SetLocalPosition({5, 5, 5});
    // Keeping the world position means the local one is recomputed through the parent's scale and
    // turn, hence the wider tolerance.
    other->SetParent(parent); // world position stays
    auto w = other->Position();
    EXPECT_NEAR(w.x, 5, 1e-4);
    EXPECT_NEAR(w.y, 5, 1e-4);
    EXPECT_NEAR(w.z, 5, 1e-4);
    // Without a parent, local and world position are the same, so the object jumps to its local
    // values.
    other->SetParent(nullptr, false); // local values stay
    EXPECT_NEAR(other->Position().x, other->LocalPosition().x, 1e-6);

    EXPECT_EQ(child->Layer(), 0);
    child->SetLayer(5);
    EXPECT_EQ(child->Layer(), 5);
}

// World transforms and component lookups are remembered between reads; every
// change below must show in the next read exactly as in a tree built afresh.
TEST(LifecycleTest, RememberedReadsFollowEveryChange)
{
    Runtime runtime;
    auto build = [&runtime](const char* name)
    {
        Object* a = runtime.CreateObject(name);
        Object* b = runtime.CreateObject("B", a);
        Object* c = runtime.CreateObject("C", b);
        a->SetLocalPosition({1, 2, 3});
        // A turn of 45 degrees about y. Together with the uneven scale it makes C's world position
        // depend on each level above it.
        b->SetLocalRotation({0, 0.38268343f, 0, 0.92387953f});
        b->SetLocalScale({2, 1, 3});
        c->SetLocalPosition({0.5f, 0, -4});
        return std::vector<Object*>{a, b, c};
    };
    auto same = [](Object* x, Object* y)
    {
        // Compared exactly, not within a tolerance: both trees went through the same changes, and
        // a small difference could be a stale value.
        for (auto [p, q] : {std::pair{x->Position(), y->Position()}, {x->LossyScale(), y->LossyScale()}})
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << x->Name();
        const Quaternion r = x->Rotation(), s = y->Rotation();
        EXPECT_TRUE(r.x == s.x && r.y == s.y && r.z == s.z && r.w == s.w) << x->Name();
    };
    auto kept = build("Kept");
    // This first read fills the remembered values; without it the first change would have nothing
    // stale to expose.
    for (Object* o : kept)
        (void)o->Position();
    using Change = std::function<void(std::vector<Object*>&)>;
    // The indexes 0, 1 and 2 stand for the top object, B and C. The changes build on each other,
    // so their order matters.
    const std::vector<Change> changes = {
        [](auto& t) { t[0]->SetPosition({-3, 0, 7}); },
        [](auto& t) { t[0]->SetRotation({0, 0, 0.70710678f, 0.70710678f}); },
        [](auto& t) { t[1]->SetLocalScale({1, 4, 1}); },
        [](auto& t) { t[2]->SetLocalRotation({0.5f, 0.5f, 0.5f, 0.5f}); },
        [](auto& t) { t[2]->SetParent(t[0], false); },
        [](auto& t) { t[1]->SetParent(nullptr); },
    };
    for (size_t k = 0; k < changes.size(); ++k)
    {
        changes[k](kept);
        // The same changes on a tree never read in between.
        auto rebuilt = build("Rebuilt");
        // Replays changes 0 to k, so three of them for k = 2. The kept tree got the same ones over
        // the earlier passes, with reads in between.
        for (size_t done = 0; done <= k; ++done)
            changes[done](rebuilt);
        // Reading the kept tree here also refills its remembered values for the next change.
        for (size_t i = 0; i < kept.size(); ++i)
            same(kept[i], rebuilt[i]);
    }

    Object* holder = kept[0];
    EXPECT_EQ(holder->GetComponent<Marker>(), nullptr);
    auto* marker = holder->AddComponent<Marker>();
    EXPECT_EQ(holder->GetComponent<Marker>(), marker) << "a lookup that found nothing finds a later component";
    // A lookup by base type is remembered as well, so it too must notice the marker come and go.
    EXPECT_EQ(holder->GetComponent<Component>(), marker);
    runtime.Destroy(marker);
    // Even a step of no time reaches the safe point where the component is removed.
    runtime.Step(0);
    EXPECT_EQ(holder->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(holder->GetComponent<Component>(), nullptr);
}

TEST(LifecycleTest, ChildMovedAwayBeforeTheSafePointSurvives)
{
    Runtime runtime;
    auto journal = std::make_shared<Journal>();
    Object* pool = runtime.CreateObject("Pool");
    Object* unit = runtime.CreateObject("Unit");
    Object* skin = runtime.CreateObject("Skin", unit);
    skin->AddComponent<Recorder>(journal, "Skin");
    Object* shadow = runtime.CreateObject("Shadow", unit);
    Handle<Object> hu(unit), hs(skin), hsh(shadow);

    Destroy(unit);
    // The mark reaches the children at once, before any Step.
    EXPECT_TRUE(skin->IsDestroying());
    skin->SetParent(pool, false); // a pool takes its skin back in the same frame
    skin->SetActive(false);
    // Leaving the marked parent clears the mark, while the shadow left behind goes with the unit.
    EXPECT_FALSE(skin->IsDestroying());
    runtime.Step(0.02);
    EXPECT_TRUE(hu.IsNull());
    EXPECT_TRUE(hsh.IsNull());
    ASSERT_TRUE(hs);
    EXPECT_EQ(skin->Parent(), pool);

    // Moved under an object being destroyed, it goes with it.
    Object* doomed = runtime.CreateObject("Doomed");
    Destroy(doomed);
    skin->SetParent(doomed);
    EXPECT_TRUE(skin->IsDestroying());
    runtime.Step(0.02);
    EXPECT_TRUE(hs.IsNull());
    // Counted over the whole test, so the first Step must not have sent OnDestroyed to the rescued
    // skin.
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "Skin.OnDestroyed"), 1);
}
