// The wave director's spawning routines: when the monsters of a set come (in
// battle time after their slot), where and how (the lane's start point with
// its spread, level 0, team Monsters, facing -z), which lanes the ring lets
// them take, a set without lanes, and the level's modifiers on every spawned
// and summoned monster of team Monsters.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleUtils.h"
#include "battle/navigation/LaneHelper.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/Configuration.h"
#include "config/battle/Effect.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace
{

using namespace BattleCore;
using Limiter = Ravik::Battle::LevelWaveController::LaneLimiter;

// Adds nothing to the wave fixture, which records each spawn with its unit and time in spawns.
struct MonsterSpawning : FlowTest::WaveFixture
{
};

TEST_F(MonsterSpawning, ASetComesOneByOneInBattleTimeAtItsLanesStartAsLevelZeroMonstersFacingTheTowers)
{
    double fired = -1;
    // Five goblins on the second lane: the first 2 s after the slot, the others 1.5 s apart.
    auto* waves = Play(Level({3}, {{Set(FlowTest::GoblinId, 5, 2, 1.5f, Lane::Lane_II)}}));
    ASSERT_NE(waves, nullptr);
    SilenceTowers();
    waves->onWaveReached.Add([&](int32_t, int32_t) { fired = Engine::Time::TimeSinceStart(); });
    double ended = -1;
    ASSERT_TRUE(FrameUntil(
        [&] {
            // No routine runs before the slot fires either, so the end counts only once the slot's
            // time is known.
            if (fired >= 0 && ended < 0 && waves->RoutinesRunning() == 0) ended = Engine::Time::TimeSinceStart();
            return ended >= 0;
        },
        2000));
    const double frame = Engine::Time::DeltaTime();
    ASSERT_EQ(spawns.size(), 5u);
    LaneController* lane = LaneOf(Lane::Lane_II);
    const Engine::Vector3 start = lane->PointStart()->Position();
    for (size_t k = 0; k < spawns.size(); ++k)
    {
        // The due times are 2, 3.5, 5, 6.5 and 8 s after the slot. Each monster must come on the
        // first frame that reaches its time, so at most one frame late.
        const double due = 2 + 1.5 * double(k);
        EXPECT_GE(spawns[k].at - fired, due - 1e-6) << k;
        EXPECT_LT(spawns[k].at - fired, due + frame + 1e-6) << k;
        BattleUnit* unit = spawns[k].unit;
        EXPECT_EQ(unit->Brain()->Level(), 0);
        EXPECT_EQ(unit->Brain()->Team(), Data::TeamMember::Monsters);
        EXPECT_EQ(unit->Brain()->info()->id, FlowTest::GoblinId);
    }
    // 2 + 5 × 1.5 = 9.5: the routine also waits its step after the last monster, although nothing
    // follows.
    EXPECT_GE(ended - fired, 9.5 - 1e-6);
    EXPECT_LT(ended - fired, 9.5 + frame + 1e-6);
    EXPECT_EQ(waves->Spawned(), 5);

    // Where a fresh one stands: the start point moved along x, facing -z.
    BattleUnit* fresh = waves->Spawn(Monster(FlowTest::GoblinId), *lane);
    const Engine::Vector3 at = fresh->GetObject()->Position();
    // Only x is spread, and by no more than the director's own extent. The margin is for float
    // rounding.
    EXPECT_LE(std::fabs(at.x - start.x), waves->startPointExtendX + 1e-5f);
    EXPECT_FLOAT_EQ(at.y, start.y);
    EXPECT_FLOAT_EQ(at.z, start.z);
    const Engine::Vector3 facing = fresh->GetObject()->Rotation() * Engine::Vector3(0, 0, 1);
    EXPECT_NEAR(facing.z, -1, 1e-4f);
}

TEST_F(MonsterSpawning, ASpawnedMonsterHasItsLaneBackFromItsFirstPhysicsStepOn)
{
    ASSERT_NE(Enter("C01D02L03"), nullptr);
    std::set<BattleUnit*> seen;
    int checked = 0;
    // Ends after twenty checks, or gives up after 3000 frames and lets the final count fail.
    for (int frame = 0; frame < 3000 && checked < 20; ++frame)
    {
        Frame();
        for (BattleUnit* unit : BattleUnit::units)
        {
            BattleMonster* brain = unit->Brain();
            if (!brain || !brain->IsAlive() || brain->Team() != Data::TeamMember::Monsters) continue;
            // Seen a frame ago: a physics step has run since it came.
            if (seen.count(unit))
            {
                EXPECT_NE(unit->GetLaneController(), nullptr) << unit->GetObject()->Name();
                // Only monsters that do have a lane are counted, so the total at the end cannot be
                // reached by failures.
                checked += unit->GetLaneController() != nullptr;
            }
            // Entered after the check, so a monster is not examined on the frame it is first seen.
            seen.insert(unit);
        }
    }
    EXPECT_GE(checked, 20);
}

TEST_F(MonsterSpawning, TheLaneRingKeepsASetOffItsLastLanes)
{
    // A fixed seed makes the random picks the same on every run.
    Engine::Random::InitState(3);
    struct Case
    {
        int32_t limit;
        Lane selection;
        int32_t window; // every run of this many picks holds distinct lanes
    };
    const Lane two = Lane::Lane_I | Lane::Lane_III;
    const Lane four = Lane::Lane_I | Lane::Lane_II | Lane::Lane_III | Lane::Lane_IV;
    // The window is one more than the limit, because a pick must differ from as many picks before
    // it as the limit says. With limit 1 on two lanes they simply alternate; with limit 3 on four,
    // any four picks in a row cover all lanes.
    for (const Case& c : {Case{1, two, 2}, Case{3, four, 4}, Case{2, four, 3}})
    {
        Limiter limiter;
        std::vector<Lane> picks;
        for (int i = 0; i < 40; ++i)
            picks.push_back(limiter.GetNext(c.limit, c.selection));
        // The window slides by one pick, so 40 picks with a window of 4 give 37 overlapping runs
        // and a repeat cannot hide between blocks.
        for (size_t i = 0; i + size_t(c.window) <= picks.size(); ++i)
        {
            std::set<Lane> distinct(picks.begin() + long(i), picks.begin() + long(i) + c.window);
            EXPECT_EQ(distinct.size(), size_t(c.window)) << "limit " << c.limit << " at pick " << i;
            // This also catches a pick of None, which shares no bit with the selection.
            for (Lane lane : distinct)
                EXPECT_NE(lane & c.selection, Lane::None);
        }
    }
    // 0 picks freely, repeats included, and leaves the ring alone.
    Limiter free;
    std::map<Lane, int> seen;
    bool repeated = false;
    Lane last = Lane::None;
    for (int i = 0; i < 200; ++i)
    {
        const Lane pick = free.GetNext(0, four);
        // Starts from None, which is not a lane, so the first pick does not count as a repeat.
        repeated |= pick == last;
        last = pick;
        ++seen[pick];
    }
    EXPECT_TRUE(repeated);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(free.index, 0);
    // A ring that leaves nothing of the selection gives None, as LaneHelper reports it.
    Limiter narrow;
    // The only lane of the selection enters the ring here, so with a limit of 1 the next call has
    // nothing left to choose from.
    EXPECT_EQ(narrow.GetNext(1, Lane::Lane_II), Lane::Lane_II);
    log.Clear();
    EXPECT_EQ(narrow.GetNext(1, Lane::Lane_II), Lane::None);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{Engine::Format(LaneHelper::RandomZeroText, Lane::None)});
}

TEST_F(MonsterSpawning, ASetWithoutLanesLogsOncePerMonsterWithoutWaiting)
{
    auto* waves = Play(Level({1}, {{Set(FlowTest::GoblinId, 3, 0.5f, 5, Lane::None)}}));
    ASSERT_NE(waves, nullptr);
    log.Clear();
    // The step delay is 5 s, so by 1.6 three errors can only have come without waiting between the
    // monsters.
    RunTo(1.6);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>(3, Ravik::Battle::LevelWaveController::NoLaneText));
    EXPECT_EQ(waves->RoutinesRunning(), 0) << "no step delay waited";
    EXPECT_TRUE(spawns.empty());
}

// Hell's first level: a Stats difficulty effect and the Hell amplifiers.
TEST_F(MonsterSpawning, EverySpawnedAndSummonedMonsterGetsTheLevelsModifiersEachItsOwnCopy)
{
    auto* battle = Enter("C01D03L01");
    ASSERT_NE(battle, nullptr);
    SilenceTowers();
    auto* waves = battle->Waves();
    ASSERT_TRUE(waves->applyLevelDifficultyModifiers) << "always in a quest battle";
    const Data::PropertyList* amplifiers = waves->Amplifiers();
    ASSERT_NE(amplifiers, nullptr);
    ASSERT_FALSE(amplifiers->list.empty());
    const auto& level = *waves->Level();
    size_t difficultyRows = 0;
    for (const auto& difficulty : level.difficulties)
        for (const auto& row : difficulty.effects)
            difficultyRows += row.used;
    // With no row in use, comparing the counts below would pass without showing anything.
    ASSERT_GT(difficultyRows, 0u);

    FrameUntil([&] { return spawns.size() >= 2; }, 6000);
    // The wait above may time out without a word, so the number of spawns is asserted before the
    // first two are used.
    ASSERT_GE(spawns.size(), 2u);
    BattleMonster* first = spawns[0].unit->Brain();
    BattleMonster* second = spawns[1].unit->Brain();
    // Counts how many of the level's used difficulty rows the monster carries. Each row counts
    // once at most, since the search stops at its first match.
    auto carries = [&](BattleMonster* monster) {
        size_t found = 0;
        for (const auto& difficulty : level.difficulties)
            for (const auto& row : difficulty.effects)
                for (int32_t i = 0; row.used && i < monster->EffectsPassiveCount() + monster->EffectsLinkedCount();
                     ++i)
                {
                    // One index runs through both lists, the passive effects first: with three of
                    // them, index 3 reads the first linked effect.
                    const auto& slot = i < monster->EffectsPassiveCount()
                                           ? monster->GetEffectPassiveAt(i)
                                           : monster->GetEffectLinkedAt(i - monster->EffectsPassiveCount());
                    // Compared by row id and not by address, as every monster holds copies of its
                    // own.
                    if (slot.effect->IDRow() == row.ID())
                    {
                        ++found;
                        break;
                    }
                }
        return found;
    };
    for (BattleMonster* monster : {first, second})
    {
        EXPECT_EQ(carries(monster), difficultyRows);
        for (const auto& item : amplifiers->list)
            EXPECT_FLOAT_EQ(monster->propertiesBalance()[item.type].value, item.value);
    }
    const auto type = amplifiers->list.front().type;
    // A value no amplifier would be expected to give, so finding it on the second monster would
    // mean that both share one list.
    first->SetBalanceProperty(type, 12345);
    EXPECT_NE(second->propertiesBalance()[type].value, 12345) << "a change through one reaches no other";

    // Summons: one of team Monsters gets the same, one of another team nothing.
    auto summonOf = [&](Data::TeamMember team) -> BattleMonster* {
        BattleUnit* unit = ObjectPoolBattleUnit::Pool();
        unit->GetObject()->SetPosition(Engine::Vector3(100, 0, 100));
        unit->Initialize(Monster(FlowTest::WolfId), team, 0, nullptr, nullptr, 0);
        BattleEffectSummon::OnSummonAny.Raise(nullptr, unit->Brain());
        return unit->Brain();
    };
    EXPECT_EQ(carries(summonOf(Data::TeamMember::Monsters)), difficultyRows);
    EXPECT_EQ(carries(summonOf(Data::TeamMember::Player)), 0u);
    // A disabled director hears neither summons nor deaths.
    battle->LevelPause();
    // Read after the pause, so a death counted earlier cannot blur the comparison with the kill
    // below.
    const int32_t deaths = waves->Deaths();
    EXPECT_EQ(carries(summonOf(Data::TeamMember::Monsters)), 0u);
    second->Kill();
    EXPECT_EQ(waves->Deaths(), deaths);
}

} // namespace
