// The battle set-up on a scene its caller loaded, without a configuration (as
// the benchmark plays it): tower entries onto the tower objects in order, a
// spawn list of the caller's, and monsters placed along a lane on request.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/clock/TimeManager.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/setup/BattleSetup.h"
#include "battle/support/UnitFixture.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace
{

using namespace BattleCore;

struct BattleSetupSceneTest : BattleTest::UnitFixture
{
    Engine::Scene* LoadBattleScene() { return BattleTest::LoadSampleBattleScene(*runtime); }
};

TEST_F(BattleSetupSceneTest, PlaysOnASceneOfItsCallersWithItsTowersAndSpawns)
{
    Engine::Scene* scene = LoadBattleScene();
    ASSERT_NE(scene, nullptr);
    auto tower = Monster();
    tower->id = "tower";
    auto orc = Monster();
    BattleSetup battle;
    BattleSetup::Options options;
    options.timeScale = 1.2f;
    options.seed = 4;
    ASSERT_EQ(battle.Start(*scene, {{"left", tower}, {"right", tower}},
                           {{0.5, orc, Lane::Lane_II, 0}, {1.0, orc, Lane::Lane_IV, 0}}, options),
              BattleSetup::StartResult::Started);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 1.2f);
    ASSERT_EQ(battle.Towers().size(), 2u);
    EXPECT_EQ(battle.TowerUnit(0)->GetObject()->Parent()->Name(), "Tower_I");
    EXPECT_EQ(battle.TowerUnit(1)->GetObject()->Parent()->Name(), "Tower_II");
    EXPECT_FLOAT_EQ(battle.Towers()[1].hp, 100);

    // One placed by hand, 5 along its lane, before the list's first is due.
    BattleUnit* placed = battle.Spawn(orc, Lane::Lane_III, 5);
    ASSERT_NE(placed, nullptr);
    LaneController* third = LevelController::GetLane(Lane::Lane_III);
    EXPECT_FLOAT_EQ(third->GetDistanceOnLane(placed->GetObject()->Position()), 5);
    EXPECT_EQ(third->GetMonster(0), placed->Brain());
    EXPECT_EQ(battle.Spawn(orc, Lane::None), nullptr);

    while (battle.Seconds() < 1.0 - 1e-9)
        Step();
    EXPECT_EQ(battle.Spawned(), 3);
    EXPECT_EQ(battle.Waiting(), 0);
    EXPECT_EQ(LevelController::GetLane(Lane::Lane_II)->MonstersCount(), 1);
    EXPECT_EQ(LevelController::GetLane(Lane::Lane_IV)->MonstersCount(), 1);
    EXPECT_EQ(battle.Frames(), 50) << "1 s at time scale 1.2 and 1/60 s frames";

    battle.Stop();
    EXPECT_EQ(LevelController::Current(), nullptr);
    EXPECT_EQ(BattleUnit::units.size(), 0u);
    EXPECT_EQ(battle.Spawn(orc, Lane::Lane_I), nullptr) << "no battle, no spawn";
    EXPECT_EQ(battle.Spawned(), 3) << "the reads stay after the stop";
}

} // namespace
