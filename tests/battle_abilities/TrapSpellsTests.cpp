// The trap and the blizzard of the sample zone deck, cast by skills of the
// player's: the trap's lane snap, growth, detonation and wait, the
// blizzard's sweep and its capped strikes in contact order.

#include <gtest/gtest.h>

#include <vector>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/zones/TrapSpells.h"
#include "battle_abilities/support/ZonesFixture.h"
#include "platform/Log.h"
#include "platform/engine/Time.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using Engine::Vector3;

// Both helpers adjust a deck definition first and build the player's skill from it last, so the
// spell under test takes its numbers from that definition.
struct TrapSpells : AbilitiesTest::ZonesFixture
{
    // Null params leave the definition's own rocketCustomParams in place, which is how a test gets
    // the sample trap.
    BattleSkill* Trap(const char* params = nullptr)
    {
        auto definition = ZoneSkill("trap");
        SmallHit(*definition);
        if (params) definition->rocketCustomParams = params;
        return Skill(definition);
    }
    BattleSkill* Blizzard(int32_t maxTargets)
    {
        auto definition = ZoneSkill("blizzard");
        SmallHit(*definition);
        definition->maxTargets = maxTargets;
        return Skill(definition);
    }
};

TEST_F(TrapSpells, ATrapLiesOnTheNearestLaneKeptInsideItsEnds)
{
    BattleCore::LaneController* second = LaneOf(Lane::Lane_II);
    BattleCore::LaneController* third = LaneOf(Lane::Lane_III);
    const Engine::Bounds box = third->Bounds();
    // The ends keep different margins: laid 0.5 inside the near end the trap moves to 1.5 inside,
    // laid right on the far end it moves back by 0.5, and a z of 10 stays as it is.
    const struct
    {
        Vector3 laid;
        BattleCore::LaneController* lane;
        float z;
    } cases[] = {
        {{2.9f, 0, box.Min().z + 0.5f}, third, box.Min().z + 1.5f},
        {{2.1f, 0, box.Max().z}, third, box.Max().z - 0.5f},
        {{2.5f, 0, 10}, third, 10},
        // Exactly between two lanes: the earlier of the list.
        {{0, 0, 12}, second, 12},
    };
    BattleSkill* skill = Trap();
    for (const auto& c : cases)
    {
        auto* trap = Cast<Orlun_TrapDamageAOE>(skill, c.laid);
        ASSERT_NE(trap, nullptr);
        const Vector3 at = trap->GetObject()->Position();
        EXPECT_FLOAT_EQ(at.x, c.lane->GetObject()->Position().x) << c.laid.x << " " << c.laid.z;
        EXPECT_FLOAT_EQ(at.z, c.z) << c.laid.x << " " << c.laid.z;
    }
    // These mines were never touched and would go on waiting, so they are ended by hand.
    SkillCastProjectile::ReturnAll();
}

TEST_F(TrapSpells, ATouchAfterHalfTheGrowthStrikesOnePhysicsStepLaterInsideTheRadiusReached)
{
    const Vector3 at(2.5f, 0, 10);
    // Touching a sphere of 1.32, and out of its reach but in the full radius's.
    const float reach = Reach(MonsterAt(Vector3(-7.5f, 0, 25)));
    // The first unit overlaps the 1.32 sphere by 0.15. The second misses it by 0.3 but would
    // overlap the full radius of 2 by 2 - 1.32 - 0.3 = 0.38, so a blast that used the full radius
    // would strike it and fail the test.
    std::vector<BattleUnit*> units = Watched({{2.5f, 0, 10 + 1.32f + reach - 0.15f}, {2.5f, 0, 10 - 1.32f - reach - 0.3f}});
    BattleSkill* skill = Trap();
    auto* trap = Cast<Orlun_TrapDamageAOE>(skill, at);
    ASSERT_NE(trap, nullptr);
    Seconds(1.5);
    EXPECT_NEAR(trap->ImpactRadiusNow(), 1.32f, 0.03f);
    EXPECT_TRUE(hits.empty()) << "the mine waits for a touch";

    // One physics step a frame, so the steps can be counted by frames.
    const double fixed = Engine::Time::FixedDeltaTime();
    Engine::Time::SetFixedDeltaTime(1.0 / 60);
    // It is placed at z 20, clear of the mine, and moved onto it afterwards, so the touch comes
    // after the step length has changed and its hits are already being watched.
    BattleUnit* toucher = Watched({{2.5f, 0, 20}})[0];
    toucher->GetObject()->SetPosition(at);
    const int64_t steps = Engine::Time::PhysicsStepCount();
    ASSERT_TRUE(FrameUntil([&] { return trap->Detonating(); }, 5));
    const int64_t touched = Engine::Time::PhysicsStepCount();
    ASSERT_TRUE(FrameUntil([&] { return Hits(toucher) > 0; }, 5));
    EXPECT_EQ(Engine::Time::PhysicsStepCount() - touched, 1) << "one physics step after the touch";
    // The touch is itself found by a physics step, so the count must have moved on since the unit
    // was put on the mine.
    EXPECT_GT(touched, steps);
    // The step length is a static engine setting that outlives the trap, so the former value is
    // put back.
    Engine::Time::SetFixedDeltaTime(fixed);
    EXPECT_EQ(Hits(units[0]), 1u);
    EXPECT_EQ(Hits(units[1]), 0u) << "outside the radius reached when it went off";
    const float radius = trap->ImpactRadiusNow();
    // The tolerance is twice that of the first reading because the mine keeps growing during the
    // few frames before the touch is noticed.
    EXPECT_NEAR(radius, 1.32f, 0.06f) << "the growth stops at the touch";

    // A second touch sets nothing off.
    BattleUnit* late = Watched({{2.5f, 0, 20}})[0];
    // 0.2 from the centre is well inside the blast, and four frames are more than the single step
    // the first strike needed.
    late->GetObject()->SetPosition(at + Vector3(0.2f, 0, 0));
    Frame(4);
    EXPECT_EQ(Hits(late), 0u);
    EXPECT_EQ(Hits(toucher), 1u);
    ASSERT_TRUE(FrameUntil([&] { return !Live(trap); }, 120)) << "it ends once the explosion has played";
}

TEST_F(TrapSpells, AnUntouchedMineWaitsAtItsFullRadiusAndItsNumbersComeFromTheSkill)
{
    // Growth is linear from detonationRadius to impactRadius: with 0.5, 3 and a duration of 2, one
    // second gives 0.5 + 2.5 * 1 / 2 = 1.75. A missing expandDuration must act like a 0.
    const struct
    {
        const char* params;
        double after;
        float radius;
    } cases[] = {
        {nullptr, 10, 2},
        {"{\"impactRadius\":3,\"detonationRadius\":0.5,\"expandDuration\":2}", 1, 1.75f},
        // No growth time: the full radius at once, never a division by 0.
        {"{\"impactRadius\":2.5,\"detonationRadius\":0.5}", 1.0 / 60, 2.5f},
        {"{\"impactRadius\":2.5,\"detonationRadius\":0.5,\"expandDuration\":0}", 1.0 / 60, 2.5f},
    };
    for (const auto& c : cases)
    {
        auto* trap = Cast<Orlun_TrapDamageAOE>(Trap(c.params), Vector3(-2.5f, 0, 12));
        ASSERT_NE(trap, nullptr);
        Seconds(c.after);
        EXPECT_NEAR(trap->ImpactRadiusNow(), c.radius, 0.03f) << (c.params ? c.params : "sample");
        EXPECT_TRUE(Live(trap));
        SkillCastProjectile::ReturnAll();
        EXPECT_FALSE(Live(trap)) << "the level's stop ends it";
    }
}

TEST_F(TrapSpells, TheBlizzardSweepsTheFieldAfterItsOpening)
{
    BattleSkill* skill = Blizzard(4);
    auto* blizzard = CastOnPlayer<Orlun_Blizzard>(skill);
    ASSERT_NE(blizzard, nullptr);
    const Engine::Bounds field = BattlefieldBounds();
    EXPECT_EQ(blizzard->v1(), Vector3(field.center.x, 0, field.Min().z));
    EXPECT_EQ(blizzard->v2(), Vector3(field.center.x, 0, field.Max().z + 0.5f));
    Engine::Object* front = blizzard->Front();
    ASSERT_NE(front, nullptr);
    Seconds(0.2);
    EXPECT_NEAR(front->Position().z, field.Min().z, 0.2f) << "still during the opening";
    const float speed = skill->Info()->rocketMoveSpeed;
    // The front has now swept for about one second. The tolerance of 2.5 frames of travel covers
    // the frame in which the opening ends.
    Seconds(1);
    EXPECT_NEAR(front->Position().z, field.Min().z + speed * 1, speed * 2.5f / 60);
    // One second of the sweep is already spent, so the wait is the rest plus 0.05 s. The front
    // must then stand exactly on its end point, not beyond it.
    const float duration = (field.Max().z + 0.5f - field.Min().z) / speed;
    Seconds(duration - 1 + 0.05);
    EXPECT_FLOAT_EQ(front->Position().z, field.Max().z + 0.5f);
    EXPECT_TRUE(Live(blizzard)) << "the snow settles for a second";
    Seconds(1.05);
    EXPECT_FALSE(Live(blizzard));
}

TEST_F(TrapSpells, TheBlizzardStrikesTheFirstItMeetsInContactOrderEachOnce)
{
    // Met in the order of their depth, whatever the order they were placed in.
    std::vector<BattleUnit*> units =
        Watched({{-2.5f, 0, 15}, {2.5f, 0, 5}, {7.5f, 0, 25}, {-7.5f, 0, 10}, {2.5f, 0, 20}});
    // Indices into units sorted by depth: 5, 10, 15, 20. Index 2, at depth 25, comes fifth and is
    // left out.
    const std::vector<size_t> order{1, 3, 0, 4};
    BattleSkill* skill = Blizzard(4);
    const double start = Engine::Time::TimeSinceStart();
    auto* blizzard = CastOnPlayer<Orlun_Blizzard>(skill);
    ASSERT_NE(blizzard, nullptr);
    // The first met leaves ahead of the front and is met again.
    ASSERT_TRUE(FrameUntil([&] { return Hits(units[1]) > 0; }, 200));
    // Depth 28 lies beyond all the others, so the front has to travel on to reach this unit a
    // second time.
    units[1]->GetObject()->SetPosition(Vector3(2.5f, 0, 28));
    ASSERT_TRUE(FrameUntil([&] { return !Live(blizzard); }, 600));
    EXPECT_EQ(blizzard->TargetsHit(), 4);
    // Starts at 1 because every strike time is compared with the one before it; the first unit's
    // own count is checked after the loop.
    for (size_t i = 1; i < order.size(); ++i)
    {
        ASSERT_EQ(Hits(units[order[i]]), 1u) << order[i];
        EXPECT_GT(hits[units[order[i]]->Brain()][0], hits[units[order[i - 1]]->Brain()][0]);
    }
    EXPECT_EQ(Hits(units[1]), 1u) << "met again, not struck twice";
    EXPECT_EQ(Hits(units[2]), 0u) << "the fifth is past maxTargets";
    // Struck 0.05 s after the front reached it: its depth at the sweep's speed.
    const float speed = skill->Info()->rocketMoveSpeed;
    // The sweep starts at the near edge once the 0.2 s opening is over, and contact is expected at
    // depth 5 - 0.35 - 0.5 = 4.15.
    const double reached = start + 0.2 + (5 - 0.35 - 0.5 - BattlefieldBounds().Min().z) / speed;
    EXPECT_NEAR(hits[units[1]->Brain()][0], reached + blizzard->hitDelay, 3.0 / 60);

    // A maxTargets of 0 strikes nobody.
    hits.clear();
    // Back in the path of the front, so an empty hit list cannot come from a missing target. The
    // check waits for the whole sweep to end.
    units[1]->GetObject()->SetPosition(Vector3(2.5f, 0, 5));
    auto* none = CastOnPlayer<Orlun_Blizzard>(Blizzard(0));
    ASSERT_TRUE(FrameUntil([&] { return !Live(none); }, 600));
    EXPECT_TRUE(hits.empty());
}

} // namespace
