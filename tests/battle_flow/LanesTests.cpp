// The lanes of the sample battle scene: their boxes and the lookup by point,
// the monsters they hold with their first-in and last-out events read by the
// towers, the errors of a second add and of a removal from an empty lane, and
// the walk and win volumes that take monsters in and out and kill the ones
// reaching a tower (no hit), meeting only monsters.

#include <gtest/gtest.h>

#include <vector>

#include "battle/flow/level/LevelPlayController.h"
#include "battle/model/BattleMonster.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/WaveFixture.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/audio/AudioSource.h"

namespace
{

using namespace BattleCore;

struct Lanes : FlowTest::WaveFixture
{
    // A monster of the battle standing away from every lane's volumes.
    BattleUnit* Aside(const char* name)
    {
        BattleUnit* unit = ObjectPoolBattleUnit::Pool();
        unit->GetObject()->SetName(name);
        unit->GetObject()->SetPosition(Engine::Vector3(100, 0, 100));
        unit->Initialize(Monster(FlowTest::GoblinId), Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
        return unit;
    }
};

TEST_F(Lanes, BoundsFollowTheLaneObjectAndTheLookupByPointTakesTheFirstLaneInListOrder)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    LevelController* map = LevelController::Current();
    LaneController* first = map->lanes[0];
    LaneController* second = map->lanes[1];
    EXPECT_EQ(first->Bounds().center, first->GetObject()->Position());
    EXPECT_EQ(map->FindLaneByPoint(second->GetObject()->Position()), second);
    EXPECT_EQ(map->FindLaneByPoint(Engine::Vector3(0, 0, 500)), nullptr);

    // The second lane moved onto the first: both hold the point, the first is found.
    second->GetObject()->SetPosition(first->GetObject()->Position());
    EXPECT_EQ(second->Bounds().center, first->GetObject()->Position());
    EXPECT_EQ(map->FindLaneByPoint(first->GetObject()->Position()), first);
}

TEST_F(Lanes, TheFirstInAndTheLastOutRaiseTheLanesEventsAndTheTowerFollows)
{
    ASSERT_NE(Enter("C01D01L01"), nullptr);
    SilenceTowers();
    LaneController* lane = LaneOf(Lane::Lane_III);
    TowerController* tower = Battle()->TowerOf(*lane);
    ASSERT_EQ(lane->tower.Get(), tower) << "the setup gives each lane its tower";
    int on = 0, off = 0;
    lane->onMonstersOnLane.Add([&] { ++on; });
    lane->onMonstersOffLane.Add([&] { ++off; });
    BattleUnit* a = Aside("a");
    BattleUnit* b = Aside("b");

    lane->OnMonsterWalkIn(a);
    lane->OnMonsterWalkIn(b);
    EXPECT_EQ(a->GetLaneController(), lane) << "the lane assigns itself";
    lane->OnMonsterWalkOut(a);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 0);
    EXPECT_TRUE(tower->hasTargetsOnLane());
    lane->OnMonsterWalkOut(b);
    EXPECT_EQ(off, 1);
    EXPECT_FALSE(tower->hasTargetsOnLane());

    log.Clear();
    lane->OnMonsterWalkIn(a);
    lane->OnMonsterWalkIn(a);
    lane->OnMonsterWalkOut(a);
    lane->OnMonsterWalkOut(a);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{Engine::Format(LaneController::AlreadyOnLaneText, "a", Lane::Lane_III),
                                        Engine::Format(LaneController::RemoveFromEmptyText, "a")}));

    // The refused second walk-in left one subscription: the death removes it once, silently.
    lane->OnMonsterWalkIn(b);
    lane->OnMonsterWalkIn(b);
    log.Clear();
    b->Brain()->Kill();
    EXPECT_EQ(lane->MonstersCount(), 0);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    // A unit sent back to its pool alive leaves its lane too.
    lane->OnMonsterWalkIn(a);
    a->Dispose();
    EXPECT_EQ(lane->MonstersCount(), 0);
}

TEST_F(Lanes, TheVolumesTakeMonstersInAndOutAndKillThoseReachingTheTowerWithoutAHit)
{
    // The level's only wave comes long after the test: its unit is alone on the lanes.
    ASSERT_NE(Play(Level({600}, {{Set(FlowTest::GoblinId, 1, 0, 1, Lane::Lane_IV)}})), nullptr);
    SilenceTowers();
    LaneController* first = LaneOf(Lane::Lane_I);
    LaneController* second = LaneOf(Lane::Lane_II);
    BattleUnit* unit = Waves()->Spawn(Monster(FlowTest::GoblinId), *first);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetLaneFlag(), Lane::None) << "the unit's setup clears the lane; the volume gives it back";
    Frame(3);
    ASSERT_EQ(first->MonstersCount(), 1);
    EXPECT_EQ(first->GetMonster(0), unit->Brain());
    EXPECT_EQ(unit->GetLaneController(), first);
    for (LaneController* lane : Battle()->levelController->lanes)
        for (int32_t i = 0; i < lane->MonstersCount(); ++i)
            EXPECT_EQ(lane->GetMonster(i)->Team(), Data::TeamMember::Monsters) << "only monsters meet the volumes";

    // Over to the next lane: in there, out of here.
    unit->GetObject()->SetPosition(second->GetObject()->Position());
    Frame(3);
    EXPECT_EQ(first->MonstersCount(), 0);
    ASSERT_EQ(second->MonstersCount(), 1);
    EXPECT_EQ(unit->GetLaneController(), second);

    // At the tower: its sounds stop, it dies without a hit, then the lane announces it.
    std::vector<BattleUnit*> reached;
    Engine::Subscription listen(LaneController::OnMonsterReachedTower,
                                LaneController::OnMonsterReachedTower.Add([&](BattleUnit* u) {
                                    EXPECT_FALSE(u->Brain()->IsAlive());
                                    reached.push_back(u);
                                }));
    auto* sound = unit->Skin()->GetObject()->AddComponent<Engine::AudioSource>();
    int32_t killedWithHit = 0;
    Engine::Subscription deaths(BattleMonster::OnDeathFinalAny,
                                BattleMonster::OnDeathFinalAny.Add(
                                    [&](HitInfo* hit, BattleMonster*) { killedWithHit += hit != nullptr; }));
    unit->GetObject()->SetPosition(second->PointEnd()->Position());
    Frame(3);
    EXPECT_EQ(reached, std::vector<BattleUnit*>{unit});
    EXPECT_FALSE(sound->Enabled());
    EXPECT_EQ(killedWithHit, 0);
    EXPECT_EQ(second->MonstersCount(), 0);
    EXPECT_EQ(Waves()->Reached(), 1);
    EXPECT_EQ(Waves()->Deaths(), 1) << "a death for the victory's quiet time";
    EXPECT_GT(Waves()->LastTimeMonsterKilled(), 0);
    for (LaneController* lane : Battle()->levelController->lanes)
        EXPECT_TRUE(Battle()->TowerOf(*lane)->Unit()->Brain()->IsAlive()) << "the towers stand in no volume of theirs";
}

} // namespace
