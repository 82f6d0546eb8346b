/*
 * Turns a level's wave slots into a flat, time-ordered list of monster spawns. Roll goes through
 * slots, then the sets of the chosen template, then the units of each set, and asks PickLane for a
 * lane per unit. Both draw from the same random source, so the order of draws is part of the
 * result: an added, dropped or moved draw changes what a given seed produces.
 */
#include "battle/setup/BattleSpawnSchedule.h"

#include <algorithm>
#include <deque>

#include "config/Monster.h"
#include "config/levels/Level.h"
#include "platform/Random.h"

namespace BattleCore
{

namespace
{
constexpr Lane LaneFlags[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};

// A lane of the mask, uniformly, outside the recent ones while any remains.
Lane PickLane(Lane mask, const std::deque<Lane>& recent)
{
    std::vector<Lane> fresh, all;
    for (Lane flag : LaneFlags)
    {
        if ((mask & flag) == Lane::None) continue;
        all.push_back(flag);
        if (std::find(recent.begin(), recent.end(), flag) == recent.end()) fresh.push_back(flag);
    }
    const std::vector<Lane>& from = fresh.empty() ? all : fresh;
    if (from.empty()) return Lane::None;
    // Range leaves out its upper bound, so size() never comes up as an index.
    return from[size_t(Engine::Random::Range(0, int32_t(from.size())))];
}
} // namespace

std::vector<BattleSpawn> BattleSpawnSchedule::Roll(const Data::Level& level)
{
    std::vector<BattleSpawn> spawns;
    const auto templates = int32_t(level.waveTemplates.size());
    for (size_t w = 0; w < level.waveSlots.size(); ++w)
    {
        const Data::Level::WaveSlot& slot = level.waveSlots[w];
        const int32_t index = Data::Level::ExecuteFormulaAndGetRandomIndex(slot.formula);
        if (index < 0 || index >= templates) continue;
        for (const Data::Level::MonsterSet& set : level.waveTemplates[size_t(index)].monsters)
        {
            const auto& monster = set.monster.Get();
            if (!set.used || !monster || set.lanes == Lane::None || set.rangeMax < set.rangeMin) continue;
            const int32_t count = Engine::Random::Range(set.rangeMin, set.rangeMax + 1);
            // Starts empty for each set, so one set's lanes don't restrict the next.
            std::deque<Lane> recent;
            for (int32_t k = 0; k < count; ++k)
            {
                const Lane lane = PickLane(set.lanes, recent);
                if (lane == Lane::None) break;
                if (set.sequenceLimiter > 0)
                {
                    recent.push_back(lane);
                    while (int32_t(recent.size()) > set.sequenceLimiter) recent.pop_front();
                }
                // Slot time 10, delayStart 2 and delayStep 0.5 put unit k = 3 at 13.5 seconds.
                spawns.push_back({double(slot.time) + set.delayStart + double(k) * set.delayStep, monster, lane,
                                  int32_t(w)});
            }
        }
    }
    std::stable_sort(spawns.begin(), spawns.end(),
                     [](const BattleSpawn& a, const BattleSpawn& b) { return a.time < b.time; });
    return spawns;
}

} // namespace BattleCore
