#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Layers.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "StepTable.h"
#include "platform/physics/TriggerContacts.h"
#include "platform/physics/TriggerLayerRules.h"

using namespace Engine;

namespace
{

using PhysicsTest::Journal;

// Writes each contact (and each frame pass) it sees as "tag+other" / "tag-other".
class ContactLog : public Component
{
  public:
    ContactLog(std::shared_ptr<Journal> journal, std::string tag) : journal(std::move(journal)), tag(std::move(tag)) {}
    std::shared_ptr<Journal> journal;
    std::string tag;
    bool logFrames = false;
    void OnTriggerEnter(Collider& other) override { journal->push_back(tag + "+" + other.GetObject()->Name()); }
    void OnTriggerExit(Collider& other) override { journal->push_back(tag + "-" + other.GetObject()->Name()); }
    void OnFrame() override
    {
        if (logFrames) journal->push_back("frame");
    }
};

class TriggerContactsTest : public ::testing::Test
{
  protected:
    Runtime runtime;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    void SetUp() override { runtime.Clock().fixedDeltaTime = 0.02; }

    template <class C = SphereCollider> C* Body(const std::string& name, Vector3 at, bool trigger, float radius = 0.5f)
    {
        Object* o = runtime.CreateObject(name);
        o->SetPosition(at);
        C* c = o->AddComponent<C>();
        if constexpr (std::is_same_v<C, SphereCollider> || std::is_same_v<C, CapsuleCollider>) c->SetRadius(radius);
        c->SetTrigger(trigger);
        o->AddComponent<ContactLog>(journal, name);
        return c;
    }
    void Physics() { PhysicsTest::Physics(runtime); }
    using Step = PhysicsTest::Step;
    template <size_t N> void Play(const Step (&steps)[N]) { PhysicsTest::Play(runtime, *journal, steps); }
};

} // namespace

TEST(ColliderShapes, OverlapByShapePair)
{
    Runtime runtime;
    auto shape = [&](auto* c) { return c->WorldShape(); };
    Object* o1 = runtime.CreateObject("a");
    Object* o2 = runtime.CreateObject("b");
    auto* sphere = o1->AddComponent<SphereCollider>();
    sphere->SetRadius(1);
    struct Case
    {
        const char* name;
        int kind; // 0 sphere r 0.5, 1 box half 0.5, 2 capsule r 0.25 h 2
        Vector3 at;
        bool overlaps;
    };
    const Case cases[] = {
        {"spheres apart", 0, Vector3(1.6f, 0, 0), false},
        {"spheres touching", 0, Vector3(1.5f, 0, 0), true},
        {"box beside", 1, Vector3(1.4f, 0, 0), true},
        {"box off the corner", 1, Vector3(1.3f, 1.3f, 0), false},
        {"capsule above reaches down", 2, Vector3(0, 1.9f, 0), true},
        {"capsule beside too far", 2, Vector3(1.3f, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        Object* other = runtime.CreateObject(c.name);
        other->SetPosition(c.at);
        Collider::Shape s;
        if (c.kind == 0)
        {
            auto* x = other->AddComponent<SphereCollider>();
            s = shape(x);
        }
        else if (c.kind == 1)
            s = shape(other->AddComponent<Collider>());
        else
        {
            auto* x = other->AddComponent<CapsuleCollider>();
            x->SetRadius(0.25f);
            s = shape(x);
        }
        EXPECT_EQ(Collider::Overlaps(shape(sphere), s), c.overlaps) << c.name;
        EXPECT_EQ(Collider::Overlaps(s, shape(sphere)), c.overlaps) << c.name;
    }
    // Two boxes.
    o2->SetPosition(Vector3(0.9f, 0.9f, 0.9f));
    EXPECT_TRUE(Collider::Overlaps(o1->AddComponent<Collider>()->WorldShape(), o2->AddComponent<Collider>()->WorldShape()));
}

TEST_F(TriggerContactsTest, EnterAfterThePhysicsStepRoutinesAndExitWhenApart)
{
    Body("unit", Vector3(0, 0, 0), false);
    SphereCollider* rocket = Body("rocket", Vector3(5, 0, 0), true);
    rocket->GetObject()->GetComponent<ContactLog>()->logFrames = true;
    // The flight moves on the physics step; the contact is seen in that same step.
    struct Mover : Component
    {
        Routine Fly(std::shared_ptr<Journal> j)
        {
            co_await NextPhysicsStep();
            GetObject()->SetPosition(Vector3(0.5f, 0, 0));
            j->push_back("moved");
            co_await NextPhysicsStep();
            GetObject()->SetPosition(Vector3(5, 0, 0));
            j->push_back("moved");
        }
    };
    auto* mover = rocket->GetObject()->AddComponent<Mover>();
    mover->StartRoutine(mover->Fly(journal));
    Physics();
    Physics();
    EXPECT_EQ(*journal, (Journal{"moved", "unit+rocket", "rocket+unit", "frame", "moved", "unit-rocket",
                                 "rocket-unit", "frame"}));
    EXPECT_EQ(runtime.Contacts().Count(), 0);
}

TEST_F(TriggerContactsTest, PairsInCreationOrderExitsBeforeEnters)
{
    Body("b", Vector3(0, 0, 0), false);
    Body("a", Vector3(0.2f, 0, 0), false);
    SphereCollider* t1 = Body("t1", Vector3(0, 0, 0), true);
    Body("t2", Vector3(10, 0, 0), true);
    Physics();
    // t1 meets b, then a (creation order), and each pair is reported to the earlier-created side first.
    EXPECT_EQ(*journal, (Journal{"b+t1", "t1+b", "a+t1", "t1+a"}));
    journal->clear();
    // t1 leaves both and meets t2: a trigger pair counts once.
    t1->GetObject()->SetPosition(Vector3(10.5f, 0, 0));
    Physics();
    EXPECT_EQ(*journal, (Journal{"b-t1", "t1-b", "a-t1", "t1-a", "t1+t2", "t2+t1"}));
    journal->clear();
    Physics();
    EXPECT_TRUE(journal->empty()); // staying inside reports nothing
}

TEST_F(TriggerContactsTest, KeptShapesFollowParentMovesAndShapeChanges)
{
    // A volume that never moves, and a body on a child of a moving parent.
    Collider* volume = Body<Collider>("volume", Vector3(0, 0, 0), true);
    Object* carrier = runtime.CreateObject("carrier");
    carrier->SetPosition(Vector3(5, 0, 0));
    SphereCollider* body = Body("body", Vector3(5.5f, 0, 0), false, 0.25f);
    body->GetObject()->SetParent(carrier, true);
    Physics();
    EXPECT_TRUE(journal->empty());

    const Step steps[] = {
        {"the parent moves the body in", [&] { carrier->SetPosition(Vector3(0.2f, 0, 0)); },
         {"volume+body", "body+volume"}},
        {"nothing moves", [] {}, {}},
        {"the parent grows: the body leaves", [&] { carrier->SetLocalScale(Vector3(2, 2, 2)); },
         {"volume-body", "body-volume"}},
        {"the sphere grows back into reach", [&] { body->SetRadius(0.5f); }, {"volume+body", "body+volume"}},
        {"the sphere's centre moves out", [&] { body->SetCenter(Vector3(1, 0, 0)); }, {"volume-body", "body-volume"}},
        {"the volume's box widens", [&] { volume->SetLocalBounds(Bounds{Vector3(), Vector3(3, 0.5f, 0.5f)}); },
         {"volume+body", "body+volume"}},
    };
    Play(steps);
}

TEST_F(TriggerContactsTest, ABodyCarriedByAMovingAncestorEntersAndLeavesAsItsWorldShapeDoes)
{
    // A still volume (half size 0.5 around the origin) and a sphere of radius
    // 0.25 at the origin of a carrier that only changes its position, until
    // the carrier itself goes under a rig elsewhere, keeping its local place.
    Body<Collider>("volume", Vector3(0, 0, 0), true);
    Object* carrier = runtime.CreateObject("carrier");
    carrier->SetPosition(Vector3(5, 0, 0));
    Body("body", Vector3(5, 0, 0), false, 0.25f)->GetObject()->SetParent(carrier, true);
    Object* rig = runtime.CreateObject("rig");
    rig->SetPosition(Vector3(3, 0, 0));
    Physics();
    EXPECT_TRUE(journal->empty());

    const Step steps[] = {
        {"carried in", [&] { carrier->SetPosition(Vector3(0.1f, 0, 0)); }, {"volume+body", "body+volume"}},
        {"carried within", [&] { carrier->SetPosition(Vector3(0.2f, 0, 0)); }, {}},
        {"carried out by a little", [&] { carrier->SetPosition(Vector3(0.9f, 0, 0)); },
         {"volume-body", "body-volume"}},
        {"carried back just into reach", [&] { carrier->SetPosition(Vector3(0.6f, 0, 0)); },
         {"volume+body", "body+volume"}},
        {"the carrier goes under the rig", [&] { carrier->SetParent(rig, false); }, {"volume-body", "body-volume"}},
        {"the rig carries it back", [&] { rig->SetPosition(Vector3(-0.5f, 0, 0)); }, {"volume+body", "body+volume"}},
    };
    Play(steps);
}

TEST_F(TriggerContactsTest, DisablingOrDeactivatingEndsWithoutExitAndReenablingEntersAgain)
{
    SphereCollider* unit = Body("unit", Vector3(0, 0, 0), false);
    SphereCollider* trigger = Body("trigger", Vector3(0, 0, 0), true);
    Physics();
    journal->clear();

    unit->SetEnabled(false);
    Physics();
    EXPECT_TRUE(journal->empty());
    unit->SetEnabled(true);
    Physics();
    EXPECT_EQ(*journal, (Journal{"unit+trigger", "trigger+unit"}));
    journal->clear();

    trigger->GetObject()->SetActive(false);
    Physics();
    trigger->GetObject()->SetActive(true);
    Physics();
    EXPECT_EQ(*journal, (Journal{"unit+trigger", "trigger+unit"}));
    journal->clear();

    // Off and on again between two steps (a pooled object back in play at once): a fresh enter.
    unit->GetObject()->SetActive(false);
    unit->GetObject()->SetActive(true);
    Physics();
    EXPECT_EQ(*journal, (Journal{"unit+trigger", "trigger+unit"}));
    journal->clear();

    // A disabled behaviour on the object still hears contacts.
    trigger->GetObject()->GetComponent<ContactLog>()->SetEnabled(false);
    trigger->GetObject()->SetPosition(Vector3(9, 0, 0));
    Physics();
    EXPECT_EQ(*journal, (Journal{"unit-trigger", "trigger-unit"}));
    // Two plain colliders never make a contact.
    journal->clear();
    Body("other", Vector3(0, 0, 0), false);
    Physics();
    EXPECT_TRUE(journal->empty());
}

TEST_F(TriggerContactsTest, ColliderLayerIsItsObjects)
{
    SphereCollider* c = Body("rocket", Vector3(), true);
    c->GetObject()->SetLayer(Layers::NameToLayer("Rocket"));
    EXPECT_EQ(c->Layer(), Layers::NameToLayer("Rocket"));
}

TEST_F(TriggerContactsTest, OnlyLayerPairsThatMeetAreMeasuredAndContentRulesHoldWhileActive)
{
    const int monster = Layers::NameToLayer("Monster"), rocket = Layers::NameToLayer("Rocket"),
              lane = Layers::NameToLayer("LaneTrigger");
    SphereCollider* volume = Body("volume", Vector3(), true);
    volume->GetObject()->SetLayer(lane);
    Body("walker", Vector3(), false)->GetObject()->SetLayer(monster);
    Body("shot", Vector3(), false)->GetObject()->SetLayer(rocket);

    // As a scene sets it: the rules written before it becomes active.
    Object* rules = runtime.CreateObject("rules");
    rules->SetActive(false);
    rules->AddComponent<TriggerLayerRules>()->SetRules({"LaneTrigger:Monster", "Nowhere:Monster"});
    rules->SetActive(true);
    EXPECT_TRUE(runtime.Contacts().LayersMeet(lane, monster));
    EXPECT_FALSE(runtime.Contacts().LayersMeet(rocket, lane)) << "both ways";
    EXPECT_TRUE(runtime.Contacts().LayersMeet(rocket, monster));
    Physics();
    EXPECT_EQ(*journal, (Journal{"volume+walker", "walker+volume"}));

    // Its rules go with it; the pair measured again enters.
    journal->clear();
    rules->SetActive(false);
    Physics();
    EXPECT_EQ(*journal, (Journal{"volume+shot", "shot+volume"}));

    // Back again: the pair that no longer meets parts with an exit.
    journal->clear();
    rules->SetActive(true);
    Physics();
    EXPECT_EQ(*journal, (Journal{"volume-shot", "shot-volume"}));
}

namespace
{

// Every pair measured afresh each step, as a contact is defined: an enabled
// trigger and another enabled collider of an active object, on layers that
// meet, on two objects, whose shapes touch (a pair of triggers once).
class AllPairs
{
  public:
    explicit AllPairs(Runtime& runtime) : runtime(runtime) {}
    void Add(Collider* c) { colliders.push_back(c); }
    // The touching pairs, as positions in creation order (lower first).
    std::set<std::pair<size_t, size_t>> Touching() const
    {
        std::set<std::pair<size_t, size_t>> pairs;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t k = i + 1; k < colliders.size(); ++k)
            {
                const Collider* a = colliders[i];
                const Collider* b = colliders[k];
                if (!a->IsTrigger() && !b->IsTrigger()) continue;
                if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled() || a->GetObject() == b->GetObject()) continue;
                if (!runtime.Contacts().LayersMeet(a->Layer(), b->Layer())) continue;
                // The trigger's shape first; of two triggers, the earlier one's.
                const Collider::Shape volume = a->IsTrigger() ? a->WorldShape() : b->WorldShape();
                const Collider::Shape other = a->IsTrigger() ? b->WorldShape() : a->WorldShape();
                auto endIn = [](const Collider::Shape& box, const Collider::Shape& round) {
                    return box.box && !round.box && (box.bounds.Contains(round.a) || box.bounds.Contains(round.b));
                };
                if (endIn(volume, other) || endIn(other, volume) || Collider::Overlaps(volume, other))
                    pairs.insert({i, k});
            }
        return pairs;
    }
    // The calls a step owes between two sets: the exits, then the enters,
    // each in pair order, the earlier collider's object told first. A pair
    // that ends because one of its colliders is off ends silently.
    Journal Calls(const std::set<std::pair<size_t, size_t>>& before,
                  const std::set<std::pair<size_t, size_t>>& after) const
    {
        Journal calls;
        auto add = [&](const std::set<std::pair<size_t, size_t>>& from, const std::set<std::pair<size_t, size_t>>& without,
                       const char* sign) {
            for (const auto& [i, k] : from)
                if (!without.count({i, k}) &&
                    (*sign == '+' || (colliders[i]->IsActiveAndEnabled() && colliders[k]->IsActiveAndEnabled())))
                {
                    const std::string& a = colliders[i]->GetObject()->Name();
                    const std::string& b = colliders[k]->GetObject()->Name();
                    calls.push_back(a + sign + b);
                    calls.push_back(b + sign + a);
                }
        };
        add(before, after, "-");
        add(after, before, "+");
        return calls;
    }

  private:
    Runtime& runtime;
    std::vector<Collider*> colliders;
};

} // namespace

// The number of triggers: up to one word of the grid's sets, or more.
class RoamingContactsTest : public TriggerContactsTest, public ::testing::WithParamInterface<int>
{
};

INSTANTIATE_TEST_SUITE_P(Triggers, RoamingContactsTest, ::testing::Values(30, 70));

TEST_P(RoamingContactsTest, ContactsAreThoseOfEveryPairMeasuredAfreshAsBodiesAndTriggersMoveAboutTheField)
{
    // Triggers of the three shapes and forty bodies, a third of them carried
    // by one mover; at each
    // step some of each move a little (along the kept shape) or jump across
    // the field, turn, or change size, and a few or many triggers move at once
    // (the still bodies try the changed triggers one by one or through the grid).
    // Some of each are switched off for a while and back on, as pooled shots
    // are, some moved while off.
    const int walker = Layers::NameToLayer("Monster"), volumeLayer = Layers::NameToLayer("LaneTrigger");
    runtime.Contacts().SetLayerMeetsOnly(volumeLayer, uint32_t{1} << walker);
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(random() % 10001) / 10000.0f; };
    auto somewhere = [&] { return Vector3(uniform(-20, 20), uniform(-1, 1), uniform(-5, 35)); };
    AllPairs all(runtime);
    std::vector<Collider*> triggers, bodies;
    Object* carrier = runtime.CreateObject("carrier");
    const int triggerCount = GetParam();
    for (int i = 0; i < triggerCount + 40; ++i)
    {
        const bool trigger = i < triggerCount;
        const std::string name = (trigger ? "t" : "b") + std::to_string(i);
        Collider* c = nullptr;
        switch (i % 3)
        {
        case 0:
            c = Body<Collider>(name, somewhere(), trigger);
            c->SetLocalBounds(Bounds{Vector3(), Vector3(uniform(0.2f, 3), 1, uniform(0.2f, 8))});
            break;
        case 1: c = Body(name, somewhere(), trigger, uniform(0.2f, 1.5f)); break;
        default: c = Body<CapsuleCollider>(name, somewhere(), trigger, uniform(0.2f, 0.8f)); break;
        }
        if (trigger && i % 5 == 0) c->GetObject()->SetLayer(volumeLayer);
        if (!trigger) c->GetObject()->SetLayer(walker);
        if (!trigger && i % 3 == 0) c->GetObject()->SetParent(carrier, true);
        (trigger ? triggers : bodies).push_back(c);
        all.Add(c);
    }
    auto before = all.Touching();
    Physics();
    EXPECT_EQ(*journal, all.Calls({}, before));
    for (int step = 0; step < 300; ++step)
    {
        journal->clear();
        const size_t movingTriggers = step % 4 == 0 ? 20 : random() % 5;
        for (size_t n = 0; n < movingTriggers; ++n)
        {
            Object* o = triggers[random() % triggers.size()]->GetObject();
            o->SetPosition(random() % 4 == 0 ? somewhere() : o->Position() + Vector3(uniform(-1, 1), 0, uniform(-1, 1)));
        }
        if (step % 3 == 0)
        {
            Object* o = triggers[random() % triggers.size()]->GetObject();
            o->SetActive(!o->ActiveSelf());
        }
        for (Collider* body : bodies)
        {
            Object* o = body->GetObject();
            switch (random() % 16)
            {
            case 0: o->SetPosition(somewhere()); break;
            case 1: o->SetLocalRotation(Quaternion::Euler(0, uniform(0, 90), 0)); break;
            case 2:
                if (auto* sphere = dynamic_cast<SphereCollider*>(body)) sphere->SetRadius(uniform(0.2f, 1.5f));
                break;
            case 3:
                if (random() % 4 == 0) o->SetActive(!o->ActiveSelf());
                break;
            case 4:
                if (random() % 4 == 0) body->SetEnabled(!body->Enabled());
                break;
            default:
                if (random() % 2) o->SetPosition(o->Position() + Vector3(uniform(-0.3f, 0.3f), 0, uniform(-0.3f, 0.3f)));
            }
        }
        if (step % 7 == 0) carrier->SetPosition(carrier->Position() + Vector3(uniform(-2, 2), 0, uniform(-2, 2)));
        const auto after = all.Touching();
        Physics();
        ASSERT_EQ(*journal, all.Calls(before, after)) << "step " << step;
        ASSERT_EQ(runtime.Contacts().Count(), int32_t(after.size())) << "step " << step;
        before = after;
    }
}

TEST_F(TriggerContactsTest, ABodyCreepingOutOfAndIntoARoundTriggerCrossesItsEdgeAtTheExactStep)
{
    // Far from the origin (wide roundings), in steps much smaller than them:
    // the contact ends and begins again at the step the exact test says.
    for (bool capsule : {false, true})
    {
        journal->clear();
        Collider* shell = capsule ? static_cast<Collider*>(Body<CapsuleCollider>("shell", Vector3(40, 0, 40), true, 1))
                                  : Body("shell", Vector3(40, 0, 40), true, 1);
        SphereCollider* walker = Body("walker", Vector3(41.45f, 0.3f, 40), false, 0.5f);
        Physics();
        ASSERT_EQ(*journal, (Journal{"shell+walker", "walker+shell"}));
        for (float step : {0.0005f, -0.0005f})
            for (int i = 0; i < 200; ++i)
            {
                journal->clear();
                const bool before = runtime.Contacts().Count() == 1;
                walker->GetObject()->SetPosition(walker->GetObject()->Position() + Vector3(step, 0, 0));
                const bool now = Collider::Overlaps(shell->WorldShape(), walker->WorldShape());
                Physics();
                ASSERT_EQ(runtime.Contacts().Count(), now ? 1 : 0) << capsule << " " << step << " " << i;
                if (before != now)
                {
                    const Journal calls = now ? Journal{"shell+walker", "walker+shell"}
                                              : Journal{"shell-walker", "walker-shell"};
                    EXPECT_EQ(*journal, calls);
                }
            }
        Destroy(shell->GetObject());
        Destroy(walker->GetObject());
        Physics();
    }
}

TEST_F(TriggerContactsTest, AColliderLongOffEntersOnItsFirstStepBackAndOneDestroyedWhileOffLeavesNoTrace)
{
    // Pooled shots: off for many steps (moved while off), then back on inside
    // a volume, or destroyed while still off.
    Collider* volume = Body<Collider>("volume", Vector3(), true);
    volume->SetLocalBounds(Bounds{Vector3(), Vector3(2, 1, 2)});
    SphereCollider* shot = Body("shot", Vector3(9, 0, 0), true, 0.25f);
    SphereCollider* spare = Body("spare", Vector3(9, 0, 0), true, 0.25f);
    shot->GetObject()->SetActive(false);
    spare->GetObject()->SetActive(false);
    for (int step = 0; step < 150; ++step)
        Physics();
    shot->GetObject()->SetPosition(Vector3(0.5f, 0, 0));
    spare->GetObject()->SetPosition(Vector3(-0.5f, 0, 0));
    for (int step = 0; step < 70; ++step)
        Physics();
    Destroy(spare->GetObject());
    EXPECT_TRUE(journal->empty());
    shot->GetObject()->SetActive(true);
    Physics();
    EXPECT_EQ(*journal, (Journal{"volume+shot", "shot+volume"}));
    EXPECT_EQ(runtime.Contacts().Count(), 1);
    for (int step = 0; step < 70; ++step)
        Physics();
    EXPECT_EQ(runtime.Contacts().Count(), 1);
}

TEST_F(TriggerContactsTest, ABodyOnALayerNoBodyHadBeforeEntersAStillVolume)
{
    // Only the body's layer is new: the volume and the layers' table stay.
    Collider* volume = Body<Collider>("volume", Vector3(), true);
    volume->SetLocalBounds(Bounds{Vector3(), Vector3(2, 1, 2)});
    SphereCollider* walker = Body("walker", Vector3(1, 0, 0), false, 0.25f);
    walker->GetObject()->SetLayer(Layers::NameToLayer("Monster"));
    Physics();
    journal->clear();
    SphereCollider* shot = Body("shot", Vector3(-1, 0, 0), false, 0.25f);
    shot->GetObject()->SetLayer(Layers::NameToLayer("Rocket"));
    Physics();
    EXPECT_EQ(*journal, (Journal{"volume+shot", "shot+volume"}));
    journal->clear();
    // A body moved to another layer the volume meets stays in contact.
    walker->GetObject()->SetLayer(Layers::NameToLayer("SkillCastBlocking"));
    Physics();
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(runtime.Contacts().Count(), 2);
}

TEST_F(TriggerContactsTest, ATriggerDestroyedOrABodySwitchedOffInACallbackOrAVolumeBackInPlayAtOnce)
{
    // Two still bodies in a volume; a third walks in, and its enter destroys
    // the volume and switches the second body off: the volume's contacts end
    // without exits, a new volume in its place is entered afresh by the bodies
    // still there, and the second body, back on, enters too.
    Collider* volume = Body<Collider>("volume", Vector3(), true);
    volume->SetLocalBounds(Bounds{Vector3(), Vector3(2, 1, 2)});
    Body("first", Vector3(-1, 0, 0), false, 0.25f);
    SphereCollider* second = Body("second", Vector3(1, 0, 0), false, 0.25f);
    SphereCollider* walker = Body("walker", Vector3(9, 0, 0), false, 0.25f);
    struct OnEnter : Component
    {
        std::function<void()> call;
        void OnTriggerEnter(Collider&) override
        {
            if (call) std::exchange(call, nullptr)();
        }
    };
    walker->GetObject()->AddComponent<OnEnter>()->call = [&] {
        Destroy(volume->GetObject());
        second->GetObject()->SetActive(false);
    };
    Physics();
    EXPECT_EQ(*journal, (Journal{"volume+first", "first+volume", "volume+second", "second+volume"}));
    journal->clear();

    walker->GetObject()->SetPosition(Vector3(0, 0, 1));
    Physics();
    // The walker's own enter is told after the volume's: both still hear it.
    EXPECT_EQ(*journal, (Journal{"volume+walker", "walker+volume"}));
    journal->clear();
    Physics();
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(runtime.Contacts().Count(), 0);

    Collider* again = Body<Collider>("again", Vector3(), true);
    again->SetLocalBounds(Bounds{Vector3(), Vector3(2, 1, 2)});
    Physics();
    EXPECT_EQ(*journal, (Journal{"first+again", "again+first", "walker+again", "again+walker"}));
    journal->clear();
    second->GetObject()->SetActive(true);
    Physics();
    EXPECT_EQ(*journal, (Journal{"second+again", "again+second"}));
    EXPECT_EQ(runtime.Contacts().Count(), 3);

    // The volume off and on again between two steps (a pooled volume back in
    // play at once) while the walker moves a little inside it: every body in
    // it enters afresh, the still ones and the walker alike.
    journal->clear();
    again->GetObject()->SetActive(false);
    again->GetObject()->SetActive(true);
    walker->GetObject()->SetPosition(Vector3(0.1f, 0, 1));
    Physics();
    EXPECT_EQ(*journal, (Journal{"first+again", "again+first", "second+again", "again+second", "walker+again",
                                 "again+walker"}));
    EXPECT_EQ(runtime.Contacts().Count(), 3);
}
