/*
 * Loads a small scene from JSON text and checks that its components find each other and that lane
 * distances, bounds and clamping come out exactly. Setup registers the component types, then the
 * scene, then loads it and steps once; the tests reach the lanes through the static level
 * controller. Teardown clears the statics, because they would outlive the fixture's runtime.
 */
#include <gtest/gtest.h>

#include "battle/BattleComponents.h"
#include "battle/lanes/BattleScene.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/engine/Runtime.h"

namespace
{

using BattleCore::LaneController;
using BattleCore::LevelController;
using BattleCore::PlayerController;
using BattleCore::TowerController;
using Engine::Vector3;

// Two lanes 20 deep whose areas are centred 10 in front of their end points,
// as the battle scenes lay them out (lane flags are stored as numbers); the
// level controller holds them.
constexpr const char* SceneText = R"({"name":"Lanes","objects":[
  {"name":"Level","components":[{"type":"LevelController"}],"children":[
    {"name":"Lane_I","position":{"x":-3,"y":0,"z":10},
     "components":[{"type":"LaneController","fields":{"lane":1,"size":{"x":2,"y":1,"z":20},"pointEnd":"End"}}],
     "children":[{"name":"End","position":{"x":0,"y":0,"z":-10}}]},
    {"name":"Lane_II","position":{"x":3,"y":0,"z":10},
     "components":[{"type":"LaneController","fields":{"lane":2,"size":{"x":2,"y":1,"z":20},"pointEnd":"End"}}],
     "children":[{"name":"End","position":{"x":0,"y":0,"z":-10}}]}]},
  {"name":"Tower_II","components":[{"type":"TowerController","fields":{"laneType":2,"forceSilent":true}}],
   "children":[{"name":"Turn","components":[{"type":"TowerTurnMarker"}]}]},
  {"name":"Player","components":[{"type":"PlayerController"}]}]})";

struct BattleSceneTest : ::testing::Test
{
    void SetUp() override
    {
        Kelvo::Content::RegisterEngineComponents();
        BattleCore::RegisterComponents();
        runtime.Start();
        // Registering ties the name to the text, and LoadScene then finds it by that name, so the
        // order matters.
        ASSERT_TRUE(Kelvo::Content::ObjectTreeData::RegisterScene(runtime, "Lanes", SceneText, "Lanes.scene"));
        ASSERT_NE(runtime.LoadScene("Lanes"), nullptr);
        runtime.Step(0.02);
    }
    void TearDown() override
    {
        LevelController::SetCurrent(nullptr);
        PlayerController::SetInstance(nullptr);
    }
    Engine::Runtime runtime;
};

TEST_F(BattleSceneTest, TheSceneInstallsItsControllersAndTheLaneGeometryIsExact)
{
    ASSERT_NE(LevelController::Current(), nullptr);
    ASSERT_NE(PlayerController::Instance(), nullptr);
    ASSERT_EQ(LevelController::Current()->lanes.size(), 2u);
    LaneController* lane = LevelController::GetLane(Lane::Lane_II);
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->GetObject()->Name(), "Lane_II");
    // Asking for a lane the scene does not have gives null, which callers must expect.
    EXPECT_EQ(LevelController::GetLane(Lane::Lane_IV), nullptr);

    // The end point is a child at local z -10 of a lane at z 10, which puts it at world z 0.
    EXPECT_EQ(lane->PointEnd()->Position(), Vector3(3, 0, 0));
    // Half the size on both sides of the centre (3, 0, 10): x 3 ± 1, y 0 ± 0.5, z 10 ± 10.
    EXPECT_EQ(lane->Bounds().Min(), Vector3(2, -0.5f, 0));
    EXPECT_EQ(lane->Bounds().Max(), Vector3(4, 0.5f, 20));
    // Clamped axis by axis: 10 to 4, 3 to 0.5, -4 to 0. A point already inside comes back
    // unchanged.
    EXPECT_EQ(lane->ConstraintPosition({10, 3, -4}), Vector3(4, 0.5f, 0));
    EXPECT_EQ(lane->ConstraintPosition({3.5f, 0, 7}), Vector3(3.5f, 0, 7));

    struct Case
    {
        float z, onLane, toTower;
    };
    // Before the lane's far end the distance on the lane goes negative (at most
    // one unit); past the tower it stays at the depth.
    for (Case c : {Case{20, 0, 20}, Case{25, -1, 20}, Case{15, 5, 15}, Case{0, 20, 0}, Case{-2, 20, 0}})
    {
        // At z 25 the raw distance is 20 - 25 = -5, held at -1; at z -2 it is 22, held at 20. The
        // distance to the tower is clamped to 0 to 20.
        EXPECT_FLOAT_EQ(lane->GetDistanceOnLane({3, 0, c.z}), c.onLane) << c.z;
        EXPECT_FLOAT_EQ(lane->GetDistanceToTower({3, 0, c.z}), c.toTower) << c.z;
    }
    EXPECT_EQ(lane->GetPositionForDistanceOnLane(5), Vector3(3, 0, 15));

    auto* tower = runtime.FindObject("Tower_II")->GetComponent<TowerController>();
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(tower->forceSilent);
    // The tower stores lane flag 2 and resolves it to the lane object through the level
    // controller.
    EXPECT_EQ(tower->GetLane(), lane);
}

TEST_F(BattleSceneTest, TheStaticsEndWithTheScene)
{
    // Makes sure the statics were set, so the nulls below come from the destruction.
    ASSERT_NE(LevelController::GetLane(Lane::Lane_I), nullptr);
    runtime.Destroy(runtime.FindObject("Level"));
    runtime.Destroy(runtime.FindObject("Player"));
    // The statics are read after a step, once the destruction has gone through; the test does not
    // clear them itself, so the controllers must.
    runtime.Step(0.02);
    EXPECT_EQ(LevelController::Current(), nullptr);
    EXPECT_EQ(LevelController::GetLane(Lane::Lane_I), nullptr);
    EXPECT_EQ(PlayerController::Instance(), nullptr);
}

} // namespace
