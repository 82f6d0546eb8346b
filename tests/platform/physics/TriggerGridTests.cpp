#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/physics/TriggerGrid.h"

using namespace Engine;

namespace
{

using Box = std::pair<Vector3, Vector3>;

bool Meet(const Box& a, const Box& b)
{
    // As the contact search's box test: apart only when a comparison says so
    // (a box with a NaN corner meets everything), whichever corner is lower.
    auto apart = [](float aLo, float aHi, float bLo, float bHi) {
        if (std::isnan(aLo) || std::isnan(aHi) || std::isnan(bLo) || std::isnan(bHi)) return false;
        return std::max(aLo, aHi) < std::min(bLo, bHi) || std::max(bLo, bHi) < std::min(aLo, aHi);
    };
    return !apart(a.first.x, a.second.x, b.first.x, b.second.x) && !apart(a.first.z, a.second.z, b.first.z, b.second.z);
}

} // namespace

TEST(TriggerGrid, GathersEveryTriggerWhoseBoxMeetsTheQueryWhateverItsShapeOrWhereverItMoved)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Slots of one grid, past one word: a row of small boxes along x, then odd ones.
    std::vector<Box> triggers;
    for (int i = 0; i < 66; ++i)
        triggers.push_back({Vector3(float(i), 0, 0), Vector3(float(i) + 0.5f, 0, 0.5f)});
    triggers.push_back({Vector3(30, 0, 2), Vector3(10, 0, 1)});     // inside out
    triggers.push_back({Vector3(5, 0, -inf), Vector3(6, 0, 3)});    // unbounded
    triggers.push_back({Vector3(nan, 0, 0), Vector3(1, 0, 1)});     // not a number
    triggers.push_back({Vector3(70, 0, 10), Vector3(70, 0, 10)});   // a point
    TriggerGrid grid;
    grid.Build(triggers.size(), [&](size_t slot) { return triggers[slot]; });
    ASSERT_EQ(grid.WordCount(), 2u);
    // Moved after the build, as triggers that fly: within the bands, beyond
    // them, from and to boxes that are not finite; the others stay.
    const std::pair<size_t, Box> moves[] = {
        {3, {Vector3(40, 0, 0), Vector3(40.5f, 0, 0.5f)}},
        {40, {Vector3(200, 0, 300), Vector3(201, 0, 301)}},
        {66, {Vector3(2, 0, 0), Vector3(2.2f, 0, 0.2f)}},
        {68, {Vector3(20.1f, 0, 1.5f), Vector3(20.2f, 0, 1.55f)}},
        {10, {Vector3(10, 0, -inf), Vector3(10.5f, 0, 0.5f)}},
    };
    for (const auto& [slot, to] : moves)
    {
        grid.Move(slot, triggers[slot], to);
        triggers[slot] = to;
    }
    grid.Refresh();

    const Box queries[] = {
        {Vector3(12.2f, 0, 0.1f), Vector3(12.4f, 0, 0.2f)}, // inside one box
        {Vector3(0.5f, 0, 0.5f), Vector3(0.5f, 0, 0.5f)},   // on a corner
        {Vector3(20, 0, 1.5f), Vector3(21, 0, 1.6f)},       // only the inside-out box
        {Vector3(-50, 0, -50), Vector3(-40, 0, -40)},       // beyond every box
        {Vector3(65.9f, 0, 0), Vector3(80, 0, 20)},         // the far end and the point
        {Vector3(0, 0, 0), Vector3(inf, 0, 1)},             // not finite itself
        {Vector3(3, 0, nan), Vector3(4, 0, 1)},
    };
    for (const Box& query : queries)
    {
        std::vector<uint64_t> found(grid.WordCount());
        grid.Gather(query.first, query.second, found.data());
        for (size_t slot = 0; slot < triggers.size(); ++slot)
        {
            const bool gathered = (found[slot / 64] >> (slot % 64) & 1u) != 0;
            EXPECT_TRUE(gathered || !Meet(triggers[slot], query))
                << "slot " << slot << " for query at " << query.first.x << "," << query.first.z;
        }
        // And not every slot: the grid does narrow the search, also for the
        // slots moved away.
        if (std::isfinite(query.first.x) && std::isfinite(query.first.z) && std::isfinite(query.second.x))
        {
            EXPECT_FALSE(found[0] >> 20 & 1u) << "query at " << query.first.x;
            EXPECT_FALSE(found[0] >> 3 & 1u) << "query at " << query.first.x;
        }
        // No bit past the last slot.
        EXPECT_EQ(found[1] >> (triggers.size() - 64), 0u);
    }
}
