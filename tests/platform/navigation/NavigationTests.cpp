/*
 * Puts an agent on rectangles of walkable ground, gives it destinations or velocities and checks
 * where Runtime::Step takes it. The surface has to exist before a destination is set, since the
 * path is available as soon as SetDestination returns. Most numbers follow from the agent's speed
 * of 2: a step of 0.5 s covers one unit.
 */
#include <gtest/gtest.h>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"

using namespace Engine;

namespace
{

// Ground, one agent at the origin and the runtime they live in. The agent pointer does not own its
// target and is valid as long as the runtime keeps the object.
struct Walk
{
    Runtime runtime;
    NavAgent* agent = nullptr;

    explicit Walk(std::vector<NavRect> ground)
    {
        // Rects() gives access to the surface's own list. A rectangle is written as smallest x,
        // smallest z, largest x and largest z.
        runtime.CreateObject("Ground")->AddComponent<NavSurface>()->Rects() = std::move(ground);
        agent = runtime.CreateObject("Unit")->AddComponent<NavAgent>();
        agent->SetSpeed(2.0f);
    }
};

} // namespace

TEST(Navigation, AgentWalksAStraightClampedPathAtSpeedAndStopsOnArrival)
{
    Walk walk({{-10, -1, 10, 1}});
    ASSERT_TRUE(walk.agent->SetDestination(Vector3(4, 0, 0)));
    ASSERT_EQ(walk.agent->PathCorners().size(), 2u);
    EXPECT_EQ(walk.agent->PathStatus(), NavPathStatus::Complete);
    EXPECT_FLOAT_EQ(walk.agent->RemainingDistance(), 4.0f);

    walk.runtime.Step(0.5);
    EXPECT_NEAR(walk.agent->GetObject()->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(walk.agent->Velocity().Magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(walk.agent->DesiredVelocity().x, 2.0f, 1e-5f);
    // Three of these steps cover the remaining three units; the fourth shows that the agent stays
    // at its goal and no longer has a path or a velocity.
    for (int i = 0; i < 4; ++i)
        walk.runtime.Step(0.5);
    EXPECT_NEAR(walk.agent->GetObject()->Position().x, 4.0f, 1e-5f);
    EXPECT_FALSE(walk.agent->HasPath());
    EXPECT_EQ(walk.agent->Velocity(), Vector3::Zero());

    // Off the ground the path ends at the edge; the remaining distance tells how short.
    ASSERT_TRUE(walk.agent->SetDestination(Vector3(4, 0, 3)));
    // SetDestination still returns true for a goal off the ground, so a caller learns from the
    // status that the path ends early.
    EXPECT_EQ(walk.agent->PathStatus(), NavPathStatus::Partial);
    for (int i = 0; i < 10; ++i)
        walk.runtime.Step(0.5);
    EXPECT_NEAR(walk.agent->GetObject()->Position().z, 1.0f, 1e-5f);
    // The goal lies at z = 3 and the ground ends at z = 1, so 2 units are left although the agent
    // has finished walking.
    EXPECT_NEAR(walk.agent->RemainingDistance(), 2.0f, 1e-5f);
}

TEST(Navigation, SwitchedOffAgentTakesNoDestinationAndStoppedAgentStands)
{
    Walk walk({{-10, -10, 10, 10}});
    walk.agent->SetEnabled(false);
    EXPECT_FALSE(walk.agent->SetDestination(Vector3(3, 0, 0)));
    EXPECT_FALSE(walk.agent->HasPath());

    walk.agent->SetEnabled(true);
    ASSERT_TRUE(walk.agent->SetDestination(Vector3(3, 0, 0)));
    walk.agent->SetStopped(true);
    walk.runtime.Step(0.5);
    // A stopped agent accepts and keeps its path but does not move along it.
    EXPECT_EQ(walk.agent->GetObject()->Position(), Vector3::Zero());
    walk.agent->SetEnabled(false); // switching off drops the path
    EXPECT_FALSE(walk.agent->HasPath());
}

namespace
{
// Writes a velocity to an agent in its own frame step, while it is on.
struct VelocityWriter : Component
{
    NavAgent* agent = nullptr;
    Vector3 velocity;
    bool on = true;
    void OnFrame() override
    {
        // The agent is wired up after the component has been created, so it may still be null
        // here.
        if (on && agent) agent->SetVelocity(velocity);
    }
};
} // namespace

TEST(Navigation, AVelocityWrittenInAFrameMovesTheAgentInThatFrameWhicheverStepsFirst)
{
    // Components are stepped in creation order, so creating the writer before or after the agent
    // puts its write before or after the agent's own step.
    for (bool writerFirst : {true, false})
    {
        Runtime runtime;
        runtime.CreateObject("Ground")->AddComponent<NavSurface>()->Rects() = {{-10, -10, 10, 10}};
        VelocityWriter* writer = writerFirst ? runtime.CreateObject("Writer")->AddComponent<VelocityWriter>() : nullptr;
        NavAgent* agent = runtime.CreateObject("Unit")->AddComponent<NavAgent>();
        if (!writer) writer = runtime.CreateObject("Writer")->AddComponent<VelocityWriter>();
        agent->SetSpeed(2.0f);
        writer->agent = agent;
        // The path leads straight along x, so movement in z proves that the written velocity was
        // used. Its length is about 2.24, more than the agent's speed of 2, and it is not cut
        // down.
        writer->velocity = Vector3(2, 0, 1);
        ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, 0)));
        runtime.Step(0.5);
        EXPECT_NEAR(agent->GetObject()->Position().x, 1.0f, 1e-5f) << writerFirst;
        EXPECT_NEAR(agent->GetObject()->Position().z, 0.5f, 1e-5f) << writerFirst;
        EXPECT_EQ(agent->Velocity(), Vector3(2, 0, 1));
        // Pushed off the walkable ground it stays on its edge.
        writer->velocity = Vector3(0, 0, 40);
        // The push would carry the agent from z = 0.5 to 20.5, but the ground ends at 10.
        runtime.Step(0.5);
        EXPECT_NEAR(agent->GetObject()->Position().z, 10.0f, 1e-5f) << writerFirst;
        // Nobody writes: the path's own velocity again.
        writer->on = false;
        const Vector3 before = agent->GetObject()->Position();
        runtime.Step(0.5);
        // The distance is checked and not the position, since the way back to the goal runs at an
        // angle from the edge: speed 2 for 0.5 s is 1 unit.
        EXPECT_NEAR(Vector3::Distance(agent->GetObject()->Position(), before), 1.0f, 1e-4f) << writerFirst;
        EXPECT_NEAR(agent->Velocity().Magnitude(), 2.0f, 1e-5f);
    }
}

// The path's first corner is where the agent stands after each step, bit for
// bit, whether the agent is a root or below a moved, turned and scaled parent.
TEST(Navigation, ThePathStartsWhereTheAgentStandsUnderAnyParent)
{
    for (bool parented : {false, true})
    {
        Walk walk({{-10, -10, 10, 10}});
        Object* unit = walk.agent->GetObject();
        if (parented)
        {
            // Turning and uneven factors make the conversion between world and local position
            // round. A corner taken from the computed position, not from the one read back, could
            // then differ in its last bits.
            Object* holder = walk.runtime.CreateObject("Holder");
            holder->SetPosition(Vector3(0.3f, 0, 0.1f));
            holder->SetRotation(Quaternion::Euler(0, 37, 0));
            holder->SetLocalScale(Vector3(1.7f, 1, 1.7f));
            unit->SetParent(holder);
        }
        // The slanted goal makes both x and z change. Three steps of 0.25 s cover 1.5 units, so
        // the path is not finished and still has a first corner to read.
        ASSERT_TRUE(walk.agent->SetDestination(Vector3(4, 0, 0.5f)));
        for (int i = 0; i < 3; ++i)
        {
            walk.runtime.Step(0.25);
            const Vector3 at = unit->Position();
            const Vector3 first = walk.agent->PathCorners().front();
            // The components are compared as plain floats because the == of Vector3 would let
            // small differences pass.
            EXPECT_EQ(first.x, at.x) << (parented ? "below a parent" : "a root") << ", step " << i;
            EXPECT_EQ(first.z, at.z) << (parented ? "below a parent" : "a root") << ", step " << i;
        }
    }
}
