// The wave director's stand-in in a battle entered through the level entry:
// monsters spawned at their lanes' far ends when the rolled list says, kept in
// their lanes' lists until they die, reach the tower or are disposed, summons
// joining their summoner's lane, and the level clock standing still while
// paused and never read beyond the level's length.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/setup/BattleSetup.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/FlowFixture.h"
#include "config/Configuration.h"
#include "config/Monster.h"
#include "platform/engine/Object.h"

namespace
{

using namespace BattleCore;

constexpr const char* FirstQuest = "C01D01L01";

struct StandInWaves : FlowTest::FlowFixture
{
    BattleSetup& Waves() { return *Battle()->Waves(); }
    std::vector<BattleUnit*> LiveMonsters() const
    {
        std::vector<BattleUnit*> live;
        for (BattleUnit* unit : BattleUnit::units)
            if (unit->Brain() && unit->Brain()->IsAlive() && unit->Brain()->Team() == Data::TeamMember::Monsters)
                live.push_back(unit);
        return live;
    }
    void SilenceTowers()
    {
        for (auto* lane : Battle()->levelController->lanes)
            Battle()->TowerOf(*lane)->forceSilent = true;
    }
    void RunUntilSpawned(int32_t count)
    {
        FrameUntil([&] { return Waves().Spawned() >= count || Waves().Waiting() == 0; }, 20000);
    }
    static bool OnLane(BattleUnit* unit)
    {
        LaneController* lane = unit->GetLaneController();
        for (int32_t i = 0; lane && i < lane->MonstersCount(); ++i)
            if (lane->GetMonster(i) == unit->Brain()) return true;
        return false;
    }
};

TEST_F(StandInWaves, MonstersComeAtTheirTimesAtTheirLanesFarEndsAndEnterTheirLanesListsLast)
{
    ASSERT_NE(Enter(FirstQuest), nullptr);
    BattleSetup& waves = Waves();
    const auto& schedule = waves.Schedule();
    ASSERT_GE(schedule.size(), 3u);
    EXPECT_GE(ObjectPoolBattleUnit::Instance()->StoredCount(), int32_t(schedule.size()))
        << "the unit pool holds every monster the battle will spawn";
    EXPECT_DOUBLE_EQ(waves.LevelLength(), schedule.back().time + Configuration()->general.levelTimeAddition);
    size_t checked = 0;
    while (checked < 3 && waves.Waiting() > 0)
    {
        Frame();
        std::map<Lane, std::vector<size_t>> fresh;
        for (; checked < size_t(waves.Spawned()); ++checked)
        {
            const auto& record = waves.Monsters()[checked];
            EXPECT_EQ(record.id, schedule[checked].monster->id);
            EXPECT_EQ(record.lane, schedule[checked].lane);
            EXPECT_GE(waves.Seconds() + 1e-9, schedule[checked].time);
            EXPECT_LT(waves.Seconds() - 1.0 / 30, schedule[checked].time) << "spawned late";
            fresh[record.lane].push_back(checked);
        }
        for (const auto& [flag, indexes] : fresh)
        {
            LaneController* lane = LevelController::GetLane(flag);
            ASSERT_NE(lane, nullptr);
            const int32_t first = lane->MonstersCount() - int32_t(indexes.size());
            ASSERT_GE(first, 0);
            for (size_t k = 0; k < indexes.size(); ++k)
            {
                BattleMonster* brain = lane->GetMonster(first + int32_t(k));
                EXPECT_EQ(brain->info()->id, waves.Monsters()[indexes[k]].id);
                EXPECT_NEAR(lane->GetDistanceOnLane(brain->transform()->Position()), 0, 0.05f);
            }
        }
    }
    EXPECT_GE(checked, 3u);

    // One placed by hand, 5 along its lane.
    BattleUnit* placed = waves.Spawn(schedule.front().monster, Lane::Lane_III, 5);
    ASSERT_NE(placed, nullptr);
    LaneController* third = LevelController::GetLane(Lane::Lane_III);
    EXPECT_FLOAT_EQ(third->GetDistanceOnLane(placed->GetObject()->Position()), 5);
    EXPECT_EQ(third->GetMonster(third->MonstersCount() - 1), placed->Brain());
    EXPECT_EQ(waves.Spawn(schedule.front().monster, Lane::None), nullptr);
}

TEST_F(StandInWaves, MonstersLeaveTheirLaneWhenTheyDieReachTheTowerOrAreDisposed)
{
    ASSERT_NE(Enter(FirstQuest), nullptr);
    SilenceTowers();
    RunUntilSpawned(3);
    std::vector<BattleUnit*> live = LiveMonsters();
    ASSERT_GE(live.size(), 3u);
    for (BattleUnit* unit : live)
        EXPECT_TRUE(OnLane(unit));

    BattleUnit* slain = live[0];
    BattleUnit* arriving = live[1];
    BattleUnit* disposed = live[2];
    slain->Brain()->Kill();
    EXPECT_FALSE(OnLane(slain));
    EXPECT_EQ(Waves().Killed(), 1);
    EXPECT_EQ(Waves().LastDeathFrame(), Waves().Frames());

    // At its lane's end a monster dies as having reached the tower.
    LaneController* lane = arriving->GetLaneController();
    arriving->GetObject()->SetPosition(lane->PointEnd()->Position());
    Frame();
    EXPECT_FALSE(arriving->Brain()->IsAlive());
    EXPECT_FALSE(OnLane(arriving));
    EXPECT_EQ(Waves().Reached(), 1);
    EXPECT_EQ(Waves().Killed(), 1);

    BattleMonster* disposedBrain = disposed->Brain();
    LaneController* disposedLane = disposed->GetLaneController();
    disposed->Dispose();
    for (int32_t i = 0; i < disposedLane->MonstersCount(); ++i)
        EXPECT_NE(disposedLane->GetMonster(i), disposedBrain);
    EXPECT_EQ(Waves().Killed(), 1);
    EXPECT_TRUE(disposed->InPool());

    // The dead dissolve for a while, then go back to the unit pool.
    std::vector<const BattleSetup::MonsterRecord*> dead;
    for (const auto& record : Waves().Monsters())
        if (record.deathFrame >= 0) dead.push_back(&record);
    ASSERT_EQ(dead.size(), 2u);
    FrameUntil([&] { return dead[0]->returnFrame >= 0 && dead[1]->returnFrame >= 0; });
    for (const auto* record : dead)
        EXPECT_GT(record->returnFrame, record->deathFrame + 60) << record->id << ": not dissolved first";
    for (BattleUnit* unit : {slain, arriving})
    {
        EXPECT_FALSE(unit->Initialized());
        EXPECT_TRUE(unit->InPool());
    }
}

TEST_F(StandInWaves, ASummonJoinsItsSummonersLane)
{
    ASSERT_NE(Enter(FirstQuest), nullptr);
    SilenceTowers();
    RunUntilSpawned(1);
    std::vector<BattleUnit*> live = LiveMonsters();
    ASSERT_FALSE(live.empty());
    BattleUnit* summoner = live.front();
    auto row = Row(Data::EffectType::Summon, Data::PropertyType::HP, 0);
    row->summonID = "5a0a62cb-d7e8-5454-af7d-2d0d2481fc47"; // the sample's whelp
    row->summonCount = 1;
    row->summonsMax = 1;
    auto effect = std::dynamic_pointer_cast<BattleEffectSummon>(Make(row, summoner->Brain()));
    ASSERT_NE(effect, nullptr);
    BattleUnit* whelp = effect->Summon(summoner->GetObject()->Position());
    ASSERT_NE(whelp, nullptr);

    const auto& record = Waves().Monsters().back();
    EXPECT_TRUE(record.summoned);
    EXPECT_EQ(record.lane, summoner->GetLaneFlag());
    LaneController* lane = summoner->GetLaneController();
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(whelp->GetLaneController(), lane);
    EXPECT_EQ(lane->GetMonster(lane->MonstersCount() - 1), whelp->Brain()) << "entered its lane last";
    whelp->Brain()->Kill();
    EXPECT_EQ(Waves().Killed(), 1);
    EXPECT_EQ(lane->GetMonster(lane->MonstersCount() - 1), summoner->Brain());
}

TEST_F(StandInWaves, TheLevelClockStandsWhilePausedAndIsNeverReadBeyondTheLength)
{
    BattleSetup waves;
    auto monster = std::make_shared<Data::Monster>();
    waves.SetSpawns({{0.5, monster, Lane::Lane_I, 0}, {1.0, monster, Lane::Lane_II, 0}}, 0.25f);
    EXPECT_DOUBLE_EQ(waves.LevelLength(), 1.25);
    Engine::Scene* scene = runtime->ActiveScene();
    waves.Play(*scene);
    waves.SetSpawns({}, 0);
    EXPECT_EQ(waves.Schedule().size(), 2u) << "the list is fixed once it plays";
    Frame(30);
    EXPECT_NEAR(waves.Seconds(), 0.5, 1e-9);
    EXPECT_EQ(waves.Frames(), 30);
    waves.Pause();
    Frame(30);
    EXPECT_EQ(waves.Frames(), 30);
    waves.Unpause();
    Frame(60);
    EXPECT_NEAR(waves.Seconds(), 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(waves.LevelTime(), 1.25);
    waves.Stop();
    Frame(10);
    EXPECT_EQ(waves.Frames(), 90) << "the reads stay after the stop";
}

} // namespace
