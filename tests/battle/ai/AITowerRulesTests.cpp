/*
 * Runs tower AIs through real battle steps and watches what they aim at, how their turning part
 * moves and when they cast. A tower unit is taken from the pool, hung under a tower object of the
 * scene and initialized; from then on the tests only move monsters, set flags on the helper or the
 * tower, and advance time. Without the turn effect a tower keeps to its own lane; with it, the
 * kinds differ. The Ballista tests swap in another skin and a recording launcher, and the last
 * test uses the sample scene with units read from the content folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "battle/ai/AITowerRules.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/SkillProjectileLauncher.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectileLauncher.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/support/UnitFixture.h"
#include "battle/support/LaneRig.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "config/battle/AIBehaviours.h"
#include "config/battle/Skill.h"
#include "config/fakes/SampleRecords.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/services/FolderContentLoader.h"
#include "platform/content/ContentSource.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"

namespace
{

using namespace BattleCore;
using BattleTest::UnitFixture;
using Data::EffectType;
using Data::PropertyType;
using Data::SkillSlot;
using Data::SkillTarget;
using Data::SkillTargeting;
using Engine::Quaternion;
using Engine::Vector3;

// Three lanes side by side (x -5, 0, 5), 20 deep, ending at z 0, and the tower
// object of the middle one at (0, 0, -1) with its turning part, as a battle
// scene holds them.
struct TowerAI : UnitFixture
{
    void SetUp() override
    {
        UnitFixture::SetUp();
        // The returned lanes are indexed from left to right, so index 1 is the middle lane, the
        // one the tower object is given below.
        lanes = BattleTest::InstallLevel(*runtime, 3, -5, 5, Vector3(4, 2, 20));
        towerObject = runtime->CreateObject("Tower");
        towerObject->SetPosition(Vector3(0, 0, -1));
        tower = towerObject->AddComponent<TowerController>();
        tower->laneType = Lane::Lane_II;
        // The tests look this child up by its name to set it straight again between cases.
        runtime->CreateObject("Turn", towerObject)->AddComponent<TowerTurnMarker>();
    }
    void TearDown() override
    {
        UnitFixture::TearDown();
        // The current level is global state and would otherwise carry over from this test into the
        // next.
        LevelController::SetCurrent(nullptr);
    }

    // A tower unit: HP 1000, a Main shot of 1 damage on a hostile unit with a
    // one-second cooldown, released at once (no cast clip).
    static std::shared_ptr<Data::Monster> TowerDefinition(std::shared_ptr<Data::AI> ai, float attackSpeed = 1)
    {
        auto definition = Definition({{PropertyType::HP, 1000}, {PropertyType::AttackSpeed, attackSpeed}});
        definition->id = "tower";
        definition->skinTemplate = "orc";
        definition->radius = 0.5f;
        // One point of HP a hit lets a test count hits from the HP lost: two shots, two points.
        auto hit = *Row(EffectType::Immediate, PropertyType::HP, -1);
        auto shot = SkillDef("shot", SkillTargeting::Target, SkillTarget::Hostile, {hit});
        shot->cooldown = 1;
        // More than twice the lane's depth of 20, so range never decides which monster these tests
        // see chosen.
        shot->castRange = 50;
        WithSlot(definition, SkillSlot::Main, shot);
        // The reference holds the very object passed in, which is why a test can compare the
        // tower's ai with its own pointer.
        definition->ai = Data::RecordRef<Data::AI>(std::move(ai));
        return definition;
    }
    // The tower unit placed on the tower object, as the battle places it; its shots are recorded.
    BattleUnit* PlaceTower(std::shared_ptr<const Data::Monster> definition)
    {
        BattleUnit* unit = ObjectPoolBattleUnit::Pool();
        // ASSERT_NE cannot be used in a function that returns a value, so a failed pool is
        // reported here and returned as null; callers assert on the result.
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        unit->GetObject()->SetParent(towerObject, false);
        // Zeroed after parenting, so the unit stands exactly at the tower object's (0, 0, -1), the
        // point from which the angles in these tests are measured.
        unit->GetObject()->SetLocalPosition(Vector3(0, 0, 0));
        unit->Initialize(std::move(definition), Data::TeamMember::Player, 1, nullptr, nullptr, 0);
        // Each placement replaces the helper, so the tests' later checks concern the tower placed
        // last.
        helper = unit->GetComponent<BattleUnitAIHelper>();
        // This records casts and not hits, and only casts at a unit: a skill cast at a point
        // leaves shots empty, so the Ballista tests watch the launcher instead.
        unit->Brain()->OnCastSkill.Add(
            [this](BattleSkill*, CastTarget target)
            {
                if (auto* monster = std::get_if<BattleMonster*>(&target)) shots.push_back(*monster);
            });
        return unit;
    }
    // A monster standing on a lane (0: the tower's left, 1: its own, 2: its
    // right) at that point, entered into the lane's list.
    BattleMonster* Monster(int lane, float x, float z)
    {
        // The qualified name is needed because this method hides the base fixture's Monster().
        auto definition = UnitFixture::Monster();
        definition->properties.list[0].value = 10000;
        BattleUnit* unit = Spawn(definition);
        unit->GetObject()->SetPosition(Vector3(x, 0, z));
        unit->SetLane(lanes[static_cast<size_t>(lane)]->lane);
        // Entering the list is a separate step from setting the unit's lane. The list keeps the
        // order of entry, which decides between monsters at equal distance.
        lanes[static_cast<size_t>(lane)]->MonsterAdd(unit->Brain());
        return unit->Brain();
    }
    // The turning part's signed angle off straight ahead, in degrees.
    float TurnAngle() const
    {
        // Turning straight ahead by the local rotation and measuring about the up axis gives a
        // sign as well as a size: left is negative, so a tower aimed 40 degrees to its left reads
        // -40.
        const Vector3 facing = helper->Turn()->LocalRotation() * Vector3(0, 0, 1);
        return Vector3::SignedAngle(Vector3(0, 0, 1), facing, Vector3::Up());
    }

    std::vector<LaneController*> lanes;
    Engine::Object* towerObject = nullptr;
    TowerController* tower = nullptr;
    BattleUnitAIHelper* helper = nullptr;
    std::vector<BattleMonster*> shots;
};

// Where monsters some degrees to the tower's left stand on the left lane.
constexpr float Left = -5;
// The tower stands at z -1 and the left lane's centre 5 to its side, so tan(angle) = 5 / (z + 1),
// solved here for z. 40 degrees gives about 4.96, 50 about 3.20 and 60 about 1.89: the wider the
// angle, the nearer the monster. The angle must not be 0, where the tangent is 0.
float ZAt(float degrees) { return -1 + 5 / std::tan(degrees * Engine::Math::Deg2Rad); }

TEST_F(TowerAI, BombardaAndSkullShootTheMonsterOfTheirLaneNearestTheTower)
{
    const std::shared_ptr<Data::AI> kinds[] = {std::make_shared<Data::AITowerBombarda>(),
                                               std::make_shared<Data::AITowerSkull>()};
    for (const auto& ai : kinds)
    {
        shots.clear();
        ASSERT_NE(PlaceTower(TowerDefinition(ai)), nullptr);
        ASSERT_EQ(helper->towerController(), tower);
        EXPECT_EQ(tower->ai, ai.get());
        ASSERT_NE(helper->Turn(), nullptr);
        // Two at the same distance: the one that entered the lane first; a
        // nearer one on the next lane is not the tower's without a turn effect.
        BattleMonster* later = Monster(1, -1, 6);
        BattleMonster* first = Monster(1, 1, 6);
        // Taking the older monster out and entering it again puts it behind the other in the
        // lane's list while it stays the first created. The tie at (1, 6) and (-1, 6) can then
        // only be settled by order of entry.
        lanes[1]->MonsterRemove(later);
        lanes[1]->MonsterAdd(later);
        // About 5.8 from the tower, against 7.1 for the two on its own lane.
        Monster(0, Left, 2);
        const float hp = first->HPActualFloat();
        // With a cooldown of one second, 1.5 seconds have room for a shot at the start and one
        // about a second later, but not for a third.
        Advance(1.5);
        EXPECT_TRUE(tower->hasTargetsOnLane());
        EXPECT_EQ(helper->Target(), first);
        ASSERT_EQ(shots.size(), 2u) << "one shot per second of cooldown";
        EXPECT_EQ(shots[0], first);
        EXPECT_EQ(shots[1], first);
        EXPECT_FLOAT_EQ(first->HPActualFloat(), hp - 2);
        if (dynamic_cast<Data::AITowerSkull*>(ai.get()))
        {
            EXPECT_EQ(helper->LastAttackedTarget(), first);
        }
        EXPECT_FLOAT_EQ(TurnAngle(), 0) << "no turn without a turn effect";
        // With the lane emptied the flag follows and the tower holds fire.
        lanes[1]->ClearMonsters();
        // Long enough for at least one more shot if the tower still had a target, so an unchanged
        // count shows that it holds fire.
        Advance(1.5);
        EXPECT_FALSE(tower->hasTargetsOnLane());
        EXPECT_EQ(helper->Target(), nullptr);
        EXPECT_EQ(shots.size(), 2u);
        // The helper is read once more after disposal: its link to the tower must be gone, so that
        // the next kind starts on a free tower. The left lane still holds its monster and is
        // emptied last.
        BattleUnit::DisposeAll();
        EXPECT_EQ(helper->towerController(), nullptr);
        lanes[0]->ClearMonsters();
    }
}

TEST_F(TowerAI, WithATurnEffectAnEmptyLanesBombardaAimsAcrossTheConeAndDropsWhatLeavesIt)
{
    // At 50 degrees this one is about 6.5 away and the one at 40 degrees about 7.8. Choosing by
    // distance alone would take the wrong one.
    Monster(0, Left, ZAt(50));
    BattleMonster* off40 = Monster(0, Left, ZAt(40));
    ASSERT_NE(PlaceTower(TowerDefinition(std::make_shared<Data::AITowerBombarda>())), nullptr);
    helper->HasTowerTurnEffect = true;
    Step(3);
    // The nearer one stands 50 degrees off, beyond the default turn limit of 45.
    EXPECT_EQ(helper->Target(), off40);
    ASSERT_TRUE(helper->TargetRotation.has_value());
    EXPECT_NEAR(Quaternion::Angle(*helper->TargetRotation, Quaternion::Identity()), 40, 0.01f);
    EXPECT_TRUE(shots.empty()) << "no shot before the turn is complete";
    // 40 degrees take about 0.44 seconds, which leaves time for the first shot but not for a
    // second one after the cooldown.
    Advance(0.5); // 90 degrees per second
    EXPECT_NEAR(TurnAngle(), -40, 0.01f);
    EXPECT_TRUE(helper->SyncedRotation);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0], off40);

    // Stepping out of the cone drops it; with nothing else inside the tower
    // turns back toward straight ahead, holding fire.
    off40->transform()->SetPosition(Vector3(Left, 0, ZAt(60)));
    Step(1);
    EXPECT_EQ(helper->Target(), nullptr);
    EXPECT_FALSE(helper->TargetRotation.has_value());
    EXPECT_FALSE(helper->SyncedRotation);
    // 0.3 seconds cover about 27 of the 40 degrees, so the part is caught on its way back; the
    // next 0.3 are more than the rest needs and must not carry it past straight ahead.
    Advance(0.3);
    EXPECT_GT(TurnAngle(), -40);
    EXPECT_LT(TurnAngle(), 0);
    Advance(0.3);
    EXPECT_NEAR(TurnAngle(), 0, 0.01f);
    EXPECT_EQ(shots.size(), 1u);
}

TEST_F(TowerAI, WithATurnEffectAndMonstersOnItsLaneEachTowerChoosesItsOwnWay)
{
    // The same AI as the plain Skull but for this flag, which makes it prefer the nearest monster
    // in the cone to one on its own lane.
    auto forced = std::make_shared<Data::AITowerSkull>();
    forced->forceAimClosestTarget = true;
    enum class Choice
    {
        None,
        OwnLane,
        Nearest
    };
    // The angle is where the turning part should rest once the choice is made: 0 unless the tower
    // aims off its lane.
    struct Case
    {
        const char* name;
        std::shared_ptr<Data::AI> ai;
        Choice choice;
        float angle;
    };
    const Case cases[] = {
        {"ballista", std::make_shared<Data::AITowerBallista>(), Choice::None, 0},
        {"bombarda", std::make_shared<Data::AITowerBombarda>(), Choice::OwnLane, 0},
        {"skull", std::make_shared<Data::AITowerSkull>(), Choice::OwnLane, 0},
        {"skull aiming at the closest", forced, Choice::Nearest, -40},
    };
    for (const Case& c : cases)
    {
        // Its own lane's monster is 9 away and the one on the left lane about 7.8, so the two
        // rules give different answers.
        BattleMonster* own = Monster(1, 0, 8);
        BattleMonster* nearest = Monster(0, Left, ZAt(40));
        // An earlier case may have left the part turned, since it belongs to the scene's tower
        // object and outlives the unit.
        towerObject->Find("Turn")->SetLocalRotation(Quaternion::Identity());
        ASSERT_NE(PlaceTower(TowerDefinition(c.ai)), nullptr);
        // The effect is still off here, so every kind first takes its own lane's monster. That
        // makes the Ballista's null below a dropped target and not one it never had.
        Step(3);
        ASSERT_EQ(helper->Target(), own) << c.name << ": its lane's monster without a turn effect";
        helper->HasTowerTurnEffect = true;
        Step(1);
        BattleMonster* expected = c.choice == Choice::Nearest ? nearest : c.choice == Choice::OwnLane ? own : nullptr;
        EXPECT_EQ(helper->Target(), expected) << c.name;
        EXPECT_EQ(helper->TargetRotation.has_value(), c.choice == Choice::Nearest) << c.name;
        Advance(0.5);
        EXPECT_NEAR(TurnAngle(), c.angle, 0.01f) << c.name;
        BattleUnit::DisposeAll();
        lanes[0]->ClearMonsters();
        lanes[1]->ClearMonsters();
    }
}

TEST_F(TowerAI, ASkullTurnsAtItsAttackSpeedAndNotWhileStunned)
{
    Monster(0, Left, ZAt(40));
    ASSERT_NE(PlaceTower(TowerDefinition(std::make_shared<Data::AITowerSkull>(), 0.5f)), nullptr);
    helper->HasTowerTurnEffect = true;
    Step(3);
    // The turn may already have begun during the first steps, so only the change from here on is
    // measured.
    const float start = TurnAngle();
    Advance(0.4);
    // That is 18 degrees, well short of the 40 to the target, so the turn cannot end inside the
    // measured time. The tolerance leaves room for whole steps.
    EXPECT_NEAR(start - TurnAngle(), 0.4f * 90 * 0.5f, 0.5f) << "rotationSpeed 90 at attack speed 0.5";
    Buff(*helper->Brain(), PropertyType::Stun, 1);
    const float stunned = TurnAngle();
    Advance(0.4);
    EXPECT_FLOAT_EQ(TurnAngle(), stunned);
}

TEST_F(TowerAI, ASilencedTowerObjectNeitherTurnsNorFires)
{
    const std::shared_ptr<Data::AI> kinds[] = {std::make_shared<Data::AITowerBombarda>(),
                                               std::make_shared<Data::AITowerSkull>()};
    for (const auto& ai : kinds)
    {
        shots.clear();
        Monster(0, Left, ZAt(40));
        towerObject->Find("Turn")->SetLocalRotation(Quaternion::Identity());
        ASSERT_NE(PlaceTower(TowerDefinition(ai)), nullptr);
        // Set before the first step, so the tower never gets an update in which it could turn or
        // fire.
        tower->forceSilent = true;
        helper->HasTowerTurnEffect = true;
        Advance(1);
        EXPECT_FLOAT_EQ(TurnAngle(), 0);
        EXPECT_TRUE(shots.empty());
        // The flag sits on the scene's tower and would stay for the next kind. Lifting it also
        // shows that the silence alone held the tower back: one second is enough for the 40
        // degrees and a shot.
        tower->forceSilent = false;
        Advance(1);
        EXPECT_NEAR(TurnAngle(), -40, 0.01f);
        EXPECT_FALSE(shots.empty());
        BattleUnit::DisposeAll();
        lanes[0]->ClearMonsters();
    }
}

TEST_F(TowerAI, ATargetThatBecomesUntargetableIsDroppedAtTheNextUpdate)
{
    BattleMonster* monster = Monster(0, Left, ZAt(40));
    ASSERT_NE(PlaceTower(TowerDefinition(std::make_shared<Data::AITowerBombarda>())), nullptr);
    helper->HasTowerTurnEffect = true;
    Step(3);
    ASSERT_EQ(helper->Target(), monster);
    // The monster neither moves nor dies, so only the flag can explain the lost target, and
    // setting it back must bring the same target back within one step.
    monster->SetTowerTargetable(false);
    Step(1);
    EXPECT_EQ(helper->Target(), nullptr);
    monster->SetTowerTargetable(true);
    Step(1);
    EXPECT_EQ(helper->Target(), monster);
}

// Records each point launch and hands the projectile back.
struct PointLaunches final : SkillProjectileLauncher
{
    // Other launches go back to the pool unrecorded, so points holds nothing but launches at a
    // point.
    void LaunchFree(SkillCastProjectile& p, BattleSkill&) override { ObjectPoolSkillCastProjectile::Instance()->Push(&p); }
    void LaunchTarget(SkillCastProjectile& p, BattleSkill&, BattleMonster&) override
    {
        ObjectPoolSkillCastProjectile::Instance()->Push(&p);
    }
    void LaunchPoint(SkillCastProjectile& p, BattleSkill&, Vector3 point) override
    {
        points.push_back(point);
        ObjectPoolSkillCastProjectile::Instance()->Push(&p);
    }
    std::vector<Vector3> points;
};

// A Ballista whose skin's model is its turning part, the spawn bone 1.2 above
// it; its Main skill flies a bolt to a point.
struct BallistaAI : TowerAI
{
    void SetUp() override
    {
        std::string skin = BattleTest::SkinTemplate();
        // The text must match the sample skin exactly. If it is not found, replace() throws
        // std::out_of_range for the position npos, so a changed skin stops the setup. Leaving out
        // the scale of 0.5 keeps the spawn bone at its full height.
        const std::string model = R"("name":"Model","scale":{"x":0.5,"y":0.5,"z":0.5},"components":[)";
        const size_t at = skin.find(model);
        skin.replace(at, model.size(), R"("name":"Model","components":[{"type":"TowerTurnMarker"},)");
        // The templates are entered before the base SetUp builds the scene and before any tower is
        // placed.
        extraTemplates["Maelon/Templates/MonsterSkins/ballista"] = skin;
        extraTemplates["Maelon/Templates/Projectiles_SkillCast/bolt"] = R"({"components":[{"type":"SkillCastProjectile"}]})";
        TowerAI::SetUp();
        SkillProjectileLauncher::SetInstance(launches);
    }
    void TearDown() override
    {
        // The launcher is shared by the whole program, so the regular one is put back for the
        // tests that follow.
        SkillCastProjectileLauncher::Install();
        TowerAI::TearDown();
    }
    static std::shared_ptr<Data::Monster> Ballista()
    {
        auto definition = TowerDefinition(std::make_shared<Data::AITowerBallista>());
        definition->skinTemplate = "ballista";
        auto bolt = SkillDef("bolt", SkillTargeting::Point, SkillTarget::Hostile, {});
        // Short enough for a launch to fall within each 0.3 seconds that the test waits.
        bolt->cooldown = 0.25f;
        bolt->rocketType = Data::RocketType::CasterToPoint;
        bolt->rocketCastEffect = "bolt";
        bolt->rocketMoveSpeed = 10;
        // The shot that TowerDefinition put in the Main slot goes first, so the bolt is the only
        // skill there.
        definition->skillsActive.list.clear();
        WithSlot(definition, SkillSlot::Main, bolt);
        return definition;
    }
    std::shared_ptr<PointLaunches> launches = std::make_shared<PointLaunches>();
};

TEST_F(BallistaAI, FiresLaneLengthAheadOfItsSpawnBoneOnlyOnceItHasSynced)
{
    BattleMonster* target = Monster(0, Left, ZAt(40));
    BattleUnit* unit = PlaceTower(Ballista());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(helper->Turn(), unit->Skin()->GetObject()->Find("Model")) << "the unit's own turning part first";
    helper->HasTowerTurnEffect = true;
    // About 27 of the 40 degrees are done by now; after the next 0.3 seconds there has been time
    // for 54, so the turn is complete.
    Advance(0.3);
    EXPECT_FALSE(helper->SyncedRotation);
    EXPECT_TRUE(launches->points.empty()) << "not before the turn has once been complete";
    Advance(0.3);
    EXPECT_TRUE(helper->SyncedRotation);
    ASSERT_FALSE(launches->points.empty());
    // The spawn bone stands 1.2 above the tower at (0, 0, -1); the lane is 20 deep.
    const float a = 40 * Engine::Math::Deg2Rad;
    // Left is negative x, so the point is near (-12.9, 1.2, 14.3). It lies a full lane's length
    // along the line of aim, well past the monster, which stands about 7.8 away.
    const Vector3 expected(-20 * std::sin(a), 1.2f, -1 + 20 * std::cos(a));
    EXPECT_LT(Vector3::Distance(launches->points.back(), expected), 1e-3f);

    // Once synced it fires whenever the skill is ready, also while turning
    // back: shooting is simulated after the target has left the cone.
    tower->simulateShooting = true;
    target->transform()->SetPosition(Vector3(Left, 0, ZAt(60)));
    const size_t before = launches->points.size();
    Advance(0.3);
    EXPECT_EQ(helper->Target(), nullptr);
    EXPECT_GT(launches->points.size(), before);
    // After 0.3 seconds the part should be near -13 degrees: no longer at -40 and not yet
    // straight, which shows that the new shots fell during the turn back.
    EXPECT_LT(TurnAngle(), -1);
    EXPECT_GT(TurnAngle(), -39);
}


// The sample battle scene with the content's tower units on its tower objects
// and the content's monsters, all read from the content folder.
struct SampleTowers : BattleTest::BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        // The loader comes first because the records below are read with it in place. Monster
        // records refer to AI records, which the test follows through definition->ai, so that
        // folder is read too.
        Kelvo::ContentLoader::Install(std::make_shared<Kelvo::FolderContentLoader>(
            std::make_shared<Engine::FolderContentSource>(RavikTest::SourceDir() / "content")));
        records = std::make_unique<RavikTest::SampleRecordSet>();
        records->ReadFolder<Data::AI>("AI");
        records->ReadFolder<Data::Skill>("Skills");
        monsters = records->ReadFolder<Data::Monster>("Monsters");
        ASSERT_NE(BattleTest::LoadSampleBattleScene(*runtime), nullptr);
        runtime->Step(1.0 / 60);
        // A fatal failure here keeps the test body from running, while TearDown still does.
        ASSERT_NE(LevelController::Current(), nullptr);
    }
    void TearDown() override
    {
        // Units go first, while the records and the scene they were made from still exist. The
        // loader, level and player are global and are cleared for the next test.
        BattleUnit::DisposeAll();
        records.reset();
        Kelvo::ContentLoader::Install(nullptr);
        LevelController::SetCurrent(nullptr);
        PlayerController::SetInstance(nullptr);
        BattleFixture::TearDown();
    }
    std::shared_ptr<Data::Monster> ByTitle(const std::string& title) const
    {
        // The first record with the title wins; a title that is not in the content gives null.
        for (const auto& monster : monsters)
            if (monster->title == title) return monster;
        return nullptr;
    }

    std::unique_ptr<RavikTest::SampleRecordSet> records;
    std::vector<std::shared_ptr<Data::Monster>> monsters;
};

TEST_F(SampleTowers, EveryTowerUnitShootsTheMonsterOnItsLane)
{
    auto towers = runtime->FindObject("Towers")->GetComponentsInChildren<TowerController>();
    const char* titles[] = {"tower_archer", "tower_fire", "tower_frost", "tower_stone"};
    // Fatal, because the loops below index the towers up to 3.
    ASSERT_EQ(towers.size(), 4u);
    std::vector<BattleMonster*> targets;
    // Sized before any handler is added, as each one keeps a reference to the vector and its own
    // copy of the index.
    std::vector<int> hits(4, 0);
    for (size_t i = 0; i < 4; ++i)
    {
        auto definition = ByTitle(titles[i]);
        ASSERT_NE(definition, nullptr) << titles[i];
        ASSERT_NE(dynamic_cast<const Data::AITower*>(definition->ai.Get().get()), nullptr) << titles[i];
        BattleUnit* unit = ObjectPoolBattleUnit::Pool();
        ASSERT_NE(unit, nullptr);
        unit->GetObject()->SetParent(towers[i]->GetObject(), false);
        unit->GetObject()->SetLocalPosition(Vector3(0, 0, 0));
        unit->Initialize(definition, Data::TeamMember::Player, 1, nullptr, nullptr, 0);
        unit->Brain()->OnCastSkill.Add([&hits, i](BattleSkill*, CastTarget) { ++hits[i]; });

        BattleUnit* monster = ObjectPoolBattleUnit::Pool();
        monster->Initialize(ByTitle("monster_orc"), Data::TeamMember::Monsters, 1, nullptr, nullptr, 0);
        LaneController* lane = towers[i]->GetLane();
        ASSERT_NE(lane, nullptr);
        // The monster stands 8 short of the lane's full depth, so it is on the lane from the first
        // frame.
        monster->GetObject()->SetPosition(lane->GetPositionForDistanceOnLane(lane->Depth() - 8));
        monster->SetLane(lane->lane);
        lane->MonsterAdd(monster->Brain());
        targets.push_back(monster->Brain());
    }
    // Two seconds of battle at 60 frames a second.
    for (int frame = 0; frame < 120; ++frame)
        runtime->Step(1.0 / 60);
    // The shots themselves are ability classes, flown (and their damage
    // checked) in the abilities' tests; here every tower casts at its lane.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GT(hits[i], 0) << titles[i];
}

} // namespace
