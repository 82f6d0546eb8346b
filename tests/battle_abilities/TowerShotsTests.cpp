// The tower shots flown in the sample battle scene from the content's
// templates: the ballista's penetration factors, target rule, wall bounce and
// follow-up volleys (with a stunned caster), the mortar's landing filters, the
// skull's single target, the damage injection that never leaks, the flights'
// limits, and one parameter declaration read both ways.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/abilities/towers/TowerArcShot.h"
#include "battle/abilities/towers/TowerArrow.h"
#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/pools/ShotFollowUps.h"
#include "battle/projectiles/ProjectileParameterAttribute.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/support/BattleFixture.h"
#include "config/battle/SynergyEnums.h"
#include "platform/engine/Time.h"
#include "platform/render/Shader.h"
#include "battle/support/BattleDeterminism.h"
#include "support/TowersFixture.h"

namespace
{

using namespace AbilitiesTest;
using BattleCore::BattleSkill;
using BattleCore::SkillCastProjectile;
using Engine::Vector3;
using Ravik::Battle::Abilities::Orlun_MortarBall;
using Ravik::Battle::Abilities::Orlun_SkullMain;
using Ravik::Battle::Abilities::Orlun_TowerMasterArrow;
using Ravik::Battle::Abilities::Orlun_TowerSlaveArrow;
using Ravik::Battle::Abilities::TowerArrowBase;

// Builds the ballista's custom parameters as one JSON object. The penetration multiplier 0.5 and
// the amplifier 2 are fixed here, and the hit test's expected factors rest on the 0.5, so change
// them together. The closing brace must stay the last character: the quad look tests overwrite it
// with a comma to append one more parameter.
std::string BallistaParams(bool penetration, int count, int split = 0, int multi = 0, bool bouncing = false,
                           int bounces = 0)
{
    return std::string(R"({"slaveArrowSkillID":")") + SlaveSkill + R"(","enablePenetration":)" +
           (penetration ? "true" : "false") + R"(,"penetrationCount":)" + std::to_string(count) +
           R"(,"penetrationDamageMultiplier":0.5,"damageAmplifier":2,"addSplitShotArrows":)" + std::to_string(split) +
           R"(,"addMultishotArrows":)" + std::to_string(multi) + R"(,"enableBouncing":)" +
           (bouncing ? "true" : "false") + R"(,"bouncingCount":)" + std::to_string(bounces) + "}";
}

// The tests come in two kinds: some place a monster and let the tower's AI shoot, others call
// LaunchAt and need no monster. RecordLaunches must follow StartBallista, since it subscribes to
// the tower unit standing on the lane at that moment, and it must precede the launch that is to be
// recorded.
struct TowerShots : TowersFixture
{
    // The ballista on every lane, one shot per cast (a long cooldown).
    void StartBallista(const std::string& params)
    {
        auto skill = SampleSkill(BallistaSkill, params);
        skill->cooldown = 100;
        Start(TowerDefinition<Data::AITowerBallista>(skill));
    }
    BattleMonster* Tower() const { return TowerUnit(::Lane::Lane_I)->Brain(); }
    // Launches the tower's Main shot by hand at a point.
    SkillCastProjectile* LaunchAt(Vector3 point)
    {
        // Goes past the AI and its cooldown, so it also works for a stunned tower or an empty
        // lane. PrepareRocket may give null; that null is passed on, and callers that go on to use
        // the shot's own members should assert it first.
        BattleSkill* main = Tower()->SkillMain();
        SkillCastProjectile* shot = main->PrepareRocket();
        if (shot) shot->LaunchPoint(*main, point);
        return shot;
    }
    // Every projectile the first tower launched, in order.
    std::vector<SkillCastProjectile*> launched;
    // Runs parallel to launched: entry i is the frame in which launched[i] went off. Both are
    // filled by the same callback and must be cleared together when a test restarts its scene.
    std::vector<int64_t> launchFrames;
    void RecordLaunches()
    {
        Tower()->OnSkillProjectileLaunchInitialized.Add([this](SkillCastProjectile* p) {
            launched.push_back(p);
            launchFrames.push_back(Engine::Time::FrameCount());
        });
    }
};

// --- Master arrow ---

TEST_F(TowerShots, ThePenetrationLimitDecidesHowManyMonstersTheArrowDamagesAndEachHitIsScaledOnce)
{
    // The count is the number of monsters passed through before the one that stops the arrow.
    // Count 2 therefore damages 3 monsters and count 0 damages 1. With penetration off the count
    // is ignored, so false with 2 also damages 1.
    struct Case
    {
        bool penetration;
        int count;
        size_t damaged;
    };
    for (const Case c : {Case{true, 2, 3}, Case{true, 0, 1}, Case{false, 2, 1}})
    {
        SCOPED_TRACE(testing::Message() << "penetration " << c.penetration << ", count " << c.count);
        StartBallista(BallistaParams(c.penetration, c.count));
        // From the tower outward: nearest first.
        std::vector<BattleMonster*> line;
        // Lane distances grow toward the tower, so 22 is struck first and 10 last. The order of
        // this list is the order of the expected hits, and the index i below doubles as the number
        // of monsters already pierced.
        for (float distance : {22.0f, 18.0f, 14.0f, 10.0f})
            line.push_back(Place(::Lane::Lane_I, distance));
        Step(120);
        // The nearest monster's damage is the reference, which keeps the check independent of the
        // sample skill's own damage value. The next factors are 0.5 and 0.25: a first hit of 8
        // would be followed by 4 and 2.
        const std::vector<float> first = HitsOn(line[0]);
        ASSERT_EQ(first.size(), 1u);
        for (size_t i = 0; i < line.size(); ++i)
        {
            const std::vector<float> taken = HitsOn(line[i]);
            if (i >= c.damaged)
            {
                EXPECT_TRUE(taken.empty()) << "monster " << i;
                continue;
            }
            ASSERT_EQ(taken.size(), 1u) << "monster " << i;
            // damageAmplifier, x 0.5, x its square.
            EXPECT_NEAR(taken[0], first[0] * std::pow(0.5f, static_cast<float>(i)), 1e-3f) << "monster " << i;
        }
        // The injection is reset after every hit: the skill's effect reads its own value again.
        EXPECT_FLOAT_EQ(Tower()->SkillMain()->EffectByIndex(0).value(), Tower()->SkillMain()->Info()->effects[0].value);
        ExpectNoErrors();
        // Each case needs a fresh scene, but gtest runs SetUp and TearDown only around the whole
        // body. Ending with SetUp leaves a live scene for gtest's own final TearDown. The fixture
        // object itself lives on, so the recorded hits are cleared by hand and cannot count toward
        // the next case.
        TearDown();
        SetUp();
        hits.clear();
    }
}

TEST_F(TowerShots, AMonsterTheTargetRuleRefusesIsPassedWithoutDamage)
{
    StartBallista(BallistaParams(false, 0));
    // A unit of the player's team stands in the line of fire, before the monster.
    BattleMonster* friendly = Place(::Lane::Lane_I, 22);
    // Placed like a monster and then moved to the player's team, so the team is what sets it
    // apart. As penetration is off, the arrow ends at the first unit it damages; the hit on the
    // monster behind shows that a refused unit does not use the arrow up.
    friendly->SetTeam(Data::TeamMember::Player);
    BattleMonster* monster = Place(::Lane::Lane_I, 16);
    Step(120);
    EXPECT_TRUE(HitsOn(friendly).empty());
    EXPECT_EQ(HitsOn(monster).size(), 1u);
}

TEST_F(TowerShots, TheArrowReflectsOffTheFirstWallAndStopsAtTheSecond)
{
    StartBallista(BallistaParams(false, 0, 0, 0, true, 1));
    RecordLaunches();
    // Up and to the left from the first tower: the left wall, then the right one.
    const Vector3 bone = TowerUnit(::Lane::Lane_I)->SpownBone()->Position();
    // The offset (-1, 0, 1) gives a normalised direction of about (-0.707, 0, 0.707). One
    // reflection off a side wall flips the sign of x and keeps z, so both components are expected
    // at +0.707 afterwards.
    auto* arrow = dynamic_cast<Orlun_TowerMasterArrow*>(LaunchAt(bone + Vector3(-1, 0, 1)));
    ASSERT_NE(arrow, nullptr);
    float leftmost = 0;
    // The added term keeps the loop going for its first two frames even if Flying() is still false
    // right after the launch. From frame 2 on, the loop ends as soon as the arrow stops, or after
    // 240 frames.
    for (int frame = 0; frame < 240 && arrow->Flying() + (frame < 2); ++frame)
    {
        Step();
        // Keeps the smallest x seen during the flight. The final position alone lies at the right
        // wall and could not show that the arrow had been at the left one.
        leftmost = std::min(leftmost, arrow->trans()->Position().x);
    }
    EXPECT_FALSE(arrow->Flying());
    EXPECT_EQ(arrow->bounce, 1);
    EXPECT_NEAR(arrow->direction.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(arrow->direction.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_LT(leftmost, -9.0f);
    // Stopped at the right wall.
    EXPECT_GT(arrow->trans()->Position().x, 9.0f);
    // Its end waits for nothing else: back in the pool.
    Step(30);
    EXPECT_FALSE(arrow->InProgress());
    ExpectNoErrors();
}

TEST_F(TowerShots, FollowUpsFanAndVolleyAfterEachDelayAndFlyAlongWorldForward)
{
    StartBallista(BallistaParams(false, 0, 1, 2));
    RecordLaunches();
    const Vector3 bone = TowerUnit(::Lane::Lane_I)->SpownBone()->Position();
    // The point lies straight up the lane with no monster in the way, so the follow-ups seen below
    // are released by the launch itself and not by a hit.
    SkillCastProjectile* master = LaunchAt(bone + Vector3(0, 0, 30));
    ASSERT_NE(master, nullptr);
    const int64_t start = Engine::Time::FrameCount();
    Step(60);
    // The master, two fan arrows after one delay, one volley arrow after one and after two.
    ASSERT_EQ(launched.size(), 5u);
    EXPECT_EQ(launched[0], master);
    // 0.25 s at attack speed 1, on frames of 1/60 s at the battle's time scale.
    const int64_t delay = launchFrames[1] - start;
    EXPECT_GT(delay, 5);
    EXPECT_LT(delay, 20);
    const Vector3 origin = master->origin();
    std::vector<Vector3> points;
    for (size_t i = 1; i < launched.size(); ++i)
    {
        ASSERT_NE(dynamic_cast<Orlun_TowerSlaveArrow*>(launched[i]), nullptr) << i;
        points.push_back(launched[i]->point);
    }
    // The fan: one unit from the origin at -45 and +45 degrees about the vertical.
    for (size_t i : {0u, 1u})
    {
        EXPECT_NEAR(Vector3::Distance(points[i], origin), 1, 1e-4f);
        EXPECT_NEAR(std::abs(points[i].x - origin.x), std::sqrt(0.5f), 1e-4f);
        EXPECT_NEAR(points[i].z - origin.z, std::sqrt(0.5f), 1e-4f);
    }
    // The absolute values above would also accept two arrows on the same side. The x values add up
    // to twice the origin's only if one arrow lies as far left as the other lies right.
    EXPECT_NEAR(points[0].x + points[1].x, 2 * origin.x, 1e-4f);
    // The volleys: at the start point, one delay apart.
    const Vector3 startPoint = static_cast<Orlun_TowerMasterArrow*>(master)->startPoint;
    EXPECT_EQ(points[2], startPoint);
    EXPECT_EQ(points[3], startPoint);
    // Indices 1 and 2 are the fan and 3 is the first volley arrow, all released in one frame.
    // Index 4 is the second volley arrow, one delay later; it may be one frame off because the
    // delay is spent in whole frames.
    EXPECT_EQ(launchFrames[1], launchFrames[2]);
    EXPECT_EQ(launchFrames[1], launchFrames[3]);
    EXPECT_NEAR(static_cast<double>(launchFrames[4] - launchFrames[3]), static_cast<double>(delay), 1);
    // Every follow-up flies along world +z and carries the master's settings.
    for (size_t i = 1; i < launched.size(); ++i)
    {
        auto* slave = static_cast<Orlun_TowerSlaveArrow*>(launched[i]);
        // The fan arrows' points lie 45 degrees to either side, yet their direction is still world
        // +z. The point given at launch therefore does not steer a follow-up arrow.
        EXPECT_EQ(slave->direction, Vector3::Forward()) << i;
    }
    // The follow-ups share one instance of the slave skill on the caster.
    EXPECT_EQ(launched[1]->skill(), launched[4]->skill());
    ExpectNoErrors();
}

TEST_F(TowerShots, SplitTwoFansAtThirtyAndSixtyDegreesInEachOfTwoVolleys)
{
    // A split of 2 releases two volleys, each with 2 arrows on either side, so 1 master plus 2 x 4
    // arrows makes 9 launches. A split of 1, as in the test before, releases its pair just once.
    StartBallista(BallistaParams(false, 0, 2, 0));
    RecordLaunches();
    const Vector3 bone = TowerUnit(::Lane::Lane_I)->SpownBone()->Position();
    SkillCastProjectile* master = LaunchAt(bone + Vector3(0, 0, 30));
    Step(60);
    ASSERT_EQ(launched.size(), 9u);
    std::vector<float> angles;
    for (size_t i = 1; i < launched.size(); ++i)
    {
        const Vector3 d = launched[i]->point - master->origin();
        // The angle is measured from world +z toward +x, hence x comes first in atan2. Rounding to
        // whole degrees allows the exact vector comparison below.
        angles.push_back(std::round(std::atan2(d.x, d.z) * 180 / 3.14159265f));
    }
    const std::vector<float> volley{-60, -30, 30, 60};
    // Entries 0 to 3 are the first volley and the rest the second; the size check above guarantees
    // both halves. They are sorted because the launch order inside a volley is not part of what is
    // tested.
    std::vector<float> first(angles.begin(), angles.begin() + 4), second(angles.begin() + 4, angles.end());
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, volley);
    EXPECT_EQ(second, volley);
    // launched[5] is the first arrow of the second volley, since index 0 is the master and 1 to 4
    // are the first volley.
    EXPECT_GT(launchFrames[5], launchFrames[1]);
}

TEST_F(TowerShots, AVolleyWaitsWhileItsCasterIsStunnedAndGoesOnWhenItRecovers)
{
    StartBallista(BallistaParams(false, 0, 0, 1));
    RecordLaunches();
    // The stun brings the attack speed to 0, the same value that sets the pace of the volleys. The
    // handle is kept so that this very effect can be taken off later.
    auto stun = BattleTest::BattleFixture::Buff(*Tower(), Data::PropertyType::Stun, 1);
    ASSERT_EQ(Tower()->AttackSpeed(), 0.0f);
    const Vector3 bone = TowerUnit(::Lane::Lane_I)->SpownBone()->Position();
    SkillCastProjectile* master = LaunchAt(bone + Vector3(0, 0, 30));
    // Forty frames are well over the delay of fewer than 20 that the fan test measures, so an
    // unstunned caster would have released its volley by now. The 30 frames after the recovery
    // leave the same kind of margin.
    Step(40);
    EXPECT_EQ(launched.size(), 1u) << "no volley while stunned";
    Tower()->DetachPassiveEffect(stun);
    Step(30);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[1]->point, static_cast<Orlun_TowerMasterArrow*>(master)->startPoint);
    ExpectNoErrors();
}

TEST_F(TowerShots, AnArrowThatMeetsNoWallFinishesOutsideTheBattlefield)
{
    StartBallista(BallistaParams(false, 0));
    const Vector3 bone = TowerUnit(::Lane::Lane_I)->SpownBone()->Position();
    // Straight back, away from the battlefield: no wall behind the towers.
    auto* arrow = dynamic_cast<TowerArrowBase*>(LaunchAt(bone + Vector3(0, 0, -1)));
    ASSERT_NE(arrow, nullptr);
    Step(120);
    EXPECT_FALSE(arrow->Flying());
    EXPECT_FALSE(arrow->InProgress());
    // The arrow was sent toward negative z, so this bounds how far behind the towers it may get
    // before its flight is ended.
    EXPECT_GT(arrow->trans()->Position().z, -12.0f);
}

TEST_F(TowerShots, AnArrowWithoutSpeedOrDirectionEndsAtOnceLogged)
{
    struct Case
    {
        float speed;
        bool spawnStart;
        const char* text;
    };
    // Each case breaks one thing that a flight needs. With speed 0 the arrow cannot move. With the
    // spawn point start turned off, its origin and its point coincide and no direction can be
    // derived. The text is the part of the logged error that tells the two apart.
    for (const Case c : {Case{0, true, "rocketMoveSpeed 0"}, Case{20, false, "origin equals its point"}})
    {
        // Split 1 and multishot 1 would add three follow-ups to the master, making 4 launches.
        // Without them, the check for a single launch would prove nothing about follow-ups being
        // held back.
        auto skill = SampleSkill(BallistaSkill, BallistaParams(false, 0, 1, 1));
        skill->rocketMoveSpeed = c.speed;
        skill->rocketStartInSpawnPoint = c.spawnStart;
        skill->cooldown = 100;
        Start(TowerDefinition<Data::AITowerBallista>(skill));
        RecordLaunches();
        BattleMonster* monster = Place(::Lane::Lane_I, 20);
        Step(90);
        ASSERT_GE(launched.size(), 1u) << c.text;
        EXPECT_EQ(launched.size(), 1u) << "no follow-ups: " << c.text;
        EXPECT_FALSE(launched[0]->InProgress()) << c.text;
        EXPECT_TRUE(HitsOn(monster).empty()) << c.text;
        EXPECT_TRUE(LoggedError(c.text)) << c.text;
        // The error was expected here. Clearing the log makes sure that the next case finds its
        // own message and not this one.
        log.Clear();
        TearDown();
        SetUp();
        hits.clear();
        launched.clear();
        launchFrames.clear();
    }
}

TEST_F(TowerShots, TheQuadLookSwapsTheArrowTextureOnItsOwnRendererOnly)
{
    auto params = BallistaParams(false, 0);
    // Reopens the JSON object by turning its closing brace into a comma. An ending of
    // "bouncingCount":0} becomes "bouncingCount":0,"enableQuadVFX":true} once the rest is
    // appended.
    params.back() = ',';
    StartBallista(params + R"("enableQuadVFX":true})");
    const Vector3 bone = TowerUnit(::Lane::Lane_I)->SpownBone()->Position();
    auto* arrow = dynamic_cast<Orlun_TowerMasterArrow*>(LaunchAt(bone + Vector3(0, 0, 30)));
    ASSERT_NE(arrow, nullptr);
    const int32_t baseMap = Engine::Shader::PropertyToID(Orlun_TowerMasterArrow::BaseMapProperty);
    auto* renderer = arrow->trans()->Find("Root/Arrow")->GetComponent<Engine::Renderer>();
    Engine::MaterialPropertyBlock block;
    // The texture is looked up in the renderer's own property block. Such a block overrides a
    // material's values for one renderer, so other arrows that share the material keep their look.
    renderer->GetPropertyBlock(block);
    ASSERT_TRUE(block.HasTexture(baseMap));
    EXPECT_EQ(block.GetTexture(baseMap)->name, arrow->texQuadShot);
    EXPECT_TRUE(arrow->trans()->Find("Root/Glow")->ActiveSelf());
    // The shared material is left alone.
    EXPECT_EQ(renderer->SharedMaterials().size(), 1u);
}

// --- Mortar and skull ---

struct ArcShots : TowersFixture
{
    // K picks the tower AI's data type and has to suit the skill. A radius of 0 keeps the sample's
    // own, while maxTargets is written even when it is 0; with 0 the mortar still hits several
    // monsters, so it sets no limit of one.
    template <class K> void StartWith(const char* skillId, int maxTargets = 0, float radius = 0)
    {
        auto skill = SampleSkill(skillId);
        skill->cooldown = 100;
        skill->maxTargets = maxTargets;
        if (radius > 0) skill->radius = radius;
        Start(TowerDefinition<K>(skill));
    }
};

TEST_F(ArcShots, TheMortarHitsEveryMonsterAroundItsLandingOnItsLaneByTheRadiusCurve)
{
    // A radius that reaches over the gap into the next lane.
    StartWith<Data::AITowerBombarda>(MortarSkill, 0, 3.5f);
    BattleMonster* target = Place(::Lane::Lane_I, 18);
    // This monster stands 1 along and 0.5 across from the target, about 1.12 away and so well
    // within the radius of 3.5. The one at distance 8 is about 10 away and out of reach.
    BattleMonster* near = Place(::Lane::Lane_I, 17, 0.5f);
    BattleMonster* otherLane = Place(::Lane::Lane_II, 18, -1.9f);
    BattleMonster* far = Place(::Lane::Lane_I, 8);
    Step(180);
    const BattleMonster* tower = TowerUnit(::Lane::Lane_I)->Brain();
    ASSERT_EQ(HitsOn(target).size(), 1u);
    ASSERT_EQ(HitsOn(near).size(), 1u);
    // The next lane's own tower shoots at it; this lane's shell does not.
    EXPECT_TRUE(HitsOn(otherLane, tower).empty());
    EXPECT_FALSE(HitsOn(otherLane).empty());
    EXPECT_TRUE(HitsOn(far).empty());
    // The curve falls from 1 at the centre: the nearer monster takes more.
    EXPECT_GT(HitsOn(target)[0], HitsOn(near)[0]);
    ExpectNoErrors();
}

TEST_F(ArcShots, TheMortarSparesAMonsterBeyondItsLanesFarEnd)
{
    StartWith<Data::AITowerBombarda>(MortarSkill, 0, 3.5f);
    // The two monsters stand 2 apart, one on either side of the lane's beginning. A shell landing
    // on the first has the second within its radius of 3.5, so distance cannot be what spares it.
    BattleMonster* target = Place(::Lane::Lane_I, 1);
    // Inside the radius of the landing and counted on the lane, but past
    // where the lane begins.
    BattleMonster* beyond = Place(::Lane::Lane_I, -1);
    Step();
    // The lane is forced after a step and then asserted. Otherwise the monster might be spared
    // merely for not belonging to the lane, and the rule about the lane's end would go untested.
    beyond->Behaviour()->SetLane(::Lane::Lane_I);
    ASSERT_EQ(beyond->Behaviour()->GetLaneController(), Lane(::Lane::Lane_I));
    Step(240);
    const BattleMonster* tower = TowerUnit(::Lane::Lane_I)->Brain();
    ASSERT_FALSE(HitsOn(target, tower).empty());
    EXPECT_TRUE(HitsOn(beyond, tower).empty());
}

TEST_F(ArcShots, TheMortarStopsAtMaxTargetsAndEndsTwoSecondsAfterLanding)
{
    StartWith<Data::AITowerBombarda>(MortarSkill, 1);
    std::vector<SkillCastProjectile*> shots;
    TowerUnit(::Lane::Lane_I)->Brain()->OnSkillProjectileLaunchInitialized.Add(
        [&](SkillCastProjectile* p) { shots.push_back(p); });
    BattleMonster* target = Place(::Lane::Lane_I, 18);
    BattleMonster* near = Place(::Lane::Lane_I, 18, 0.6f);
    int frame = 0;
    while (shots.empty() || !static_cast<Orlun_MortarBall*>(shots[0])->Landed())
    {
        ASSERT_LT(++frame, 300);
        Step();
    }
    // The sum is compared because either monster may be the one that is hit; the limit only
    // promises that it is one of them.
    EXPECT_EQ(HitsOn(target).size() + HitsOn(near).size(), 1u);
    // 2 s of battle time at the battle's time scale.
    const int endFrames = static_cast<int>(std::ceil(2 / (BattleCore::TimeManager::TimeScale() / 60.0)));
    Step(endFrames - 3);
    EXPECT_TRUE(shots[0]->InProgress());
    Step(6);
    EXPECT_FALSE(shots[0]->InProgress());
}

TEST_F(ArcShots, AShellWhoseTargetDiesLandsWhereItWasLastSeen)
{
    StartWith<Data::AITowerBombarda>(MortarSkill);
    std::vector<SkillCastProjectile*> shots;
    TowerUnit(::Lane::Lane_I)->Brain()->OnSkillProjectileLaunchInitialized.Add(
        [&](SkillCastProjectile* p) { shots.push_back(p); });
    // Far from the tower, so the shell is still in the air when the target is disposed a few
    // frames after the launch.
    BattleMonster* target = Place(::Lane::Lane_I, 5);
    while (shots.empty())
        Step();
    Step(5);
    const Vector3 lastSeen = target->transform()->Position();
    target->Behaviour()->Dispose();
    // Its unit is reused by a monster elsewhere on the lane.
    BattleMonster* next = Place(::Lane::Lane_I, 25);
    auto* shell = static_cast<Orlun_MortarBall*>(shots[0]);
    while (!shell->Landed() && shell->InProgress())
        Step();
    const Vector3 landed = shell->Movable()->Position();
    // Only the ground position is compared, as the shell's height at landing need not equal that
    // of the monster.
    EXPECT_NEAR(landed.x, lastSeen.x, 1e-3f);
    EXPECT_NEAR(landed.z, lastSeen.z, 1e-3f);
    EXPECT_TRUE(HitsOn(next).empty());
}

TEST_F(ArcShots, TheSkullHitsOnlyALivingLaunchTargetAndEndsWithItsLandingParticles)
{
    StartWith<Data::AITowerSkull>(SkullSkill);
    std::vector<SkillCastProjectile*> shots;
    TowerUnit(::Lane::Lane_I)->Brain()->OnSkillProjectileLaunchInitialized.Add(
        [&](SkillCastProjectile* p) { shots.push_back(p); });
    BattleMonster* target = Place(::Lane::Lane_I, 18);
    // Only 0.4 from the target, so damage around the landing would reach both. The tower may
    // choose either of them, and for that reason the hits are added up and not checked one by one.
    BattleMonster* beside = Place(::Lane::Lane_I, 18, 0.4f);
    int frame = 0;
    while (shots.empty() || !static_cast<Orlun_SkullMain*>(shots[0])->Landed())
    {
        ASSERT_LT(++frame, 300);
        Step();
    }
    const size_t onTarget = HitsOn(target).size() + HitsOn(beside).size();
    EXPECT_EQ(onTarget, 1u);
    EXPECT_TRUE(shots[0]->InProgress()) << "the landing particles still play";
    Step(60);
    EXPECT_FALSE(shots[0]->InProgress());

    // A target that died in flight: the landing plays, nothing is hit.
    hits.clear();
    BattleMonster* second = Place(::Lane::Lane_II, 18);
    std::vector<SkillCastProjectile*> secondShots;
    TowerUnit(::Lane::Lane_II)->Brain()->OnSkillProjectileLaunchInitialized.Add(
        [&](SkillCastProjectile* p) { secondShots.push_back(p); });
    while (secondShots.empty())
        Step();
    // Disposed after the launch but before the landing, so the skull has lost its target in
    // flight. The hits were cleared beforehand, which lets the check below look at the whole
    // battle and not just at one monster.
    second->Behaviour()->Dispose();
    auto* skull = static_cast<Orlun_SkullMain*>(secondShots[0]);
    while (!skull->Landed())
        Step();
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(skull->trans()->Find("Movable/Landing")->GetComponent<Engine::ParticleSystem>()->IsPlaying());
}

TEST_F(TowerShots, TheArrowEndsOnlyOnceItsImpactAndQuadParticlesHaveStopped)
{
    auto params = BallistaParams(false, 0);
    params.back() = ',';
    StartBallista(params + R"("enableQuadVFX":true})");
    RecordLaunches();
    BattleMonster* monster = Place(::Lane::Lane_I, 20);
    // Steps until the tower fires and yields null when nothing was launched within 120 frames or
    // the launch is of another type. The assert below turns either case into a clean failure.
    auto* arrow = [&]() -> Orlun_TowerMasterArrow* {
        for (int frame = 0; frame < 120 && launched.empty(); ++frame)
            Step();
        return launched.empty() ? nullptr : dynamic_cast<Orlun_TowerMasterArrow*>(launched[0]);
    }();
    ASSERT_NE(arrow, nullptr);
    for (int frame = 0; frame < 120 && !arrow->mainArrowComplete; ++frame)
        Step();
    ASSERT_TRUE(arrow->mainArrowComplete);
    ASSERT_EQ(HitsOn(monster).size(), 1u);
    // True while an impact or the quad particles still play. Impact slots may be null, and the
    // quad child may be absent or lack a particle system; each of these counts as not playing.
    const auto playing = [&] {
        for (const auto& impact : arrow->impacts())
            if (impact && impact->IsPlaying()) return true;
        const Engine::Object* quad = arrow->trans()->Find(arrow->particlesQuad);
        const Engine::ParticleSystem* particles = quad ? quad->GetComponent<Engine::ParticleSystem>() : nullptr;
        return particles && particles->IsPlaying();
    };
    ASSERT_TRUE(playing()) << "the hit's impact plays on";
    int frames = 0;
    while (playing())
    {
        ASSERT_LT(++frames, 600);
        // Checked before the step, so that the particles and the arrow are read in the same state.
        // The count above 1 after the loop shows that this check ran over several frames.
        EXPECT_TRUE(arrow->InProgress()) << "ended while its particles played, frame " << frames;
        Step();
    }
    EXPECT_GT(frames, 1);
    Step(2);
    EXPECT_FALSE(arrow->InProgress());
}

TEST_F(TowerShots, AnArrowHitPushesOrPullsItsMonsterAlongTheLaneFromWhereItStruck)
{
    for (const auto type : {Data::PositionAlterationType::Push, Data::PositionAlterationType::Pull})
    {
        SCOPED_TRACE(static_cast<int>(type));
        auto skill = SampleSkill(BallistaSkill, BallistaParams(false, 0));
        skill->cooldown = 100;
        skill->positionAlterationType = type;
        skill->positionAlterationDistance = 2;
        Start(TowerDefinition<Data::AITowerBallista>(skill));
        RecordLaunches();
        BattleMonster* monster = Place(::Lane::Lane_I, 14);
        // Where the arrow flew when it struck, at the monster's height: the
        // arrow flies above the ground.
        Vector3 struck;
        const Engine::Subscription atHit(BattleMonster::OnDamagedAny, BattleMonster::OnDamagedAny.Add([&](BattleCore::HitInfo*) {
            // The long cooldown leaves a single arrow in flight, so the last one launched is the
            // one that struck. The height is then replaced by the monster's, since the distances
            // below should measure only the ground.
            struck = launched.back()->trans()->Position();
            struck.y = monster->transform()->Position().y;
        }));
        Step(2);
        const BattleCore::LaneController* lane = Lane(::Lane::Lane_I);
        const float before = lane->GetDistanceOnLane(monster->transform()->Position());
        for (int frame = 0; frame < 120 && HitsOn(monster).empty(); ++frame)
            Step();
        ASSERT_EQ(HitsOn(monster).size(), 1u);
        Step(60);
        const Vector3 at = monster->transform()->Position();
        const float after = lane->GetDistanceOnLane(at);
        if (type == Data::PositionAlterationType::Push)
        {
            // Distances grow toward the tower: pushed back, 2 beyond the arrow.
            EXPECT_LT(after, before - 0.5f);
            // The distance of 2 is measured from the arrow and not from where the monster stood.
            // An arrow striking at lane distance 14.5 would leave the monster at 12.5.
            EXPECT_NEAR(Vector3::Distance(at, struck), 2, 0.05f);
        }
        else
        {
            // Pulled nearer, never past the arrow.
            EXPECT_GT(after, before + 0.5f);
            // The arrow strikes less than 2 from the monster's position, so a pull by the full 2
            // would carry it past. It is stopped at the strike point, and the expected distance is
            // 0.
            EXPECT_NEAR(Vector3::Distance(at, struck), 0, 0.05f);
        }
        ExpectNoErrors();
        TearDown();
        SetUp();
        hits.clear();
        launched.clear();
        launchFrames.clear();
    }
}

// --- One declaration of the parameters ---

TEST(TowerShotParameters, EachClassDeclaresItsParametersOnceAndTextReadsEmptyBothWays)
{
    Ravik::Battle::Abilities::RegisterComponents();
    // The using declaration makes DeclareParameters callable from the test without changing the
    // access in the arrow class itself.
    struct Probe : Orlun_TowerMasterArrow
    {
        using Orlun_TowerMasterArrow::DeclareParameters;
    };
    Probe probe;
    SkillCastProjectile::ParameterFields fields;
    probe.DeclareParameters(fields);
    const auto names = BattleCore::ProjectileParameterAttribute::CollectAttributeNamesForType(Orlun_TowerMasterArrow::ComponentName);
    const auto types = BattleCore::ProjectileParameterAttribute::CollectAttributesForType(Orlun_TowerMasterArrow::ComponentName);
    ASSERT_EQ(fields.size(), names.size());
    // Names are compared by index, so the declared fields must match the registered names in order
    // as well as in content. The types are then looked up by name.
    for (size_t i = 0; i < fields.size(); ++i)
    {
        EXPECT_EQ(fields[i].name, names[i]);
        EXPECT_EQ(fields[i].type, types.at(names[i])) << names[i];
    }
    for (const char* cls : {Orlun_MortarBall::ComponentName, Orlun_SkullMain::ComponentName})
        EXPECT_EQ(BattleCore::ProjectileParameterAttribute::CollectAttributeNamesForType(cls),
                  (std::vector<std::string>{"damageAmplifier", "height", "enableQuadVFX"}))
            << cls;
}

// What the setup sizes the follow-up pool by: as many arrows as the volleys
// above release per launch, over the volleys' spread.
TEST(TowerShotParameters, AMasterArrowReleasesEveryVolleysArrowsWithinItsVolleysSpread)
{
    Ravik::Battle::Abilities::RegisterComponents();
    Orlun_TowerMasterArrow shot;
    shot.arrowFireCycleDelay = 0.5f;
    struct Case
    {
        const char* parameters;
        int32_t perLaunch;
        float spread;
    };
    // A split of n gives n volleys of 2n arrows, and a multishot of m adds m single arrows. The
    // spread is the longer series less one, times the delay: split 2 with multishot 3 releases 8 +
    // 3 = 11 arrows over (3 - 1) x 0.5 = 1. A number given as text and a negative number both
    // count as 0.
    for (const Case& c : std::vector<Case>{{R"("addSplitShotArrows":1)", 2, 0},
                                           {R"("addSplitShotArrows":2)", 8, 0.5f},
                                           {R"("addSplitShotArrows":1,"addMultishotArrows":2)", 4, 0.5f},
                                           {R"("addSplitShotArrows":2,"addMultishotArrows":3)", 11, 1},
                                           {R"("addSplitShotArrows":"2","addMultishotArrows":-1)", 0, 0},
                                           {"", 0, 0}})
    {
        Data::Skill skill;
        skill.rocketCastEffectType = Orlun_TowerMasterArrow::ComponentName;
        skill.rocketCustomParams =
            std::string(R"({"slaveArrowSkillID":"slave")") + (c.parameters[0] ? "," : "") + c.parameters + "}";
        const BattleCore::ShotFollowUps::Release release = BattleCore::ShotFollowUps::Of(skill, &shot);
        EXPECT_EQ(release.skillID, "slave") << c.parameters;
        EXPECT_EQ(release.perLaunch, c.perLaunch) << c.parameters;
        EXPECT_FLOAT_EQ(release.spread, c.spread) << c.parameters;
        EXPECT_LT(BattleCore::ShotFollowUps::Of(skill, nullptr).spread, 0) << "no template, no known delay";
    }
}

} // namespace

// --- Determinism ---

namespace
{

struct TowerShotsDeterminism : BattleTest::BattleDeterminism
{
    void SetUp() override
    {
        BattleDeterminism::SetUp();
        loader = TowersFixture::InstallContent();
    }
    void TearDown() override
    {
        // The base ends its battle world first and the content is removed after it, so the
        // templates stay installed throughout the base's teardown.
        BattleDeterminism::TearDown();
        TowersFixture::UninstallContent();
    }
    // The battle scene with that tower; monsters walk in on every lane, and
    // the last frame ends the battle as the scene's unload does.
    static Script Battle(std::shared_ptr<Data::Monster> tower, int frames)
    {
        // The script captures the tower record by shared pointer, so one record serves several
        // runs. The frame total is captured too, because the script itself has to recognise the
        // last frame.
        return [tower, frames](World& world, int frame) {
            if (frame == 0)
            {
                ASSERT_NE(TowersFixture::StartBattle(world.runtime, tower), nullptr);
            }
            static const ::Lane lanes[] = {::Lane::Lane_I, ::Lane::Lane_II, ::Lane::Lane_III, ::Lane::Lane_IV};
            // Frames 20, 40 and so on up to 180 bring in 9 monsters. The lane index is frame / 20
            // modulo 4, so frame 20 starts with lane II, and each lane gets at least two monsters.
            if (frame > 0 && frame % 20 == 0 && frame < 200)
            {
                auto walker = TowersFixture::Standing(60);
                walker->properties.list.emplace_back(Data::PropertyType::MoveSpeed, 1.5f);
                walker->ai = Data::RecordRef<Data::AI>(std::make_shared<Data::AIDefault>());
                // Both offsets are drawn at random while the battle runs, which is what ties the
                // battle to the seed: the same seed repeats the positions and another one moves
                // them.
                TowersFixture::Place(lanes[(frame / 20) % 4], Engine::Random::Range(0.0f, 6.0f),
                                     Engine::Random::Range(-1.0f, 1.0f), walker);
            }
            if (frame == frames - 1) BattleCore::BattleUnit::DisposeAll();
        };
    }
    std::shared_ptr<BattleTest::TemplateLoader> loader;
};

TEST_F(TowerShotsDeterminism, EachTowerShotReplaysItsBattleFromTheSeed)
{
    constexpr int Frames = 600;
    struct Case
    {
        const char* name;
        std::shared_ptr<Data::Monster> tower;
    };
    // The cooldown is left as in the sample, so that the towers keep shooting. Penetration
    // together with one split and one multishot brings the timed follow-ups into the replay as
    // well.
    auto ballista = TowersFixture::SampleSkill(BallistaSkill, BallistaParams(true, 2, 1, 1));
    const Case cases[] = {
        {"ballista", TowersFixture::TowerDefinition<Data::AITowerBallista>(ballista)},
        {"mortar", TowersFixture::TowerDefinition<Data::AITowerBombarda>(TowersFixture::SampleSkill(MortarSkill))},
        {"skull", TowersFixture::TowerDefinition<Data::AITowerSkull>(TowersFixture::SampleSkill(SkullSkill))},
    };
    for (const Case& c : cases)
    {
        int hits = 0;
        Engine::Subscription counting(BattleMonster::OnDamagedAny,
                                      BattleMonster::OnDamagedAny.Add([&](BattleCore::HitInfo*) { ++hits; }));
        const auto first = Run(41, Frames, 1.0 / 60, Battle(c.tower, Frames));
        const int firstHits = hits;
        const auto second = Run(41, Frames, 1.0 / 60, Battle(c.tower, Frames));
        EXPECT_GT(firstHits, 10) << c.name << ": the shots hit";
        // The counter runs on through both battles and is not reset, so equal battles double it:
        // 15 hits in the first must read 30 after the second. The third run comes after this check
        // and cannot disturb it.
        EXPECT_EQ(hits, 2 * firstHits) << c.name;
        EXPECT_EQ(first, second) << c.name;
        const auto other = Run(42, Frames, 1.0 / 60, Battle(c.tower, Frames));
        EXPECT_NE(first, other) << c.name << ": another seed places other monsters";
    }
}

} // namespace
