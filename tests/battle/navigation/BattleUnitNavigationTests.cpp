/*
 * Walks a unit over a flat navigation surface and checks the switch between obstacle and agent,
 * the start and end events, retries, turning and speed changes. A standing unit is an obstacle and
 * a walking one an agent; MoveTo starts the change, which then needs further frames to complete.
 * The tests count events and step 0.1 s a frame, so the expected positions and angles follow from
 * the stub's speeds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/navigation/BattleUnitNavigation.h"
#include "platform/engine/Runtime.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"

namespace
{

using BattleCore::BattleUnitNavigation;
using State = BattleUnitNavigation::State;

// The speed can be changed in mid-walk; the turning speed is fixed at 90 degrees a second.
struct StubMovable : BattleCore::IMovable
{
    float Speed() const override { return speed; }
    float AngularSpeed() const override { return 90; }
    float speed = 2;
};

struct UnitNavigation : ::testing::Test
{
    void SetUp() override
    {
        runtime.Start();
        Engine::Object* ground = runtime.CreateObject("Lanes");
        // The walkable ground ends at 10 on both axes; the retry test relies on that edge.
        ground->AddComponent<Engine::NavSurface>()->Rects().push_back({-10, -10, 10, 10});
        unit = runtime.CreateObject("unit");
        unit->AddComponent<Engine::NavAgent>();
        unit->AddComponent<Engine::NavObstacle>();
        nav = unit->AddComponent<BattleUnitNavigation>();
        // Area 2 becomes the mask 1 << 2 = 4, 40 is the avoidance priority and 0.5 the radius that
        // decides whether a unit has arrived.
        nav->Initialize(0.5f, 40, 2, 0.1f, &movable);
        nav->OnMoveStart.Add([this] { ++starts; });
        nav->OnMoveEnd.Add([this] { ++ends; });
    }
    // At speed 2 a frame of 0.1 s covers 0.2 units.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            runtime.Step(0.1);
    }
    bool AgentOn() const { return nav->Agent()->IsActiveAndEnabled(); }
    bool ObstacleOn() const { return nav->Obstacle()->IsActiveAndEnabled(); }

    Engine::Runtime runtime;
    StubMovable movable;
    Engine::Object* unit = nullptr;
    BattleUnitNavigation* nav = nullptr;
    int starts = 0;
    int ends = 0;
};

TEST_F(UnitNavigation, AWalkRunsFrameByFrameFromObstacleToAgentAndBack)
{
    EXPECT_EQ(nav->Agent()->AreaMask(), 4);
    EXPECT_EQ(nav->Agent()->AvoidancePriority(), 40);
    EXPECT_EQ(nav->Agent()->Speed(), 2.0f);
    EXPECT_FALSE(nav->Agent()->UpdateRotation());
    EXPECT_EQ(nav->state(), State::Idle);
    EXPECT_TRUE(ObstacleOn());
    EXPECT_FALSE(AgentOn());

    nav->MoveTo(Engine::Vector3(0, 0, 3));
    EXPECT_EQ(nav->state(), State::TransitionToWalk);
    EXPECT_TRUE(nav->IsMoving());
    Frames(1);
    EXPECT_EQ(nav->state(), State::Walk);
    // For this one frame both parts are off; the agent comes on after the obstacle has gone.
    EXPECT_FALSE(ObstacleOn());
    EXPECT_FALSE(AgentOn()) << "the agent starts the frame after";
    Frames(1);
    EXPECT_TRUE(AgentOn());
    EXPECT_EQ(nav->Agent()->Destination().z, 3.0f);
    // The agent is on but the start event waits one more frame, when the unit has moved.
    EXPECT_EQ(starts, 0);
    Frames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_GT(unit->Position().z, 0.1f);

    // The walk of 3 units takes about 15 frames at 0.2 each, so 20 leave room for the switch back.
    Frames(20);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(nav->state(), State::Idle);
    EXPECT_NEAR(unit->Position().z, 3.0f, 1e-4f);
    EXPECT_TRUE(ObstacleOn());
    EXPECT_FALSE(AgentOn());
}

TEST_F(UnitNavigation, AShortWalkStartsNoAnimationButEnds)
{
    nav->MoveTo(Engine::Vector3(0, 0, 0.3f));
    Frames(8);
    // Listeners to the end event must cope with an end that had no start.
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(ends, 1);
}

TEST_F(UnitNavigation, AMoveDuringTheTransitionOnlyChangesTheDestination)
{
    nav->MoveTo(Engine::Vector3(0, 0, 3));
    nav->MoveTo(Engine::Vector3(3, 0, 0));
    EXPECT_EQ(nav->state(), State::TransitionToWalk);
    // One frame leaves the transition and the second turns the agent on, which then receives the
    // later destination.
    Frames(2);
    EXPECT_EQ(nav->Agent()->Destination().x, 3.0f);
    // While walking a new destination reaches the agent at once.
    nav->MoveTo(Engine::Vector3(-3, 0, 0));
    EXPECT_EQ(nav->Agent()->Destination().x, -3.0f);
}

TEST_F(UnitNavigation, AWalkWithRetryStartsAgainWhenItStoppedShort)
{
    // The ground ends at z = 10: a destination at 11 leaves the unit 1 short.
    nav->MoveTo(Engine::Vector3(0, 0, 11), true);
    // Ten units take 50 frames. The unit then stands 1 short, more than the radius of 0.5, so the
    // walk goes on and no end is raised.
    Frames(60);
    EXPECT_NEAR(unit->Position().z, 10.0f, 1e-4f);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(nav->IsMoving()) << "still retrying";

    nav->MoveTo(Engine::Vector3(0, 0, 10.2f), true);
    Frames(6);
    EXPECT_EQ(ends, 1) << "0.2 short is arrived for a radius of 0.5";
    EXPECT_EQ(nav->state(), State::Idle);

    nav->MoveTo(Engine::Vector3(0, 0, 0));
    Frames(2);
    nav->StopMoving();
    // Stopping raises the end event and swaps the parts back at once, without a frame in between.
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(AgentOn());
    EXPECT_TRUE(ObstacleOn());
}

TEST_F(UnitNavigation, TurningIsBoundedAndIgnoresPointsStraightAbove)
{
    const Engine::Quaternion start = unit->Rotation();
    // A point straight above gives no horizontal direction, so the rotation stays as it was even
    // when an immediate turn is asked for.
    nav->SyncRotation(Engine::Vector3(0, 5, 0), true);
    EXPECT_EQ(nav->TargetRotation(), start);
    EXPECT_EQ(unit->Rotation(), start);

    nav->SyncRotation(Engine::Vector3(10, 0, 0), false);
    Frames(1);
    EXPECT_NEAR(Engine::Quaternion::Angle(start, unit->Rotation()), 9.0f, 0.01f) << "0.1 s x 90 degrees";
    // The remaining 81 degrees take 9 frames at 9 degrees each.
    Frames(20);
    EXPECT_EQ(unit->Rotation(), nav->TargetRotation());
    // With true the turn is complete in the call itself, with no frame stepped.
    nav->SyncRotation(Engine::Vector3(0, 0, -10), true);
    EXPECT_EQ(unit->Rotation(), nav->TargetRotation());
}

TEST_F(UnitNavigation, SpeedChangesTakeEffectWhileWalkingAndVelocityFollowsTheActivePart)
{
    // While the unit stands, the velocity goes to the obstacle, and the desired velocity stays
    // zero.
    nav->SetVelocity(Engine::Vector3(1, 0, 0));
    EXPECT_EQ(nav->Obstacle()->Velocity().x, 1.0f);
    EXPECT_EQ(nav->DesiredVelocity().SqrMagnitude(), 0.0f);
    nav->MoveTo(Engine::Vector3(0, 0, 9));
    Frames(4);
    movable.speed = 4;
    Frames(1);
    EXPECT_EQ(nav->Agent()->Speed(), 4.0f);
    EXPECT_NEAR(nav->Velocity().Magnitude(), 2.0f, 1e-4f) << "this frame moved at the old speed";
    Frames(1);
    EXPECT_NEAR(nav->Velocity().Magnitude(), 4.0f, 1e-4f);
    // Deactivating in mid-walk drops the walk: the unit comes back idle and does not resume.
    unit->SetActive(false);
    EXPECT_FALSE(nav->Obstacle()->IsActiveAndEnabled());
    unit->SetActive(true);
    EXPECT_EQ(nav->state(), State::Idle);
}

} // namespace
