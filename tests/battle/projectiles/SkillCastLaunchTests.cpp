// Projectiles among scene units from the content's unit template. Casts end
// to end: the unit casts, the skill takes the shot from its pool, the
// installed launcher launches it, it flies on the physics step, hits through
// the skill and goes back to its pool. Shots placed on units, and the trigger
// relay among units.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/support/HomingShot.h"
#include "battle/support/UnitFixture.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSlots.h"
#include "foundation/helpers/LayerHelper.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace
{

using namespace BattleCore;
using BattleTest::HomingShot;
using Data::EffectType;
using Data::PropertyType;
using Data::SkillTarget;
using Data::SkillTargeting;

// Used both as the template name and as the pool key. The archer's skill names it as its cast
// effect, so a cast finds the shot through this string.
constexpr const char* ShotName = "homing";
// The base projectile with a trigger and a relay on it.
constexpr const char* AreaName = "area";

// Adds two projectiles to the unit fixture. The homing shot serves the tests that run a cast
// through to its hit, while the area projectile serves those that look at placement or at the
// trigger relay.
struct Launches : BattleTest::UnitFixture
{
    // The homing component is registered and both templates are added before the base SetUp, so
    // they are available once content is set up.
    void SetUp() override
    {
        HomingShot::Register();
        extraTemplates[std::string("Maelon/Templates/Projectiles_SkillCast/") + ShotName] = HomingShot::Template();
        extraTemplates[std::string("Maelon/Templates/Projectiles_SkillCast/") + AreaName] =
            R"({"components":[{"type":"SkillCastProjectile"},{"type":"SphereCollider","fields":{"radius":0.5,)"
            R"("isTrigger":true}},{"type":"SkillCastProjectileCollisions"}]})";
        UnitFixture::SetUp();
    }
    // The order matters. Shots in flight refer to their skills and the skills refer to their
    // casters' brains, so the shots go back first, then the skills are destroyed, and the units go
    // last.
    void TearDown() override
    {
        SkillCastProjectile::ReturnAll();
        skills.clear();
        UnitFixture::TearDown();
    }
    // A Main sting that homes at 10 a second and burns 4 HP a second for 2 seconds.
    static std::shared_ptr<Data::Monster> Archer()
    {
        // The row is copied by value because the skill definition takes its effects as a list of
        // values. Over 2 seconds at 4 HP each, the burn costs 8 HP.
        auto burn = *Row(EffectType::PassiveOverTime, PropertyType::HP, -4);
        burn.duration = 2;
        burn.target = SkillTarget::Hostile;
        auto sting = SkillDef("sting", SkillTargeting::AutoTarget, SkillTarget::Hostile, {burn});
        sting->rocketType = Data::RocketType::CasterToTarget;
        sting->rocketCastEffect = ShotName;
        sting->rocketMoveSpeed = 10;
        sting->cooldown = 1;
        auto archer = Monster();
        // Over-time damage scales with the caster's DamageOverTime.
        archer->properties.list.emplace_back(PropertyType::DamageOverTime_, 1.0f);
        return WithSlot(archer, Data::SkillSlot::Main, sting);
    }
    // A skill of the caster whose rocket is the area projectile.
    BattleSkill& AreaSkill(BattleUnit& caster, Data::RocketType type,
                           SkillTargeting targeting = SkillTargeting::AutoTarget)
    {
        auto definition = SkillDef("area", targeting, SkillTarget::Hostile);
        definition->rocketType = type;
        definition->rocketCastEffect = AreaName;
        // The vector owns the skill through a pointer, so the returned reference stays valid when
        // later calls make the vector grow. It ends in TearDown, after the shots have been
        // returned.
        return *skills.emplace_back(std::make_unique<BattleSkill>(definition, caster.Brain()));
    }
    // Takes the shot straight from the pool without a cast, so the test has to launch it itself.
    static SkillCastProjectile* Area() { return ObjectPoolSkillCastProjectile::Instance()->Pool(AreaName); }
    // The position is set after the spawn, so callers step the runtime before they rely on the
    // unit being there.
    BattleUnit* Placed(Data::TeamMember team, Engine::Vector3 at)
    {
        BattleUnit* unit = Spawn(Monster(), team);
        unit->Trans()->SetPosition(at);
        return unit;
    }
    // Counts homing shots alone; area shots do not show up in this number.
    int Stored() const { return ObjectPoolSkillCastProjectile::Instance()->StoredCount(ShotName); }
    // Casts the sting at the target and returns the shot it launched.
    SkillCastProjectile* Shoot(BattleUnit& archer, BattleUnit& target)
    {
        // CastSkill receives just the skill, so the target has to be on the brain beforehand.
        archer.Brain()->SetTarget(target.Brain());
        BattleSkill* sting = archer.Brain()->SkillByID("sting");
        // The sting has a cooldown of 1 second. Resetting it lets a test shoot again without
        // waiting.
        sting->ForceResetCooldown();
        archer.CastSkill(sting);
        EXPECT_EQ(SkillCastProjectile::actives().size(), 1u);
        // The check above does not stop the function, so the empty case returns null here instead
        // of calling back() on an empty vector. With exactly one active shot, the last one is the
        // one just launched.
        return SkillCastProjectile::actives().empty() ? nullptr : SkillCastProjectile::actives().back();
    }

    std::vector<std::unique_ptr<BattleSkill>> skills;
};

TEST_F(Launches, ACastShotComesFromThePoolHitsThroughTheSkillAndIsReused)
{
    BattleUnit* archer = Spawn(Archer(), Data::TeamMember::Player);
    BattleUnit* orc = Spawn(Monster(), Data::TeamMember::Monsters);
    orc->Trans()->SetPosition(Engine::Vector3(0, 0, 5));
    Step(2);
    BattleMonster& target = *orc->Brain();
    const float hp = target.HPActualFloat();

    SkillCastProjectile* shot = Shoot(*archer, *orc);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->id, ShotName);
    EXPECT_TRUE(shot->InProgress());
    EXPECT_EQ(shot->target(), &target);
    // The shot is out of the pool while it flies, so nothing is stored under its name.
    EXPECT_EQ(Stored(), 0);

    Advance(0.25);
    EXPECT_TRUE(shot->InProgress()) << "5 away at 10 a second: under way";
    // After 0.25 seconds at 10 a second the shot has covered about 2.5. The bound of 1.5 leaves
    // room for the size of the steps.
    EXPECT_GT(shot->trans()->Position().z, 1.5f);
    EXPECT_FLOAT_EQ(target.HPActualFloat(), hp);
    // This brings the flight to 0.25 + 0.35 = 0.6 seconds, past the 0.5 needed for a distance of
    // 5.
    Advance(0.35);
    EXPECT_FALSE(shot->InProgress());
    EXPECT_TRUE(shot->InPool());
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(SkillCastProjectile::actives().empty());
    // The skill keeps a list of its own shots, apart from the active list and the pool, and a
    // finished shot has to leave this one as well.
    EXPECT_TRUE(archer->Brain()->SkillByID("sting")->Rockets().empty());

    // The burn runs on the effect tick for its 2 seconds, then stops.
    Advance(1);
    const float burnt = target.HPActualFloat();
    EXPECT_LT(burnt, hp);
    Advance(3);
    // The hit is at least 4 seconds old here. A burn of 2 seconds takes 2 * 4 = 8, while one that
    // failed to stop would have taken about twice as much.
    EXPECT_NEAR(target.HPActualFloat(), hp - 8, 1e-4f);

    // The next cast takes the same shot again.
    EXPECT_EQ(Shoot(*archer, *orc), shot);
    EXPECT_EQ(Stored(), 0);
    Advance(1);
    EXPECT_TRUE(shot->InPool());
}

TEST_F(Launches, AShotEndedBeforeItArrivesHitsNothingAndStillGoesBack)
{
    struct Case
    {
        const char* name;
        bool killTarget; // else the caster dies
    };
    for (const Case c : {Case{"target dies", true}, Case{"caster dies", false}})
    {
        BattleUnit* archer = Spawn(Archer(), Data::TeamMember::Player);
        BattleUnit* orc = Spawn(Monster(), Data::TeamMember::Monsters);
        orc->Trans()->SetPosition(Engine::Vector3(0, 0, 5));
        Step(2);
        BattleMonster* victim = orc->Brain();
        const float hp = victim->HPActualFloat();
        SkillCastProjectile* shot = Shoot(*archer, *orc);
        ASSERT_NE(shot, nullptr) << c.name;
        // About 1 of the 5 units is covered after 0.1 seconds, so the death happens while the shot
        // is in the air.
        Advance(0.1);
        (c.killTarget ? orc : archer)->Brain()->Kill();
        // One second is twice the time of the full flight, so a shot that could still hit would
        // have done so by now.
        Advance(1);
        EXPECT_TRUE(shot->InPool()) << c.name;
        EXPECT_TRUE(SkillCastProjectile::actives().empty()) << c.name;
        // The health is compared in the case of the dead caster alone, because killing the target
        // changes its health without a hit.
        if (!c.killTarget)
        {
            EXPECT_FLOAT_EQ(victim->HPActualFloat(), hp) << c.name;
        }
        // The second case spawns its own pair at the same places, so the units of the first one
        // are cleared away and the runtime is given time to settle.
        BattleUnit::DisposeAll();
        Step(200);
    }
}

TEST_F(Launches, EachCastFormReachesItsLaunch)
{
    BattleUnit* archer = Placed(Data::TeamMember::Player, Engine::Vector3(0, 0, 0));
    BattleUnit* orc = Placed(Data::TeamMember::Monsters, Engine::Vector3(0, 0, 4));
    Step(2);
    const Engine::Vector3 ground(2, 0, 3);
    // One way of casting and what the shot should carry. The point is where it is aimed, and atOrc
    // tells whether it also holds on to the unit as its target.
    struct Case
    {
        const char* name;
        SkillTargeting targeting;
        Data::RocketType rocket;
        int call; // 0 CastAuto(orc), 1 Cast(ground)
        Engine::Vector3 point;
        bool atOrc;
    };
    // A free skill has no target, so it aims one unit ahead of the caster. Going through the
    // transform makes the caster's facing count, not just its position.
    const Engine::Vector3 ahead = archer->Trans()->TransformPoint(Engine::Vector3(0, 0, 1));
    for (const Case& c :
         {Case{"free", SkillTargeting::Free, Data::RocketType::CasterToLookingDirection, 0, ahead, false},
          Case{"target", SkillTargeting::AutoTarget, Data::RocketType::CasterToTarget, 0, orc->Trans()->Position(), true},
          Case{"chest", SkillTargeting::AutoTarget, Data::RocketType::CasterToTargetPosition, 0, orc->ChestPosition(), false},
          Case{"point", SkillTargeting::Point, Data::RocketType::CasterToPoint, 1, ground, false}})
    {
        // Each pass makes a skill of its own, so the check on the shot's skill below cannot be met
        // by one left from an earlier pass.
        BattleSkill& skill = AreaSkill(*archer, c.rocket, c.targeting);
        if (c.call == 0)
            skill.CastAuto(orc->Brain());
        else
            skill.Cast(ground);
        ASSERT_EQ(SkillCastProjectile::actives().size(), 1u) << c.name;
        SkillCastProjectile* shot = SkillCastProjectile::actives()[0];
        EXPECT_EQ(shot->skill(), &skill) << c.name;
        EXPECT_TRUE(shot->InProgress()) << c.name;
        // Three of the four cases are cast at the orc, but just CasterToTarget keeps it as a
        // target. The chest case stores the position and lets go of the unit, so such a shot does
        // not follow it.
        EXPECT_EQ(shot->target(), c.atOrc ? orc->Brain() : nullptr) << c.name;
        EXPECT_LT(Engine::Vector3::Distance(shot->point, c.point), 1e-5f) << c.name;
        // The shot is ended by hand so that the next pass again finds exactly one active.
        SkillCastProjectile::ReturnAll();
    }
    // A launch that does not fit its rocket type logs an error, so an empty error log shows that
    // each of these pairings is accepted.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(Launches, PlacementAndOriginFollowTheRocketTypeOfEachLaunch)
{
    using Data::RocketType;
    BattleUnit* archer = Placed(Data::TeamMember::Player, Engine::Vector3(1, 0, 0));
    BattleUnit* orc = Placed(Data::TeamMember::Monsters, Engine::Vector3(1, 0, 6));
    Step(2);
    const Engine::Vector3 ground(4, 0, 2);
    const Engine::Vector3 caster = archer->Trans()->Position();
    const Engine::Vector3 foe = orc->Trans()->Position();
    const Engine::Vector3 spawn = archer->SpownBone()->Position();
    // If the spawn bone sat at the caster's position, the rows that expect one could not be told
    // from those that expect the other.
    ASSERT_GT(Engine::Vector3::Distance(spawn, caster), 0.1f);
    // Names the expected place of the shot after the launch. The two anchors are checked by
    // parent, the others by position.
    enum Where
    {
        Caster,
        Foe,
        Ground,
        Spawn,
        Stays, // where the shot was: the launch does not place it
        CasterAnchor,
        FoeAnchor,
    };
    // A refused launch still starts but logs an error and leaves the shot where it was, which is
    // why each refused row expects Stays.
    struct Case
    {
        RocketType type;
        bool atPoint; // LaunchPoint(ground), else LaunchTarget(orc)
        bool fromSpawn;
        Where at;
        bool refused;
    };
    // Types that need a point are refused at a unit, and the types that sit on a unit are refused
    // at a point. The spawn bone flag wins over the type's own place: TargetPosition puts the shot
    // at the foe, (1, 0, 6), without the flag and at the bone with it.
    const Case cases[] = {
        {RocketType::None, false, false, Stays, true},
        {RocketType::OnCaster, false, false, CasterAnchor, false},
        {RocketType::CasterToPoint, false, false, Stays, true},
        {RocketType::CasterToTarget, false, false, Caster, false},
        {RocketType::CasterToTarget, false, true, Spawn, false},
        {RocketType::OnTarget, false, false, FoeAnchor, false},
        {RocketType::OnPoint, false, false, Stays, true},
        {RocketType::CasterPosition, false, false, Caster, false},
        {RocketType::TargetPosition, false, false, Foe, false},
        {RocketType::TargetPosition, false, true, Spawn, false},
        {RocketType::CasterToTargetPosition, false, false, Caster, false},
        {RocketType::PointToPoint, false, false, Stays, true},
        {RocketType::OnCaster, true, false, Stays, true},
        {RocketType::CasterToPoint, true, false, Caster, false},
        {RocketType::CasterToPoint, true, true, Spawn, false},
        {RocketType::OnTarget, true, false, Stays, true},
        {RocketType::OnPoint, true, false, Ground, false},
        {RocketType::CasterPosition, true, false, Caster, false},
        {RocketType::CasterToTargetPosition, true, false, Caster, false},
    };
    // This spot is away from each expected place, so a shot that was not moved cannot pass for one
    // that was placed.
    const Engine::Vector3 parked(-7, 0, -7);
    for (const Case& c : cases)
    {
        const std::string name = std::string(Data::ToText(c.type)) + (c.atPoint ? " at a point" : " at a unit") +
                                 (c.fromSpawn ? " from the spawn bone" : "");
        // The log is emptied for each row, or an error from an earlier row would satisfy the
        // checks below.
        log.Clear();
        BattleSkill& skill = AreaSkill(*archer, c.type);
        // Info gives read-only access, so the const is cast away to set the flag. AreaSkill has
        // just made this definition for the row, so no other row sees the change, and it has to
        // happen before the launch.
        const_cast<Data::Skill&>(*skill.Info()).rocketStartInSpawnPoint = c.fromSpawn;
        SkillCastProjectile* shot = Area();
        shot->trans()->SetPosition(parked);
        if (c.atPoint)
            shot->LaunchPoint(skill, ground);
        else
            shot->LaunchTarget(skill, *orc->Brain());
        EXPECT_TRUE(shot->InProgress()) << name << ": refused or not, the launch starts";
        const auto refusal = std::string(c.atPoint ? SkillCastProjectile::BadLaunchPointText
                                                   : SkillCastProjectile::BadLaunchTargetText) +
                             Data::ToText(c.type);
        // The comparison works both ways: a refused row must log the text with its type name, and
        // an accepted row must not.
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error, refusal), c.refused) << name;
        Engine::Object* parent = shot->trans()->Parent();
        switch (c.at)
        {
        case CasterAnchor: EXPECT_EQ(parent, archer->TransformEffectsBottom()) << name; break;
        case FoeAnchor: EXPECT_EQ(parent, orc->TransformEffectsBottom()) << name; break;
        default:
        {
            const Engine::Vector3 expected = c.at == Caster ? caster
                                             : c.at == Foe  ? foe
                                             : c.at == Ground ? ground
                                             : c.at == Spawn  ? spawn
                                                              : parked;
            EXPECT_LT(Engine::Vector3::Distance(shot->trans()->Position(), expected), 1e-4f) << name;
        }
        }
        // Refused shots stay parked and anchored ones hang on a unit, so the origin is compared
        // just for shots that the launch put at a place in the world.
        if (!c.refused && c.at != CasterAnchor && c.at != FoeAnchor)
        {
            EXPECT_LT(Engine::Vector3::Distance(shot->origin(), shot->trans()->Position()), 1e-4f)
                << name << ": placed at its origin";
        }
        // Without a rocket type there is no origin either.
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error,
                               Engine::Format(SkillCastProjectile::OriginUnimplementedText, "None")),
                  c.type == RocketType::None)
            << name;
        SkillCastProjectile::ReturnAll();
    }
}

TEST_F(Launches, AShotOnAUnitSitsUnderItsBottomEffectsAnchor)
{
    BattleUnit* archer = Placed(Data::TeamMember::Player, Engine::Vector3(0, 0, 0));
    BattleUnit* orc = Placed(Data::TeamMember::Monsters, Engine::Vector3(0, 0, 4));
    Step(2);
    for (const auto& [type, under] :
         {std::pair{Data::RocketType::OnCaster, archer}, std::pair{Data::RocketType::OnTarget, orc}})
    {
        Engine::Object* anchor = under->TransformEffectsBottom();
        ASSERT_NE(anchor, nullptr);
        // If the anchor were the unit's root, the check of the parent below could not tell the two
        // apart.
        ASSERT_NE(anchor, under->Trans());
        SkillCastProjectile* shot = Area();
        // Both launches are aimed at the orc. The rocket type alone decides whether the shot ends
        // up on the caster or on the target.
        shot->LaunchTarget(AreaSkill(*archer, type), *orc->Brain());
        EXPECT_EQ(shot->trans()->Parent(), anchor) << Data::ToText(type);
        EXPECT_EQ(shot->trans()->LocalPosition(), Engine::Vector3()) << Data::ToText(type);
        SkillCastProjectile::ReturnAll();
    }
}

TEST_F(Launches, TheRelayReportsLivingValidUnitsOnceAndTrackedRocketsThatEndInside)
{
    // The caster stands 30 away, out of reach of the trigger. The other three units stand within
    // 0.2 of the centre, inside its radius of 0.5, so whatever the relay leaves out is left out by
    // its rules and not by distance.
    BattleUnit* archer = Placed(Data::TeamMember::Player, Engine::Vector3(0, 0, 30));
    BattleUnit* enemy = Placed(Data::TeamMember::Monsters, Engine::Vector3(0, 0, 0));
    BattleUnit* dead = Placed(Data::TeamMember::Monsters, Engine::Vector3(0.2f, 0, 0));
    Placed(Data::TeamMember::Player, Engine::Vector3(-0.2f, 0, 0)); // a friend of the caster
    Step(2);
    dead->Brain()->Kill();
    SkillCastProjectile* shot = Area();
    auto* relay = shot->GetObject()->GetComponent<SkillCastProjectileCollisions>();
    ASSERT_NE(relay, nullptr);
    // The relay starts switched off and reports nothing until Init gives it a shot and its
    // handlers.
    EXPECT_FALSE(relay->Enabled());
    shot->LaunchPoint(AreaSkill(*archer, Data::RocketType::OnPoint), Engine::Vector3(0, 0, 10));

    // While disabled nothing changes.
    shot->trans()->SetPosition(Engine::Vector3());
    Step(2); // at least one physics step
    EXPECT_TRUE(relay->targets.empty());
    // The shot is moved away again before Init, so that the move back afterwards counts as a fresh
    // entry.
    shot->trans()->SetPosition(Engine::Vector3(0, 0, 10));
    Step(2);

    // Collects the reports in order, so that a wrong unit, a double report and a missing one can
    // each be seen.
    std::vector<std::string> seen;
    relay->Init(
        shot, [&](BattleMonster* m) { seen.push_back(m == enemy->Brain() ? "enemy+" : "other+"); },
        [&](BattleMonster* m) { seen.push_back(m == enemy->Brain() ? "enemy-" : "other-"); },
        [&](SkillCastProjectile*) { seen.push_back("rocket+"); },
        [&](SkillCastProjectile*) { seen.push_back("rocket-"); });
    shot->trans()->SetPosition(Engine::Vector3());
    Step(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"enemy+"})) << "neither the dead one nor the friend";
    // The handler is called directly with the collider of the enemy's skin, which stands in for a
    // second contact while the unit is still on the list.
    relay->OnTriggerEnter(*enemy->Skin()->GetObject()->GetComponent<Engine::Collider>());
    EXPECT_EQ(seen.size(), 1u) << "entering again without leaving: once";

    // Another projectile on the "Rocket" layer comes in and ends its launch inside.
    SkillCastProjectile* other = Area();
    // The layer is set before the launch brings the shot near, so that it is right when the
    // contact is made.
    other->GetObject()->SetLayer(Kelvo::LayerHelper::Int(Kelvo::Layers::Rocket));
    other->LaunchPoint(AreaSkill(*archer, Data::RocketType::OnPoint), Engine::Vector3(0, 0, 0.3f));
    Step(2);
    EXPECT_EQ(seen.back(), "rocket+");
    SkillCastProjectile::ReturnAll();
    // Counted and not read from the end of the list, because returning the shots may add other
    // reports after this one. The shot went back to its pool inside the trigger, and its end must
    // be reported exactly once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "rocket-"), 1);
    EXPECT_TRUE(relay->rockets.empty());
    EXPECT_TRUE(relay->targets.empty()) << "returned: the relay is off and cleared";
}

TEST_F(Launches, AUnitThatGoesBackToItsPoolInsideTheRelayLeavesItsList)
{
    BattleUnit* archer = Placed(Data::TeamMember::Player, Engine::Vector3(0, 0, 30));
    BattleUnit* enemy = Placed(Data::TeamMember::Monsters, Engine::Vector3(0, 0, 0));
    Step(2);
    SkillCastProjectile* shot = Area();
    shot->LaunchPoint(AreaSkill(*archer, Data::RocketType::OnPoint), Engine::Vector3(0, 0, 10));
    auto* relay = shot->GetObject()->GetComponent<SkillCastProjectileCollisions>();
    int left = 0;
    // Handlers may be left out. The enemy enters below with no enter handler set and is still put
    // on the list, so the exit can be reported.
    relay->Init(shot, nullptr, [&](BattleMonster*) { ++left; }, nullptr, nullptr);
    shot->trans()->SetPosition(Engine::Vector3());
    Step(2);
    // The unit has to be on the list first, or its absence after Dispose would prove nothing.
    ASSERT_EQ(relay->targets.size(), 1u);
    // Gone without dying (as at a tower): no contact exit comes for it.
    enemy->Dispose();
    // Checked before another step runs: the unit leaves the list during Dispose itself and not at
    // the next physics step.
    EXPECT_TRUE(relay->targets.empty());
    EXPECT_EQ(left, 1);
    Step(2);
    // The later steps must not report the same exit again, so the count stays at 1.
    EXPECT_EQ(left, 1);
}

TEST_F(Launches, ARelayWhoseSkillWentAwayReportsNothing)
{
    BattleUnit* archer = Placed(Data::TeamMember::Player, Engine::Vector3(0, 0, 30));
    Placed(Data::TeamMember::Monsters, Engine::Vector3(0, 0, 0));
    Step(2);
    // The skill is built here and not by AreaSkill, which would keep it alive until TearDown. This
    // test has to destroy it while the shot is still out.
    auto definition = SkillDef("area", SkillTargeting::AutoTarget, SkillTarget::Hostile);
    definition->rocketType = Data::RocketType::OnPoint;
    auto skill = std::make_unique<BattleSkill>(definition, archer->Brain());
    SkillCastProjectile* shot = Area();
    shot->LaunchPoint(*skill, Engine::Vector3(0, 0, 10));
    auto* relay = shot->GetObject()->GetComponent<SkillCastProjectileCollisions>();
    int entered = 0;
    relay->Init(shot, [&](BattleMonster*) { ++entered; }, nullptr, nullptr, nullptr);
    // The skill goes after Init but before the contact, so the relay is on and meets the enemy
    // with no skill left to judge it by.
    skill.reset();
    shot->trans()->SetPosition(Engine::Vector3());
    Step(2);
    EXPECT_EQ(entered, 0);
    // The enemy is not put on the list either, so no exit can be owed for it later.
    EXPECT_TRUE(relay->targets.empty());
}

} // namespace
