// The battle set-up's spawn rule on small levels: times, counts, lanes and
// order as the schedule's header writes them down, and one seed one list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/setup/BattleSpawnSchedule.h"
#include "config/Monster.h"
#include "config/levels/Level.h"
#include "platform/Random.h"

namespace
{

using BattleCore::BattleSpawn;
using BattleCore::BattleSpawnSchedule;
using Set = Data::Level::MonsterSet;

std::shared_ptr<Data::Monster> MonsterNamed(const std::string& id)
{
    auto monster = std::make_shared<Data::Monster>();
    monster->id = id;
    return monster;
}

// Equal min and max fix the number of units, which leaves only lanes to the generator. Unit n,
// counted from zero, is due at the slot's time + start + n * step. A limiter of 0 is passed when a
// test has no say about repeated lanes.
Set MakeSet(const std::string& id, int32_t min, int32_t max, float start, float step, Lane lanes, int32_t limiter = 0)
{
    Set set;
    set.monster = Data::RecordRef<Data::Monster>(MonsterNamed(id));
    set.rangeMin = min;
    set.rangeMax = max;
    set.delayStart = start;
    set.delayStep = step;
    set.lanes = lanes;
    set.sequenceLimiter = limiter;
    return set;
}

Data::Level::WaveSlot Slot(int32_t time, std::string formula)
{
    Data::Level::WaveSlot slot;
    slot.time = time;
    slot.formula = std::move(formula);
    return slot;
}

struct BattleSpawnScheduleTest : ::testing::Test
{
    // A fixed seed makes the lane draws repeat from run to run; TearDown drops the seeded source
    // so that it does not carry over into other tests.
    void SetUp() override { Engine::Random::InitState(21); }
    void TearDown() override { Engine::Random::ResetSource(); }
};

TEST_F(BattleSpawnScheduleTest, UnitsComeAtTheirSetsTimesOnTheirLanesInTimeOrder)
{
    Data::Level level;
    Data::Level::WaveTemplate first;
    // Three orcs from the slot at 0 come at 2, 2 + 1.5 = 3.5 and 2 + 3 = 5, while both wolves,
    // with no delay and no step, come at 0.
    first.monsters = {MakeSet("orc", 3, 3, 2, 1.5f, Lane::Lane_I | Lane::Lane_II, 1),
                      MakeSet("wolf", 2, 2, 0, 0, Lane::Lane_IV)};
    // A set marked as not used must add nothing; otherwise five ghosts would stand at time 4,
    // before the imp.
    Set unused = MakeSet("ghost", 5, 5, 0, 0, Lane::Lane_I);
    unused.used = false;
    Data::Level::WaveTemplate second;
    second.monsters = {unused, MakeSet("imp", 1, 1, 0.5f, 0, Lane::Lane_III)};
    level.waveTemplates = {first, second};
    // The third slot allows no template of the level and spawns nothing.
    level.waveSlots = {Slot(0, "1"), Slot(4, "2"), Slot(9, "7")};

    const std::vector<BattleSpawn> spawns = BattleSpawnSchedule::Roll(level);
    struct Expected
    {
        double time;
        const char* id;
        int32_t wave;
    };
    // The imp is due at 4 + 0.5 = 4.5, between the second and third orc, so the list has to be
    // ordered across slots and not just within one.
    const std::vector<Expected> expected = {{0, "wolf", 0}, {0, "wolf", 0}, {2, "orc", 0},
                                            {3.5, "orc", 0}, {4.5, "imp", 1}, {5, "orc", 0}};
    // The size is asserted first because the loop and the fixed indices below would read past the
    // end of a shorter list.
    ASSERT_EQ(spawns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(spawns[i].time, expected[i].time) << i;
        EXPECT_EQ(spawns[i].monster->id, expected[i].id) << i;
        EXPECT_EQ(spawns[i].wave, expected[i].wave) << i;
    }
    EXPECT_EQ(spawns[0].lane, Lane::Lane_IV);
    EXPECT_EQ(spawns[4].lane, Lane::Lane_III);
    // With a limiter of 1 and two lanes, the orcs alternate.
    EXPECT_NE(spawns[2].lane, spawns[3].lane);
    EXPECT_NE(spawns[3].lane, spawns[5].lane);
    // Index 4 is the imp, so the orcs sit at 2, 3 and 5.
    for (size_t i : {2u, 3u, 5u})
        EXPECT_TRUE(spawns[i].lane == Lane::Lane_I || spawns[i].lane == Lane::Lane_II) << i;
}

TEST_F(BattleSpawnScheduleTest, OneSeedRollsOneList)
{
    Data::Level level;
    Data::Level::WaveTemplate a, b;
    a.monsters = {MakeSet("orc", 1, 6, 0, 1, Lane::Lane_I | Lane::Lane_II | Lane::Lane_III | Lane::Lane_IV, 2)};
    b.monsters = {MakeSet("wolf", 2, 9, 1, 0.5f, Lane::Lane_II | Lane::Lane_IV)};
    level.waveTemplates = {a, b};
    level.waveSlots = {Slot(0, "1-2"), Slot(10, "1,2"), Slot(20, "2")};
    // Seeding inside the lambda gives each call the same generator state; without it the second
    // roll would go on from where the first one stopped. Ids are copied as strings, so equality
    // compares values and not monster pointers.
    auto roll = [&](uint64_t seed)
    {
        Engine::Random::InitState(seed);
        std::vector<std::tuple<double, std::string, Lane>> list;
        for (const BattleSpawn& spawn : BattleSpawnSchedule::Roll(level))
            list.emplace_back(spawn.time, spawn.monster->id, spawn.lane);
        return list;
    };
    const auto first = roll(4);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(roll(4), first);
    // A set with a limiter of 2 over four lanes never repeats one of its last two lanes.
    std::vector<Lane> orcs;
    // Slots from time 10 on are left out, which keeps the lane check to the orcs of the first
    // slot.
    for (const auto& [time, id, lane] : first)
        if (id == "orc" && time < 10) orcs.push_back(lane);
    for (size_t i = 1; i < orcs.size(); ++i)
    {
        EXPECT_NE(orcs[i], orcs[i - 1]);
        if (i >= 2)
        {
            EXPECT_NE(orcs[i], orcs[i - 2]);
        }
    }
}

} // namespace
