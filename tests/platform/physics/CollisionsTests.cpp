#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "StepTable.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Collisions.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerContacts.h"

using namespace Engine;

namespace
{

using PhysicsTest::Journal;

// Writes each collision it hears as "tag+other" / "tag-other" and keeps the
// last enter's contact.
class CollisionLog : public Component
{
  public:
    CollisionLog(std::shared_ptr<Journal> journal, std::string tag) : journal(std::move(journal)), tag(std::move(tag))
    {
    }
    std::shared_ptr<Journal> journal;
    std::string tag;
    ContactPoint last;
    RigidBody* lastBody = nullptr;
    void OnCollisionEnter(const Collision& c) override
    {
        journal->push_back(tag + "+" + c.object->Name());
        EXPECT_EQ(c.ContactCount(), 1);
        if (!c.contacts.empty()) last = c.contacts.front();
        lastBody = c.rigidBody;
    }
    void OnCollisionExit(const Collision& c) override
    {
        journal->push_back(tag + "-" + c.object->Name());
        EXPECT_EQ(c.ContactCount(), 0);
    }
};

void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

class CollisionsTest : public ::testing::Test
{
  protected:
    Runtime runtime;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    void SetUp() override { runtime.Clock().fixedDeltaTime = 0.02; }

    // A sphere of radius 0.5 with a log, optionally a rigid body.
    Object* Ball(const std::string& name, Vector3 at, bool body)
    {
        Object* o = runtime.CreateObject(name);
        o->SetPosition(at);
        o->AddComponent<SphereCollider>();
        if (body) o->AddComponent<RigidBody>();
        o->AddComponent<CollisionLog>(journal, name);
        return o;
    }
    // A flat box 20 wide whose top is at y = 0.
    Object* Ground(const std::string& name = "ground")
    {
        Object* o = runtime.CreateObject(name);
        o->AddComponent<Collider>(Bounds{Vector3(0, -0.5f, 0), Vector3(10, 0.5f, 10)});
        o->AddComponent<CollisionLog>(journal, name);
        return o;
    }
    void Physics() { PhysicsTest::Physics(runtime); }
    using Step = PhysicsTest::Step;
    template <size_t N> void Play(const Step (&steps)[N]) { PhysicsTest::Play(runtime, *journal, steps); }
};

} // namespace

TEST_F(CollisionsTest, ABodyMovesByItsVelocityOnEachPhysicsStepOnly)
{
    Object* ball = Ball("ball", Vector3(0, 5, 0), true);
    auto* body = ball->GetComponent<RigidBody>();
    body->SetVelocity(Vector3(0, -5, 1));
    runtime.Step(0.04); // two steps
    ExpectNear(body->Position(), Vector3(0, 4.8f, 0.04f), "two steps");
    runtime.Clock().timeScale = 0;
    runtime.Step(0.04);
    ExpectNear(body->Position(), Vector3(0, 4.8f, 0.04f), "stopped time takes no step");
    runtime.Clock().timeScale = 1;
    body->SetEnabled(false);
    Physics();
    ExpectNear(ball->Position(), Vector3(0, 4.8f, 0.04f), "a disabled body stays");
    body->SetEnabled(true);
    body->SetPosition(Vector3(1, 1, 1));
    ExpectNear(ball->Position(), Vector3(1, 1, 1), "placed at once");
}

TEST_F(CollisionsTest, EnterOnceOnBothSidesExitWhenPartingAndSilentLeavesLikeTriggers)
{
    Object* ground = Ground();
    Object* ball = Ball("ball", Vector3(0, 3, 0), true);
    Object* ghost = Ball("ghost", Vector3(0, 0.2f, 0), false);
    ghost->GetComponent<SphereCollider>()->SetTrigger(true);
    auto* body = ball->GetComponent<RigidBody>();
    const Step steps[] = {
        {"apart", [] {}, {}},
        // The other side of a pair hears it after the body's own object.
        {"lands", [&] { body->SetPosition(Vector3(1, 0.4f, 2)); }, {"ball+ground", "ground+ball"}},
        {"stays", [&] { body->SetPosition(Vector3(1, 0.3f, 2)); }, {}},
        {"lifts off", [&] { body->SetPosition(Vector3(1, 2, 2)); }, {"ball-ground", "ground-ball"}},
        {"lands again", [&] { body->SetPosition(Vector3(1, 0.4f, 2)); }, {"ball+ground", "ground+ball"}},
        {"deactivated while touching: no exit", [&] { ball->SetActive(false); }, {}},
        {"back, still touching: a fresh enter", [&] { ball->SetActive(true); }, {"ball+ground", "ground+ball"}},
        {"the ground's collider switched off: no exit",
         [&] { ground->GetComponent<Collider>()->SetEnabled(false); },
         {}},
        {"a trigger in the way is not collided with", [&] { body->SetPosition(Vector3(0, 0.6f, 0)); }, {}},
    };
    Play(steps);
    EXPECT_EQ(runtime.CollisionSearch().Count(), 0);
}

TEST_F(CollisionsTest, TheContactIsOnTheOthersSurfaceWithItsNormalTowardsEachSide)
{
    Ground();
    Object* ball = Ball("ball", Vector3(0, 3, 0), true);
    ball->GetComponent<RigidBody>()->SetPosition(Vector3(2, 0.4f, -1));
    Physics();
    const auto* mine = ball->GetComponent<CollisionLog>();
    ExpectNear(mine->last.point, Vector3(2, 0, -1), "the ground's top under the ball");
    ExpectNear(mine->last.normal, Vector3::Up(), "out of the ground");
    EXPECT_EQ(mine->last.thisCollider, ball->GetComponent<SphereCollider>());
    const auto* theirs = runtime.FindObject("ground")->GetComponent<CollisionLog>();
    ExpectNear(theirs->last.point, Vector3(2, 0, -1), "the same point");
    ExpectNear(theirs->last.normal, Vector3(0, -1, 0), "towards the ground");
    EXPECT_EQ(theirs->lastBody, ball->GetComponent<RigidBody>());
    EXPECT_EQ(mine->lastBody, nullptr);
}

TEST(CollisionContacts, PointAndNormalByShapePair)
{
    auto box = [](Vector3 centre, Vector3 extents)
    {
        Collider::Shape s;
        s.bounds = Bounds{centre, extents};
        return s;
    };
    auto segment = [](Vector3 a, Vector3 b, float radius)
    {
        Collider::Shape s;
        s.box = false;
        s.a = a;
        s.b = b;
        s.radius = radius;
        return s;
    };
    struct Case
    {
        const char* what;
        Collider::Shape self, other;
        Vector3 point, normal;
    };
    const Case cases[] = {
        {"sphere over a box", segment(Vector3(1, 0.3f, 0), Vector3(1, 0.3f, 0), 0.5f),
         box(Vector3(0, -1, 0), Vector3(5, 1, 5)), Vector3(1, 0, 0), Vector3::Up()},
        {"sphere against a box's side", segment(Vector3(5.2f, -1, 0), Vector3(5.2f, -1, 0), 0.5f),
         box(Vector3(0, -1, 0), Vector3(5, 1, 5)), Vector3(5, -1, 0), Vector3(1, 0, 0)},
        {"centre sunk into a box: out through the nearest face",
         segment(Vector3(0, -0.6f, 4.8f), Vector3(0, -0.6f, 4.8f), 0.5f), box(Vector3(0, -1, 0), Vector3(5, 1, 5)),
         Vector3(0, -0.6f, 5), Vector3::Forward()},
        {"sphere beside an upright capsule", segment(Vector3(2, 1, 0), Vector3(2, 1, 0), 0.5f),
         segment(Vector3(0, 0.5f, 0), Vector3(0, 1.5f, 0), 0.5f), Vector3(0.5f, 1, 0), Vector3(1, 0, 0)},
        {"box on a sphere", box(Vector3(0, 2, 0), Vector3(1, 1, 1)),
         segment(Vector3(0, 0, 0), Vector3(0, 0, 0), 1.5f), Vector3(0, 1.5f, 0), Vector3::Up()},
    };
    for (const Case& c : cases)
    {
        const ContactPoint contact = Collisions::ContactBetween(c.self, c.other);
        ExpectNear(contact.point, c.point, c.what);
        ExpectNear(contact.normal, c.normal, c.what);
    }
}

TEST_F(CollisionsTest, TwoBodiesAreOnePairAndLayersThatDoNotMeetNeverCollide)
{
    Ball("first", Vector3(0, 0, 0), true);
    Object* second = Ball("second", Vector3(5, 0, 0), true);
    second->SetLayer(3);
    const Step steps[] = {
        {"meet", [&] { second->SetPosition(Vector3(0.8f, 0, 0)); }, {"first+second", "second+first"}},
        {"part", [&] { second->SetPosition(Vector3(3, 0, 0)); }, {"first-second", "second-first"}},
        {"layers kept apart", [&]
         {
             runtime.Contacts().SetLayersMeet(0, 3, false);
             second->SetPosition(Vector3(0.8f, 0, 0));
         },
         {}},
    };
    Play(steps);
}

TEST_F(CollisionsTest, ABodyDestroyedInItsOwnEnterEndsCleanly)
{
    Ground();
    Object* ball = Ball("ball", Vector3(0, 3, 0), true);
    struct Breaker : Component
    {
        void OnCollisionEnter(const Collision&) override { Destroy(GetObject()); }
    };
    ball->AddComponent<Breaker>();
    ball->GetComponent<RigidBody>()->SetPosition(Vector3(0, 0.2f, 0));
    Physics();
    EXPECT_EQ(runtime.FindObject("ball"), nullptr);
    // The ground's side is still told: destruction waits for the frame's end.
    EXPECT_EQ(*journal, (Journal{"ball+ground", "ground+ball"}));
    journal->clear();
    Physics();
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(runtime.CollisionSearch().Count(), 0);
}
