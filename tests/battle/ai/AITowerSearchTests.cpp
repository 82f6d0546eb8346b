/*
 * Checks the searches and the turning arithmetic of towers one call at a time, with no tower AI
 * running. The lane search works on a lane's own list of monsters, while the cone search starts
 * from a tower unit and goes through the bodies, so a walker is both tied to its lane and entered
 * in its list. The aiming test needs no battle at all and passes rotations from call to call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/ai/AITowerSearch.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "config/battle/Skill.h"
#include "platform/engine/Object.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/LaneRig.h"

namespace
{

using namespace BattleCore;
using Engine::Quaternion;
using Engine::Vector3;

struct TowerSearch : BattleTest::BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        for (int i = 0; i < 2; ++i)
            lanes[i] = BattleTest::AddLane(*runtime, nullptr, Lane::None, Vector3(i * 5.0f, 0, 10), Vector3(4, 2, 20));
    }
    BattleMonster& Tower()
    {
        auto definition = Definition({{Data::PropertyType::HP, 10}});
        // The Main skill aims at hostile units, which is what lets the cone test expect a friend
        // close by to be passed over.
        auto shot = std::make_shared<Data::Skill>();
        shot->target = Data::SkillTarget::Hostile;
        definition->skillsActive.list.emplace_back(Data::SkillSlot::Main, shot);
        BattleMonster& tower = Embodied(definition, Data::TeamMember::Player);
        tower.transform()->SetPosition(Vector3(0, 0, -1));
        return tower;
    }
    BattleMonster& Walker(Vector3 at, int lane)
    {
        BattleMonster& unit = Embodied(Definition({{Data::PropertyType::HP, 10}}), Data::TeamMember::Monsters);
        unit.transform()->SetPosition(at);
        unit.transform()->AddComponent<BattleUnitAIHelper>()->SetLaneController(lanes[lane]);
        lanes[lane]->MonsterAdd(&unit);
        return unit;
    }
    LaneController* lanes[2] = {};
};

// A point at an angle and distance from the tower at (0, 0, -1), positive to the right: Off(40, 6)
// is about (3.86, 0, 3.60).
Vector3 Off(float degrees, float distance)
{
    const float r = degrees * 3.14159265f / 180;
    return Vector3(std::sin(r) * distance, 0, -1 + std::cos(r) * distance);
}

} // namespace

TEST_F(TowerSearch, LaneSearchTiesGoToTheMonsterThatEnteredFirst)
{
    BattleMonster& later = Walker(Vector3(0.5f, 0, 2), 0);
    BattleMonster& first = Walker(Vector3(-0.5f, 0, 2), 0);
    // Entered again in the reverse of their creation order, so the tie can only go by the lane's
    // list.
    lanes[0]->ClearMonsters();
    lanes[0]->MonsterAdd(&first);
    lanes[0]->MonsterAdd(&later);
    EXPECT_EQ(AITowerSearch::Lane(*lanes[0]), &first);
    BattleMonster& nearer = Walker(Vector3(0, 0, 1.5f), 0);
    EXPECT_EQ(AITowerSearch::Lane(*lanes[0]), &nearer);
    nearer.towerTargetable = 1; // untargetable by towers
    Walker(Vector3(0, 0, 25), 0); // not yet on the lane (before its far end)
    EXPECT_EQ(AITowerSearch::Lane(*lanes[0]), &first);
    EXPECT_EQ(AITowerSearch::Lane(*lanes[1]), nullptr);
}

TEST_F(TowerSearch, ConeSearchKeepsUnitsWithinTheTurnLimit)
{
    BattleMonster& tower = Tower();
    BattleMonster& at40 = Walker(Off(40, 6), 1);
    Walker(Off(-50, 3), 0); // nearer, but outside the cone
    EXPECT_EQ(AITowerSearch::Cone(tower, 45), &at40);
    BattleMonster& ahead = Walker(Off(0, 6), 0); // as near: the earlier in the body list wins
    EXPECT_EQ(AITowerSearch::Cone(tower, 45), &at40);
    ahead.transform()->SetPosition(Off(0, 4));
    EXPECT_EQ(AITowerSearch::Cone(tower, 45), &ahead);
    ahead.SetDead();
    // At distance 1 and straight ahead it would win on distance and angle alike.
    Embodied(Definition({{Data::PropertyType::HP, 10}}), Data::TeamMember::Player)
        .transform()
        ->SetPosition(Off(0, 1)); // a friend, on no lane
    EXPECT_EQ(AITowerSearch::Cone(tower, 45), &at40);
}

TEST(TowerAim, AimTurnAndSync)
{
    // Adding 1 to z moves the point's origin from the tower to zero. The height of 3 would make
    // the angle about 49 degrees if it counted, so a result within 45 shows that only the flat
    // direction does.
    EXPECT_TRUE(AITowerSearch::Aim(Vector3(), Off(40, 5) + Vector3(0, 3, 1), 45).has_value());
    EXPECT_FALSE(AITowerSearch::Aim(Vector3(), Off(-50, 5) + Vector3(0, 0, 1), 45).has_value());
    const auto aim = AITowerSearch::Aim(Vector3(), Vector3(-1, 0, 1), 45); // 45 to the left
    ASSERT_TRUE(aim.has_value());
    EXPECT_NEAR(Quaternion::Angle(*aim, Quaternion::Identity()), 45, 1e-3f);
    // A Skull at attack speed 0.5 turns 90 x 0.5 degrees a second: 30 steps of 1/30 s reach 45.
    Quaternion local = Quaternion::Identity();
    // Each step turns 1.5 degrees: 29 make 43.5, still short, and the thirtieth reaches 45.
    for (int i = 0; i < 29; ++i)
        local = AITowerSearch::Turn(local, aim, 90 * 0.5f / 30);
    EXPECT_FALSE(AITowerSearch::Synced(local, aim));
    local = AITowerSearch::Turn(local, aim, 90 * 0.5f / 30);
    EXPECT_TRUE(AITowerSearch::Synced(local, aim));
    // Stunned: attack speed 0, no turn. None turns back straight ahead.
    EXPECT_TRUE(AITowerSearch::Turn(local, aim, 0) == local);
    // One call may turn up to 90 degrees, but only 45 are left, so it must stop at straight ahead.
    EXPECT_TRUE(AITowerSearch::Synced(AITowerSearch::Turn(local, std::nullopt, 90), std::nullopt));
}
