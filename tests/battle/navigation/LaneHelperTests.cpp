/*
 * Checks the random choice of lanes from a flag mask, both among the lanes given and among those
 * left over. Many draws with a fixed seed show which lanes can come up, and a captured log shows
 * that a warning text appears when there is nothing to choose.
 */
#include <gtest/gtest.h>

#include <map>

#include "battle/navigation/LaneHelper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

using BattleCore::LaneHelper;

TEST(LaneHelper, RandomPicksOnlyLanesOfTheMaskAndAnEmptyMaskGivesNone)
{
    // The fixed seed makes the draws repeat, so the checks on the counts cannot fail by chance.
    Engine::Random::InitState(7);
    std::map<Lane, int> seen;
    for (int i = 0; i < 200; ++i)
        ++seen[LaneHelper::GetRandom(Lane::Lane_II | Lane::Lane_IV)];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[Lane::Lane_II], 0);
    EXPECT_GT(seen[Lane::Lane_IV], 0);
    EXPECT_EQ(LaneHelper::Count(Lane::Lane_I | Lane::Lane_III | Lane::Lane_IV), 3);

    Engine::LogCapture log;
    EXPECT_EQ(LaneHelper::GetRandom(Lane::None), Lane::None);
    EXPECT_TRUE(log.Contains(Engine::Format(LaneHelper::RandomZeroText, ToText(Lane::None))));
}

TEST(LaneHelper, ExcludingPicksAmongTheFreeLanesAndNoneOnlyWhenAllAreExcluded)
{
    Engine::Random::InitState(11);
    Engine::LogCapture log;
    const Lane three = Lane::Lane_I | Lane::Lane_II | Lane::Lane_IV;
    // With three lanes excluded one is left, so a single different result in a thousand draws
    // would be wrong.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(LaneHelper::GetRandomLaneExcluding(three), Lane::Lane_III);
    std::map<Lane, int> seen;
    for (int i = 0; i < 400; ++i)
        ++seen[LaneHelper::GetRandomLaneExcluding(Lane::Lane_I)];
    EXPECT_EQ(seen.size(), 3u);
    // Nothing is logged while a lane is still free; the text is kept for the case where all four
    // are excluded.
    EXPECT_TRUE(log.Entries().empty());

    const Lane all = three | Lane::Lane_III;
    EXPECT_EQ(LaneHelper::GetRandomLaneExcluding(all), Lane::None);
    EXPECT_TRUE(log.Contains(Engine::Format(LaneHelper::ExcludingNotFoundText, ToText(all))));
}
