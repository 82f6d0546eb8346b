/*
 * Calls the target and landing-point searches of monster skills directly, without running any AI.
 * The fixture lays two lanes side by side, and units are placed on them by distance along the lane
 * and tied to it through their helper. Where a search may answer differently from call to call, it
 * is called many times and held to bounds or to the set of answers seen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "battle/ai/AIMonsterSearch.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "config/battle/Skill.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/LaneRig.h"

namespace
{

using namespace BattleCore;
using Engine::Vector3;

struct MonsterSearch : BattleTest::BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        const Lane flags[] = {Lane::Lane_I, Lane::Lane_II};
        for (int i = 0; i < 2; ++i)
            lanes[i] = BattleTest::AddLane(*runtime, nullptr, flags[i], Vector3(i * 5.0f, 0, 10), Vector3(4, 2, 20));
        skill.target = Data::SkillTarget::Friendly_Self;
    }
    // The lane itself turns the distance into a position, so a test can speak of "0.3 ahead"
    // without knowing which way the lane runs.
    BattleMonster& Walker(float distanceOnLane, int lane = 0, float hp = 1)
    {
        BattleMonster& unit = Embodied(Definition({{Data::PropertyType::HP, 10}}), Data::TeamMember::Monsters);
        unit.transform()->SetPosition(lanes[lane]->GetPositionForDistanceOnLane(distanceOnLane));
        unit.transform()->AddComponent<BattleUnitAIHelper>()->SetLaneController(lanes[lane]);
        unit.SetHPFraction(hp);
        return unit;
    }
    LaneController* lanes[2] = {};
    Data::Skill skill;
};

} // namespace

TEST_F(MonsterSearch, DryadHealsTheWeakestAtOrBelowItsFractionTheLaterOnATie)
{
    BattleMonster& dryad = Walker(3, 0, 1);
    Walker(4, 0, 0.4f);
    Walker(5, 1, 0.2f);
    BattleMonster& third = Walker(6, 1, 0.2f);
    // The fractions are 1, 0.4, 0.2 and 0.2, so 0.4 loses to the pair at 0.2. The healer's lane
    // does not matter: the chosen unit stands on the other one.
    EXPECT_EQ(AIMonsterSearch::HealTarget(skill, dryad, 0.5f), &third);
    for (BattleMonster* body : BattleMonster::bodies)
        body->SetHPFraction(0.6f);
    EXPECT_EQ(AIMonsterSearch::HealTarget(skill, dryad, 0.5f), nullptr);
}

TEST_F(MonsterSearch, MammothPushesOnlyAUnitJustAheadOnItsLane)
{
    skill.target = Data::SkillTarget::Friendly;
    BattleMonster& mammoth = Walker(5);
    Walker(5.5f);    // 0.5 ahead: the upper bound is exclusive
    Walker(5.3f, 1); // another lane
    EXPECT_EQ(AIMonsterSearch::PushTarget(skill, mammoth, 0, 0.5f), nullptr);
    runtime->Step(0.02);
    // These stand 0.3 and 0.1 ahead, both inside the window from 0 to 0.5. The farther is created
    // first, so the expected answer shows that creation order decides and not distance.
    BattleMonster& near = Walker(5.3f);
    BattleMonster& nearer = Walker(5.1f);
    runtime->Step(0.02);
    EXPECT_EQ(AIMonsterSearch::PushTarget(skill, mammoth, 0, 0.5f), &near); // the first in the body list
    near.SetDead();
    EXPECT_EQ(AIMonsterSearch::PushTarget(skill, mammoth, 0, 0.5f), &nearer);
}

TEST_F(MonsterSearch, SpiderFourFromTheTowerNeverBlinksAndTheBlinkStaysOnItsLane)
{
    for (int i = 0; i < 50; ++i)
        EXPECT_LE(AIMonsterSearch::BlinkLength(4, 2, 3, 3), 1.0f); // never above jumpForwardMin 2
    for (int i = 0; i < 50; ++i)
    {
        const float length = AIMonsterSearch::BlinkLength(12, 2, 3, 3);
        EXPECT_GE(length, 2.0f);
        EXPECT_LE(length, 3.0f);
    }
    // Stepping 2.5 back from z 1 would end at -1.5 and is held at the lane's end, z 0. The x of 9
    // is held at the lane's edge, half its width of 4 from the centre.
    EXPECT_EQ(AIMonsterSearch::BlinkPoint(Vector3(9, 0, 1), 2.5f, *lanes[0]), Vector3(2, 0, 0));
}

TEST_F(MonsterSearch, DragonThrowsOntoAnotherLaneUntilFarEnoughAlong)
{
    std::set<Lane> early, late;
    // Many draws, so that each lane that can be chosen turns up in the set. At 2 along, short of
    // the limit of 3, the thrower's own lane must be missing; at 3.5 it may appear.
    for (int i = 0; i < 200; ++i)
    {
        early.insert(AIMonsterSearch::ThrowLane(Lane::Lane_I, 2, 3));
        late.insert(AIMonsterSearch::ThrowLane(Lane::Lane_I, 3.5f, 3));
    }
    EXPECT_FALSE(early.count(Lane::Lane_I));
    EXPECT_EQ(early.size(), 3u);
    EXPECT_TRUE(late.count(Lane::Lane_I));
    for (int i = 0; i < 20; ++i)
    {
        const Vector3 p = AIMonsterSearch::ThrowPoint(*lanes[1], 12, 1);
        EXPECT_FLOAT_EQ(p.x, 5);
        EXPECT_FLOAT_EQ(p.y, 0);
        EXPECT_GE(p.z, 13);
        EXPECT_LE(p.z, 20);
        // The jump goes back from z 12 by 0 to 3, and takes the x of the lane's centre but keeps
        // the jumper's height.
        const Vector3 j = AIMonsterSearch::JumpPoint(Vector3(0, 0.5f, 12), *lanes[1], 0, 3);
        EXPECT_FLOAT_EQ(j.x, 5);
        EXPECT_FLOAT_EQ(j.y, 0.5f);
        EXPECT_GE(j.z, 9);
        EXPECT_LE(j.z, 12);
    }
}
