#pragma once
// When and where the battle set-up spawns a level's monsters: the whole list
// is rolled once, when the battle starts, so the seed alone decides it.
//
// The rule, slot by slot in the level's order:
// 1. The slot plays one template its formula allows, drawn uniformly
//    (Level::ExecuteFormulaAndGetRandomIndex); a slot whose formula yields no
//    template of the level spawns nothing.
// 2. Each used monster set of that template with a monster, a lane mask and a
//    forward count range spawns a count drawn from rangeMin..rangeMax (both
//    included), set after set.
// 3. Unit k of a set (from 0) comes at slot time + delayStart + k x delayStep
//    seconds of battle time.
// 4. Its lane is drawn uniformly from the set's lanes, leaving out the lanes
//    of the set's last `sequenceLimiter` units while any other lane remains.
// The list is then ordered by time; units due at the same time keep the order
// in which they were rolled.

#include <cstdint>
#include <memory>
#include <vector>

#include "config/enums/Lane.h"

namespace Data
{
class Level;
class Monster;
} // namespace Data

namespace BattleCore
{

struct BattleSpawn
{
    // Seconds of battle time after the battle's start.
    double time = 0;
    std::shared_ptr<const Data::Monster> monster;
    Lane lane = Lane::None;
    // The wave slot it belongs to (0-based).
    int32_t wave = 0;
};

class BattleSpawnSchedule
{
  public:
    // Draws from the engine's seeded random.
    static std::vector<BattleSpawn> Roll(const Data::Level& level);
};

} // namespace BattleCore
