// One skill in one caster's hands: cast ids, cooldowns and mana, the routing
// of casts to projectiles or effects, range tests, push and pull, arguments
// and projectile parameters.

#include <any>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/SkillProjectileLauncher.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/projectiles/ProjectileParameterAttribute.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/TemplateLoader.h"
#include "config/battle/SynergyItem.h"
#include "foundation/services/TextLookup.h"
#include "platform/Text.h"

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;
using Data::RocketType;
using Data::SkillTarget;
using Data::SkillTargeting;
using namespace BattleTest;
using PT = Data::PropertyType;
using Strings = std::vector<std::string>;

namespace
{

using Skills = BattleFixture;

} // namespace

TEST_F(Skills, CastIdsAreDrawnFromTheBattleGeneratorWithinTheirRange)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    auto definition = SkillDef("s", SkillTargeting::AutoSelf, SkillTarget::Self);
    // The ids are random, so many draws are checked, both those a new skill takes for itself and
    // those asked for directly. The lower bound is included and the upper one is not.
    for (int i = 0; i < 500; ++i)
    {
        BattleSkill skill(definition, &unit);
        EXPECT_GE(skill.castId(), 100000);
        EXPECT_LT(skill.castId(), 999999);
        const int32_t drawn = BattleSkill::GenerateCastID();
        EXPECT_GE(drawn, 100000);
        EXPECT_LT(drawn, 999999);
    }
    // Setting the same state before each construction replays the same draws, so the constructor
    // must take its id from this generator for the two ids to match.
    Engine::Random::InitState(3);
    const int32_t first = BattleSkill(definition, &unit).castId();
    Engine::Random::InitState(3);
    EXPECT_EQ(BattleSkill(definition, &unit).castId(), first) << "one seed, one cast id";
}

TEST_F(Skills, CooldownsFollowTheReductionAndStayWithinTheFullCooldown)
{
    auto definition = SkillDef("s", SkillTargeting::AutoSelf, SkillTarget::Self);
    definition->cooldown = 10;
    definition->cost = 4;
    struct Case
    {
        float reduction;
        float full;
    };
    // The full cooldown is the definition's 10 * (1 - reduction): 0.25 gives 7.5, no reduction
    // gives 10, and a reduction of 1 gives 0, which leaves the skill ready right after it was
    // started.
    for (const Case c : {Case{0.25f, 7.5f}, Case{1.0f, 0.0f}, Case{0.0f, 10.0f}})
    {
        BattleMonster& unit = Headless(Definition({{PT::CooldownReduction_, c.reduction}}));
        BattleSkill skill(definition, &unit);
        EXPECT_FLOAT_EQ(skill.CooldownFull(), c.full) << c.reduction;
        skill.StartCooldown();
        EXPECT_FLOAT_EQ(skill.Cooldown(), c.full) << c.reduction;
        EXPECT_EQ(skill.IsReady(), c.full == 0) << c.reduction;
    }
    EXPECT_FLOAT_EQ(BattleSkill(definition, nullptr).CooldownFull(), 10) << "no caster: the definition's";

    // A running cooldown is not restarted, and the cost is still spent.
    BattleMonster& caster = Headless(Definition({{PT::Mana, 20}}, 20));
    BattleSkill skill(definition, &caster);
    // With 3 still to run, starting again leaves the 3 in place, but the mana goes from 20 to 20 -
    // 4 = 16. A caller that must not pay twice has to check readiness first.
    skill.SetCooldown(3);
    skill.StartCooldown();
    EXPECT_FLOAT_EQ(skill.Cooldown(), 3);
    EXPECT_EQ(caster.ManaActual(), 16);

    // 1 - 2 would be -1, and the remainder stops at 0.
    skill.SetCooldown(1);
    skill.SubstractCooldown(2);
    EXPECT_FLOAT_EQ(skill.Cooldown(), 0);
    auto shorter = SkillDef("short", SkillTargeting::AutoSelf, SkillTarget::Self);
    shorter->cooldown = 4;
    BattleSkill lengthened(shorter, &caster);
    // 1 - (-5) would be 6, and the full cooldown of 4 caps it, so the fraction reads 4 / 4 = 1.
    lengthened.SetCooldown(1);
    lengthened.SubstractCooldown(-5);
    EXPECT_FLOAT_EQ(lengthened.Cooldown(), 4) << "a negative cut lengthens up to the full cooldown";
    EXPECT_FLOAT_EQ(lengthened.CooldownFraction(), 1);
}

TEST_F(Skills, TheFrameTickCountsDownOnlyForACasterInTheSceneAndCutsToANewFullCooldown)
{
    auto definition = SkillDef("s", SkillTargeting::AutoSelf, SkillTarget::Self);
    definition->cooldown = 10;
    BattleMonster& embodied = Embodied(Definition({{PT::HP, 10}}));
    BattleMonster& headless = Headless(Definition({{PT::HP, 10}}));
    BattleSkill ticking(definition, &embodied);
    BattleSkill still(definition, &headless);
    ticking.StartCooldown();
    still.StartCooldown();
    // The two skills share a definition and differ in their casters. The bounds leave room for how
    // the step is measured: they ask that some of the 0.5 has been taken off and less than 1.
    runtime->Step(0.5);
    EXPECT_LT(ticking.Cooldown(), 10);
    EXPECT_GT(ticking.Cooldown(), 9);
    EXPECT_FLOAT_EQ(still.Cooldown(), 10) << "a headless caster never counts down";

    // The caster gains reduction: the next tick cuts the remainder to the new full cooldown.
    Buff(embodied, PT::CooldownReduction_, 0.5f);
    // Gaining the reduction does not touch the running cooldown by itself. More than 5 is left
    // until the skill ticks again.
    EXPECT_GT(ticking.Cooldown(), 5);
    // The new full cooldown is 10 * (1 - 0.5) = 5. Exactly 5 is left because the cut comes after
    // the time is subtracted; the other way round the tick would end a little below 5.
    runtime->Step(0.01);
    EXPECT_FLOAT_EQ(ticking.Cooldown(), 5);

    // Release ends the countdown but leaves the remaining value readable, so a further half second
    // changes nothing.
    ticking.Release();
    runtime->Step(0.5);
    EXPECT_FLOAT_EQ(ticking.Cooldown(), 5) << "a released skill no longer ticks";
}

TEST_F(Skills, CollisionBasedEffectsAreExactlyTypesFiveToSeven)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    // The loop runs past the range on both sides, so the neighbours 4 and 8 are tested along with
    // the edges 5 and 7. The two predicates must be exact opposites, or an effect would be put on
    // by both groups of helpers or by neither.
    for (int32_t type = 0; type <= 9; ++type)
    {
        auto effect = Make(Row(static_cast<EffectType>(type), PT::HP, 1), &unit);
        ASSERT_TRUE(effect);
        EXPECT_EQ(BattleSkill::IsCollisionBasedEffect(*effect), type >= 5 && type <= 7) << type;
        EXPECT_EQ(BattleSkill::IsNotCollisionBasedEffect(*effect), !(type >= 5 && type <= 7)) << type;
    }
}

TEST_F(Skills, AProjectileLessAutoSelfCastPutsTheNonCollisionEffectsOnTheCasterWithTheSkillsCastId)
{
    auto buff = *Row(EffectType::Passive, PT::Power, 5);
    // This type belongs to the collision-based group, so the cast below must leave it out.
    auto area = *Row(EffectType::ImmediateTemporal, PT::Power, 7);
    area.duration = 3;
    BattleMonster& caster = Headless(Definition({{PT::Power, 1}}));
    BattleMonster& other = Headless(Definition({{PT::Power, 1}}));
    BattleSkill skill(SkillDef("s", SkillTargeting::AutoSelf, SkillTarget::All, {buff, area}), &caster);

    // A target is passed on purpose: AutoSelf has to ignore it and use the caster.
    skill.CastAuto(&other);

    ASSERT_EQ(caster.EffectsPassiveCount(), 1);
    EXPECT_EQ(caster.GetEffectPassiveAt(0).castId, skill.castId());
    EXPECT_EQ(caster.GetEffectPassiveAt(0).effect->property(), PT::Power);
    // 1 + 5 = 6. Had the collision-based effect been put on as well, its 7 would show here.
    EXPECT_FLOAT_EQ(caster.Power(), 6);
    EXPECT_EQ(other.EffectsPassiveCount(), 0);

    // The collision-based effect is what the area helpers put on and off.
    skill.PutOn_CollisionBasedEffects(&other, 42);
    ASSERT_EQ(other.EffectsPassiveCount(), 1);
    EXPECT_EQ(other.GetEffectPassiveAt(0).castId, 42);
    skill.PutOff_CollisionBasedEffects(&other, 42);
    EXPECT_EQ(other.EffectsPassiveCount(), 0);
    // Called without a cast id, this removes the effect that CastAuto attached under the skill's
    // own id.
    skill.PutOff_NoneCollisionBasedEffects(&caster);
    EXPECT_EQ(caster.EffectsPassiveCount(), 0);
}

TEST_F(Skills, EveryEffectOfALongListIsPutOnAndOff)
{
    // Around the length a hit copies in place; longer lists take a copy of their own.
    for (int count : {8, 9, 20})
    {
        std::vector<Data::Effect> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(*Row(EffectType::Passive, PT::Power, 1));
        // New units for each length, so the counts and the power start from the same values in
        // each round.
        BattleMonster& caster = Headless(Definition({{PT::Power, 1}}));
        BattleMonster& other = Headless(Definition({{PT::Power, 1}}));
        BattleSkill skill(SkillDef("s", SkillTargeting::AutoSelf, SkillTarget::All, rows), &caster);
        skill.PutOn_NoneCollisionBasedEffects(&other, 7);
        EXPECT_EQ(other.EffectsPassiveCount(), count) << count;
        // Each row adds 1 to a base of 1, so 20 rows must give 21. A row dropped or applied twice
        // would change the sum.
        EXPECT_FLOAT_EQ(other.Power(), 1.0f + count) << count;
        skill.PutOff_NoneCollisionBasedEffects(&other, 7);
        EXPECT_EQ(other.EffectsPassiveCount(), 0) << count;
    }
}

namespace
{

// Records each launch it is handed: "<kind> <projectile> <target or x of the point>".
struct RecordingLauncher final : BattleCore::SkillProjectileLauncher
{
    // The three launches just note the call. They neither move the projectile nor hand it back to
    // its pool, so a test sees the routing decision and nothing that follows from it.
    void LaunchFree(BattleCore::SkillCastProjectile& p, BattleSkill&) override
    {
        calls.push_back("free " + p.id);
    }
    void LaunchTarget(BattleCore::SkillCastProjectile& p, BattleSkill&, BattleMonster& target) override
    {
        // The name comes from the target's definition, which is the id that Routing::Unit was
        // given.
        calls.push_back("target " + p.id + " " + target.info()->id);
    }
    void LaunchPoint(BattleCore::SkillCastProjectile& p, BattleSkill&, Engine::Vector3 point) override
    {
        // The expected texts in the case table rely on a whole x being printed without decimals,
        // as in "point arrow 3".
        calls.push_back(Engine::Format("point {0} {1}", p.id, point.x));
    }
    Strings calls;
};

// Sets up the hooks, templates and runtime itself instead of using BattleFixture, so that a
// recording launcher can stand where casts hand over their projectiles. Unit and Rocket supply the
// casters, targets and skills.
struct Routing : ::testing::Test
{
    void SetUp() override
    {
        BattleCore::BattleHooks::Install();
        Engine::Random::InitState(11);
        // The last part of the path is the projectile name that Rocket puts in rocketCastEffect.
        // The two must agree, or the casts would have no template to make a projectile from.
        loader = TemplateLoader::Install({{"Maelon/Templates/Projectiles_SkillCast/arrow",
                                           R"({"components":[{"type":"SkillCastProjectile"}]})"}});
        runtime.Start();
        BattleCore::SkillProjectileLauncher::SetInstance(launcher);
        // Done last, so that Errors reports what the test itself caused and nothing logged during
        // the setup.
        log.Clear();
    }
    void TearDown() override
    {
        // The units go first, while the hooks, the loader and the runtime they were built on are
        // still in place. The launcher, the loader, the hooks and the random source are shared by
        // the whole process, so they are reset here and do not leak into the next test.
        units.clear();
        BattleCore::SkillProjectileLauncher::SetInstance(nullptr);
        Kelvo::ContentLoader::Install(nullptr);
        BattleCore::BattleHooks::Uninstall();
        Engine::Random::ResetSource();
    }
    // Makes a unit with 10 HP, with a body at the given x or headless. The position has no effect
    // on a headless unit.
    BattleMonster& Unit(const std::string& id, bool embodied, Data::TeamMember team, float x = 0)
    {
        auto definition = std::make_shared<Data::Monster>();
        definition->id = id;
        definition->properties.list.emplace_back(PT::HP, 10.0f);
        // The vector holds pointers, so the references handed out stay valid when later units make
        // it grow.
        auto& unit = *units.emplace_back(std::make_unique<BattleMonster>());
        if (embodied)
        {
            // The body is placed and attached before Initialize, so the unit begins its life
            // already in the scene.
            Engine::Object* body = runtime.CreateObject(id);
            body->SetPosition({x, 0, 0});
            unit.SetTransform(body);
        }
        unit.Initialize(BattleCore::BMInit(definition, team));
        return unit;
    }
    // The projectile name is set even for RocketType::None. A skill of that type therefore still
    // counts as having no rocket, which shows that the type decides and not the name.
    static std::shared_ptr<Data::Skill> Rocket(SkillTargeting targeting, RocketType rocket)
    {
        auto skill = BattleFixture::SkillDef("rocket", targeting, SkillTarget::Hostile);
        skill->rocketType = rocket;
        skill->rocketCastEffect = "arrow";
        return skill;
    }
    Strings Errors() const { return log.Texts(Engine::LogLevel::Error); }

    // Members are destroyed in reverse order, so the launcher goes before the runtime, and the
    // log, declared first, outlasts them all.
    Engine::LogCapture log;
    std::shared_ptr<TemplateLoader> loader;
    Engine::Runtime runtime;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::vector<std::unique_ptr<BattleMonster>> units;
};

} // namespace

TEST_F(Routing, EachCastGoesToTheLaunchOrTheErrorOfItsRocketTypeAndTargeting)
{
    // The caster stands at x 0, the foe at 3 and the point at 7, so the x in a recorded launch
    // tells which of them was used.
    BattleMonster& caster = Unit("caster", true, Data::TeamMember::Player);
    BattleMonster& foe = Unit("foe", true, Data::TeamMember::Monsters, 3);
    const Engine::Vector3 point{7, 0, 0};
    struct Case
    {
        const char* name;
        SkillTargeting targeting;
        RocketType rocket;
        int call; // 0 CastAuto(foe), 1 CastAuto(none), 2 Cast(foe), 3 Cast(point)
        // Both lists are compared in every case, so an empty one is a claim too: a cast that
        // launches must log no error, and a cast that fails must launch nothing.
        Strings launches;
        Strings errors;
    };
    // CasterToTargetPosition turns a target into a point, so the foe at x 3 is recorded as "point
    // arrow 3" and not as a target. AutoSelf records the caster although the foe is passed. Free
    // needs a rocket: with OnCaster it launches, with None it is reported as wrong targeting.
    const std::vector<Case> cases = {
        {"auto free", SkillTargeting::Free, RocketType::OnCaster, 0, {"free arrow"}, {}},
        {"auto target", SkillTargeting::AutoTarget, RocketType::CasterToTarget, 0, {"target arrow foe"}, {}},
        {"auto target chest",
         SkillTargeting::AutoTarget,
         RocketType::CasterToTargetPosition,
         0,
         {"point arrow 3"},
         {}},
        {"auto target none", SkillTargeting::AutoTarget, RocketType::CasterToTarget, 1, {}, {"No Target!"}},
        {"auto self", SkillTargeting::AutoSelf, RocketType::OnCaster, 0, {"target arrow caster"}, {}},
        {"auto point",
         SkillTargeting::Point,
         RocketType::OnPoint,
         0,
         {},
         {"Wrong targeting for CastAuto: Point"}},
        {"auto target kind",
         SkillTargeting::Target,
         RocketType::OnTarget,
         0,
         {},
         {"Wrong targeting for CastAuto: Target"}},
        {"plain point",
         SkillTargeting::Point,
         RocketType::None,
         0,
         {},
         {"Wrong targeting for CastAuto: Point"}},
        {"plain free", SkillTargeting::Free, RocketType::None, 0, {}, {"Wrong targeting for CastAuto: Free"}},
        {"cast target", SkillTargeting::Target, RocketType::OnTarget, 2, {"target arrow foe"}, {}},
        {"cast chest", SkillTargeting::Target, RocketType::CasterToTargetPosition, 2, {"point arrow 3"}, {}},
        {"cast point", SkillTargeting::Point, RocketType::CasterToPoint, 3, {"point arrow 7"}, {}},
        {"cast on point", SkillTargeting::Point, RocketType::OnPoint, 3, {"point arrow 7"}, {}},
        {"point without rocket",
         SkillTargeting::Point,
         RocketType::None,
         3,
         {},
         {"Cast to point has no Rocket!"}},
        {"point bad rocket",
         SkillTargeting::Point,
         RocketType::OnTarget,
         3,
         {},
         {"Rocket Type[OnTarget] is not supported for targeting[Point]."}},
        {"point bad targeting",
         SkillTargeting::Target,
         RocketType::CasterToPoint,
         3,
         {},
         {"Wrong targeting for CastTarget: Target"}},
    };
    for (const Case& c : cases)
    {
        // The launcher and the log are shared by the whole table, so both are emptied before each
        // cast. The skill is new each time because targeting and rocket type come from its
        // definition.
        launcher->calls.clear();
        log.Clear();
        BattleSkill skill(Rocket(c.targeting, c.rocket), &caster);
        switch (c.call)
        {
        case 0:
            skill.CastAuto(&foe);
            break;
        case 1:
            skill.CastAuto(nullptr);
            break;
        case 2:
            skill.Cast(&foe);
            break;
        default:
            skill.Cast(point);
            break;
        }
        EXPECT_EQ(launcher->calls, c.launches) << c.name;
        EXPECT_EQ(Errors(), c.errors) << c.name;
    }
}

TEST_F(Routing, CastsWithAProjectileDoNothingWithoutAScenePresenceOrALauncher)
{
    BattleMonster& headless = Unit("headless", false, Data::TeamMember::Player);
    BattleMonster& foe = Unit("foe", true, Data::TeamMember::Monsters, 3);
    BattleSkill target(Rocket(SkillTargeting::AutoTarget, RocketType::CasterToTarget), &headless);
    // OnTarget does not fit Point targeting, and a caster in the scene would get an error for it.
    // The empty error list below therefore proves that the presence test runs before the rocket
    // type is looked at.
    BattleSkill point(Rocket(SkillTargeting::Point, RocketType::OnTarget), &headless);
    target.CastAuto(&foe);
    target.Cast(&foe);
    point.Cast(Engine::Vector3{1, 0, 0});
    EXPECT_TRUE(launcher->calls.empty());
    EXPECT_TRUE(Errors().empty()) << "without a scene presence the test comes first";

    // Without an installed launcher the taken projectile goes straight back.
    BattleCore::SkillProjectileLauncher::SetInstance(nullptr);
    BattleMonster& caster = Unit("caster", true, Data::TeamMember::Player);
    // Free targeting needs no target, so passing null below cannot be the reason why nothing is
    // launched.
    BattleSkill skill(Rocket(SkillTargeting::Free, RocketType::OnCaster), &caster);
    skill.CastAuto(nullptr);
    EXPECT_EQ(Errors(),
              Strings{Engine::Format(BattleCore::SkillProjectileLauncher::NoLauncherText, "rocket")});
    // One stored projectile means it had been taken from the pool before the missing launcher was
    // noticed, and was then given back. Without the return, each such cast would lose one.
    EXPECT_EQ(BattleCore::ObjectPoolSkillCastProjectile::Instance()->StoredCount("arrow"), 1);
}

TEST_F(Routing, RangeReachesTheRadiusEdgeAndPushOrPullEndAtTheirDistanceFromTheOrigin)
{
    BattleMonster& caster = Unit("caster", true, Data::TeamMember::Player);
    BattleMonster& foe = Unit("foe", true, Data::TeamMember::Monsters, 4);
    auto definition = BattleFixture::SkillDef("s", SkillTargeting::Point, SkillTarget::Hostile);
    definition->castRange = 5;
    BattleSkill skill(definition, &caster);
    // Both radii default to 1.
    EXPECT_TRUE(skill.TargetInRange(Engine::Vector3{6, 0, 0}));
    EXPECT_FALSE(skill.TargetInRange(Engine::Vector3{6.01f, 0, 0}));
    EXPECT_TRUE(skill.TargetInRange(&foe));
    EXPECT_FALSE(skill.TargetInRange(nullptr));
    // Without an argument the skill measures what the caster is aiming at. Here that is 6.5,
    // beyond the limit of 6, although the foe at 4 is within reach.
    caster.SetTarget(Engine::Vector3{6.5f, 0, 0});
    EXPECT_FALSE(skill.TargetInRange()) << "Point targeting measures the target point";

    // Without a lane controller for the unit's lane the point is left as it is (logged).
    const Engine::Vector3 origin{0, 0, 0};
    // The foe lies along X from the origin, so a push of 30 ends at x 30. The foe has no lane yet,
    // so nothing shortens the move.
    const Engine::Vector3 loose =
        BattleSkill::GetPositionAlterationDestination(Data::PositionAlterationType::Push, 30, origin, foe);
    EXPECT_NEAR(loose.x, 30, 1e-4);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             Engine::Format(BattleMonster::NoLaneText, "foe", Lane::None)));

    // A box-shaped lane along X from 0 to 20: the pull ends at the origin, the
    // push 10 from it, and a push past the lane's end stops at the end.
    Engine::Object* level = runtime.CreateObject("Level");
    auto* levelController = level->AddComponent<BattleCore::LevelController>();
    Engine::Object* laneObject = runtime.CreateObject("Lane");
    laneObject->SetParent(level, false);
    // Centred on x 10 with a length of 20, the lane spans 0 to 20. Its width of 2 gives z from -1
    // to 1.
    laneObject->SetPosition({10, 0, 0});
    auto* lane = laneObject->AddComponent<BattleCore::LaneController>();
    lane->lane = Lane::Lane_II;
    lane->size = {20, 2, 2};
    // The lane is parented, placed and sized before it is collected, and the level is made current
    // before the foe is assigned to the lane. The destination lookup depends on all of this being
    // in place.
    levelController->CollectLanes();
    BattleCore::LevelController::SetCurrent(levelController);
    foe.SetLane(Lane::Lane_II);
    struct Case
    {
        Data::PositionAlterationType type;
        float distance;
        float x;
    };
    // Distances count from the origin and not from the foe at 4: a push of 10 ends at 10, not at
    // 14. A push of 30 is cut to the lane's end at 20, and None returns the foe's own position.
    for (const Case c :
         {Case{Data::PositionAlterationType::Pull, 10, 0}, Case{Data::PositionAlterationType::Push, 10, 10},
          Case{Data::PositionAlterationType::Push, 30, 20}, Case{Data::PositionAlterationType::None, 10, 4}})
    {
        const Engine::Vector3 to =
            BattleSkill::GetPositionAlterationDestination(c.type, c.distance, origin, foe);
        EXPECT_NEAR(to.x, c.x, 1e-4) << static_cast<int>(c.type) << " " << c.distance;
        EXPECT_NEAR(to.z, 0, 1e-4);
    }
    // From above the ground (a flying shot): the move keeps its full length along the ground.
    const Engine::Vector3 fromAbove = BattleSkill::GetPositionAlterationDestination(
        Data::PositionAlterationType::Push, 10, Engine::Vector3{0, 3, 0}, foe);
    EXPECT_NEAR(fromAbove.x, 10, 1e-4);
    // Off the lane's box sideways: a pull from beside the lane lands inside it.
    const Engine::Vector3 pulled = BattleSkill::GetPositionAlterationDestination(
        Data::PositionAlterationType::Pull, 10, Engine::Vector3{0, 0, 8}, foe);
    EXPECT_LE(pulled.z, 1 + 1e-4);
    // TearDown does not clear the current level, and this controller belongs to the fixture's
    // runtime, so it must be unset before the runtime goes away.
    BattleCore::LevelController::SetCurrent(nullptr);
}

TEST_F(Skills, ArgumentsFailLoudlyWhenMissingOrOfAnotherTypeAndAStoredNullReadsNull)
{
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    BattleSkill skill(SkillDef("s", SkillTargeting::Point, SkillTarget::Hostile), &unit);
    // Written as try and catch because the message is checked too, and it must name the missing
    // key. ADD_FAILURE covers the case where nothing is thrown.
    try
    {
        skill.GetArg<BattleMonster*>("key_rocket_lane");
        ADD_FAILURE() << "a missing key must fail";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "BattleSkill.GetArg(key_rocket_lane) NOT found!");
    }
    // The cast makes the stored value a BattleMonster pointer that happens to be null. A plain
    // nullptr has a type of its own and would not match the type asked for in GetArg.
    skill.SetArg("key_rocket_lane", static_cast<BattleMonster*>(nullptr));
    EXPECT_EQ(skill.GetArg<BattleMonster*>("key_rocket_lane"), nullptr);
    skill.SetArg("key_rocket_lane", &unit);
    EXPECT_EQ(skill.GetArg<BattleMonster*>("key_rocket_lane"), &unit);
    skill.SetArg("key_rocket_position", Engine::Vector3{1, 2, 3});
    EXPECT_FLOAT_EQ(skill.GetArg<Engine::Vector3>("key_rocket_position").y, 2);
    // The key exists here but holds a vector, so the failure is a different exception from the one
    // for a missing key, and callers can tell the two apart.
    EXPECT_THROW(skill.GetArg<BattleMonster*>("key_rocket_position"), std::bad_any_cast);
    // Release also drops the stored arguments, so a key that was readable just before now counts
    // as missing.
    skill.Release();
    EXPECT_THROW(skill.GetArg<Engine::Vector3>("key_rocket_position"), std::out_of_range);
}

TEST_F(Skills, ProjectileParametersAreTypedByTheirClassAndPassThroughSkillParameterSynergies)
{
    using BattleCore::ProjectileParameterAttribute;
    using Kelvo::JSON::JSONValueType;
    // The declarations are kept under the class name outside the skill, so the test has to
    // unregister them at its end. They give each parameter its kind, while the values come from
    // the skill's JSON text.
    ProjectileParameterAttribute::Register("TestChain",
                                           {ProjectileParameterAttribute("bounces", JSONValueType::Int),
                                            ProjectileParameterAttribute("bounceRange", JSONValueType::Float),
                                            ProjectileParameterAttribute("label", JSONValueType::String),
                                            ProjectileParameterAttribute("forks", JSONValueType::Boolean)});
    auto definition = SkillDef("chain", SkillTargeting::AutoTarget, SkillTarget::Hostile);
    definition->rocketCastEffectType = "TestChain";
    definition->rocketCustomParams = R"({"bounces":3,"bounceRange":4.5,"forks":true})";
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    BattleSkill skill(definition, &unit);
    using V = BattleSkill::RocketParamValue;
    // The expected values state the kind as well as the number: bounces must come back as an
    // integer and bounceRange as a float, as declared.
    EXPECT_EQ(skill.GetRocketParamValue("bounces"), V(int32_t{3}));
    EXPECT_EQ(skill.GetRocketParamValue("bounceRange"), V(4.5f));
    EXPECT_EQ(skill.GetRocketParamValue("forks"), V(true));
    EXPECT_EQ(skill.GetRocketParamValue("label"), V(std::string()))
        << "declared, not authored: the kind's zero";
    // An empty name yields no value and is not treated as a mistake, which is why the error log is
    // still empty afterwards.
    EXPECT_EQ(skill.GetRocketParamValue(""), V());
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    // A name the class does not declare, and a class that declares nothing: none, one log per skill.
    EXPECT_EQ(skill.GetRocketParamValue("speed"), V());
    EXPECT_EQ(skill.GetRocketParamValue("speed"), V());
    // The first skill shares this definition, yet it still returns its own values further down. It
    // had therefore typed its parameters before the class name changed.
    definition->rocketCastEffectType = "NoSuchClass";
    BattleSkill unknown(definition, &unit);
    EXPECT_EQ(unknown.GetRocketParamValue("bounces"), V());
    EXPECT_EQ(unknown.GetRocketParamValue("bounceRange"), V());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 2u);

    // A SkillParameter synergy reaches the parameter by its name.
    auto row = Row(EffectType::Passive, PT::Synergy, 0);
    // The synergy names the skill id "chain" and adds an integer 2. SetRocketParameter then
    // narrows it to one parameter; bounceRange of the same skill stays at 4.5.
    Data::SynergyItem more(Data::SynergyMode::SkillParameter, "chain", "", Data::SynergyChangeMode::Add,
                           []
                           {
                               Kelvo::JSON::JSONValue v(JSONValueType::Int);
                               v.SetAsInt(2);
                               return v;
                           }());
    more.SetRocketParameter("bounces");
    row->synergies.push_back(more);
    auto slot = Attach(unit, row);
    // 3 + 2 = 5, read from a skill that existed before the synergy was attached. The service call
    // below must give the same result as asking the skill directly.
    EXPECT_EQ(skill.GetRocketParamValue("bounces"), V(int32_t{5}));
    EXPECT_EQ(Data::BattleServices::Instance().GetRocketParamValue(skill, "bounces"), V(int32_t{5}));
    EXPECT_EQ(skill.GetRocketParamValue("bounceRange"), V(4.5f)) << "matched by parameter name";
    unit.DetachPassiveEffect(slot);
    // The authored 3 is back once the effect is gone, so the synergy is applied on reading and
    // does not overwrite the stored parameter.
    EXPECT_EQ(skill.GetRocketParamValue("bounces"), V(int32_t{3}));
    ProjectileParameterAttribute::Unregister("TestChain");
}

TEST_F(Skills, ASkillBuildsItsUsedEffectsInOrderAndLinksEachConditionalChildAmongItsConditionEffects)
{
    auto child = *Row(EffectType::Immediate, PT::HP, -2);
    auto unused = *Row(EffectType::Immediate, PT::HP, -9);
    unused.used = false;
    auto trigger = *Row(EffectType::PassiveConditional, PT::HP, 0);
    // The link between the two rows is the child's row id. Both rows are copied into the skill's
    // lists, so the copies must keep their ids for the child to be found.
    trigger.conditionEffectID = child.ID();
    auto skill = SkillDef("thorns", SkillTargeting::AutoSelf, SkillTarget::Self, {trigger, unused});
    // Children have a list of their own, and they do not count among the skill's ordinary effects.
    skill->conditionEffects = {child};
    BattleMonster& unit = Headless(Definition({{PT::HP, 10}}));
    BattleSkill battleSkill(skill, &unit);
    ASSERT_EQ(battleSkill.EffectsCount(), 1) << "only used rows become effects";
    ASSERT_EQ(battleSkill.ConditionEffectsCount(), 1);
    BattleCore::BattleEffect& parent = battleSkill.EffectByIndex(0);
    // The pointers are equal, so the trigger refers to the effect held in the skill's condition
    // list and not to a second one built from the same row.
    EXPECT_EQ(parent.ConditionalEffect(), battleSkill.ConditionEffectByIndex(0));
    EXPECT_TRUE(battleSkill.ConditionEffectByIndex(0)->IsConditional());
    // An effect can be found by the id of the row it was built from or by its own id, and both
    // lead to the same object.
    EXPECT_EQ(battleSkill.EffectByRowID(trigger.ID()), &parent);
    EXPECT_EQ(battleSkill.EffectByID(parent.ID()), &parent);
    EXPECT_EQ(battleSkill.EffectByRowID("none"), nullptr);
    // The second row was dropped as unused, so index 1 is already past the end. A bad index
    // throws, while an unknown row id returns null.
    EXPECT_THROW(battleSkill.EffectByIndex(1), std::out_of_range);
    EXPECT_EQ(Data::BattleServices::Instance().EffectByRowID(battleSkill, trigger.ID()), &parent);

    // The tower popup's skill: no caster, the definition's numbers.
    auto shown = Data::BattleServices::Instance().CreateBattleSkill(skill, nullptr);
    ASSERT_TRUE(shown);
    EXPECT_FLOAT_EQ(Data::BattleServices::Instance().Cooldown(*shown), skill->cooldown);
    EXPECT_EQ(Data::BattleServices::Instance().SkillCaster(*shown), nullptr);
}

TEST_F(Skills, DescriptionsPutTheTitleAndDescriptionBeforeTheEffectLinesEachEndingTheLine)
{
    auto definition =
        SkillDef("s", SkillTargeting::AutoSelf, SkillTarget::Self, {*Row(EffectType::Passive, PT::Power, 1)});
    definition->title = "skill_frost_title";
    definition->description = "skill_frost_desc";
    BattleSkill skill(definition, nullptr);
    // The expected texts go through the same lookup as the skill, so the test checks the layout
    // and does not depend on the wording.
    const std::string title = Kelvo::TextLookup::Get("skill_frost_title");
    const std::string description = Kelvo::TextLookup::Get("skill_frost_desc");
    // The line break after an effect is added by the skill, since the effect's own description
    // does not include it.
    const std::string line = skill.EffectByIndex(0).Description(nullptr) + "\n";
    EXPECT_EQ(skill.Description(BattleCore::DescriptionMode::EffectsOnly), line);
    // Conditional mode leaves out the description and puts one line break after the title. Full
    // mode sets an empty line after the title and another after the description.
    EXPECT_EQ(skill.Description(BattleCore::DescriptionMode::Conditional), title + "\n" + line);
    EXPECT_EQ(skill.Description(BattleCore::DescriptionMode::Full),
              title + "\n\n" + description + "\n\n" + line);
}
