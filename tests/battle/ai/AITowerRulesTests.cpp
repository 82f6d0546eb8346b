#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "battle/ai/AITowerRules.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/support/UnitFixture.h"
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
        Engine::Object* level = runtime->CreateObject("Level");
        const Lane flags[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III};
        for (int i = 0; i < 3; ++i)
        {
            Engine::Object* laneObject = runtime->CreateObject("Lane", level);
            laneObject->SetPosition(Vector3(-5.0f + 5.0f * i, 0, 10));
            auto* lane = laneObject->AddComponent<LaneController>();
            lane->lane = flags[i];
            lane->size = Vector3(4, 2, 20);
            runtime->CreateObject("End", laneObject)->SetLocalPosition(Vector3(0, 0, -10));
            lane->pointEnd = "End";
            lanes.push_back(lane);
        }
        LevelController::SetCurrent(level->AddComponent<LevelController>());
        LevelController::Current()->CollectLanes();
        towerObject = runtime->CreateObject("Tower");
        towerObject->SetPosition(Vector3(0, 0, -1));
        tower = towerObject->AddComponent<TowerController>();
        tower->laneType = Lane::Lane_II;
        runtime->CreateObject("Turn", towerObject)->AddComponent<TowerTurnMarker>();
    }
    void TearDown() override
    {
        UnitFixture::TearDown();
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
        auto hit = *Row(EffectType::Immediate, PropertyType::HP, -1);
        auto shot = SkillDef("shot", SkillTargeting::Target, SkillTarget::Hostile, {hit});
        shot->cooldown = 1;
        shot->castRange = 50;
        WithSlot(definition, SkillSlot::Main, shot);
        definition->ai = Data::RecordRef<Data::AI>(std::move(ai));
        return definition;
    }
    // The tower unit placed on the tower object, as the battle places it; its shots are recorded.
    BattleUnit* PlaceTower(std::shared_ptr<const Data::Monster> definition)
    {
        BattleUnit* unit = ObjectPoolBattleUnit::Pool();
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        unit->GetObject()->SetParent(towerObject, false);
        unit->GetObject()->SetLocalPosition(Vector3(0, 0, 0));
        unit->Initialize(std::move(definition), Data::TeamMember::Player, 1, nullptr, nullptr, 0);
        helper = unit->GetComponent<BattleUnitAIHelper>();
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
        auto definition = UnitFixture::Monster();
        definition->properties.list[0].value = 10000;
        BattleUnit* unit = Spawn(definition);
        unit->GetObject()->SetPosition(Vector3(x, 0, z));
        unit->SetLane(lanes[static_cast<size_t>(lane)]->lane);
        lanes[static_cast<size_t>(lane)]->AddMonster(unit->Brain());
        return unit->Brain();
    }
    // The turning part's signed angle off straight ahead, in degrees.
    float TurnAngle() const
    {
        const Vector3 facing = helper->Turn()->LocalRotation() * Vector3(0, 0, 1);
        return Vector3::SignedAngle(Vector3(0, 0, 1), facing, Vector3::Up());
    }

    std::vector<LaneController*> lanes;
    Engine::Object* towerObject = nullptr;
    TowerController* tower = nullptr;
    BattleUnitAIHelper* helper = nullptr;
    std::vector<BattleMonster*> shots;
};

// Where a monster 40 and one 50 degrees to the tower's left stand on the left lane.
[[maybe_unused]] constexpr float Left = -5;
[[maybe_unused]] float ZAt(float degrees) { return -1 + 5 / std::tan(degrees * Engine::Math::Deg2Rad); }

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
        lanes[1]->RemoveMonster(later);
        lanes[1]->AddMonster(later);
        Monster(0, Left, 2);
        const float hp = first->HPActualFloat();
        Advance(1.5);
        EXPECT_TRUE(tower->hasTargetsOnLane);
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
        Advance(1.5);
        EXPECT_FALSE(tower->hasTargetsOnLane);
        EXPECT_EQ(helper->Target(), nullptr);
        EXPECT_EQ(shots.size(), 2u);
        BattleUnit::DisposeAll();
        EXPECT_EQ(helper->towerController(), nullptr);
        lanes[0]->ClearMonsters();
    }
}

// The sample battle scene with the content's tower units on its tower objects
// and the content's monsters, all read from the content folder.
struct SampleTowers : BattleTest::BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        Kelvo::ContentLoader::Install(std::make_shared<Kelvo::FolderContentLoader>(
            std::make_shared<Engine::FolderContentSource>(RavikTest::SourceDir() / "content")));
        records = std::make_unique<RavikTest::SampleRecordSet>();
        records->ReadFolder<Data::AI>("AI");
        records->ReadFolder<Data::Skill>("Skills");
        monsters = records->ReadFolder<Data::Monster>("Monsters");
        ASSERT_TRUE(Kelvo::Content::ObjectTreeData::RegisterScene(
            *runtime, "Maelon/Scenes/Battle", BattleTest::ContentText("Maelon/Scenes/Battle.scene"),
            "Maelon/Scenes/Battle.scene"));
        ASSERT_NE(runtime->LoadScene("Battle", Engine::LoadSceneMode::Additive), nullptr);
        runtime->Step(1.0 / 60);
        ASSERT_NE(LevelController::Current(), nullptr);
    }
    void TearDown() override
    {
        BattleUnit::DisposeAll();
        records.reset();
        Kelvo::ContentLoader::Install(nullptr);
        LevelController::SetCurrent(nullptr);
        PlayerController::SetInstance(nullptr);
        BattleFixture::TearDown();
    }
    std::shared_ptr<Data::Monster> ByTitle(const std::string& title) const
    {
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
    ASSERT_EQ(towers.size(), 4u);
    std::vector<BattleMonster*> targets;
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
        monster->GetObject()->SetPosition(lane->GetPositionForDistanceOnLane(lane->Depth() - 8));
        monster->SetLane(lane->lane);
        lane->AddMonster(monster->Brain());
        targets.push_back(monster->Brain());
    }
    std::vector<float> hp;
    for (BattleMonster* target : targets)
        hp.push_back(target->HPActualFloat());
    for (int frame = 0; frame < 120; ++frame)
        runtime->Step(1.0 / 60);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_GT(hits[i], 0) << titles[i];
        EXPECT_LT(targets[i]->HPActualFloat(), hp[i]) << titles[i];
    }
}

} // namespace
