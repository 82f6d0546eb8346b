/*
 * Checks bit-mask helpers that count set bits, find their positions and draw one at random.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/skin/MaskHelper.h"
#include "platform/Random.h"

using BattleCore::MaskHelper;

TEST(MaskHelper, CountsSetBitsBelowTheLimit)
{
    struct Case
    {
        int32_t val, max, count;
    };
    // 0b1011 has bits 0, 1 and 3 set, so a limit of 3 counts two. A limit of 0 gives -1, and 40 is
    // cut to the 32 bits there are.
    const Case cases[] = {{0b1011, 4, 3}, {0b1011, 3, 2}, {0b1011, 0, -1}, {-1, 40, 32}, {0, 8, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MaskHelper::Count(c.val, c.max), c.count) << c.val << " " << c.max;
    EXPECT_EQ(MaskHelper::RealIndex(0b1010, 1), 3);
    EXPECT_EQ(MaskHelper::RealIndex(0b1010, 2), -1);
    EXPECT_EQ(MaskHelper::FlatenAbove(0b1111, 30), -1); // bit 1 becomes the sign
    EXPECT_EQ(MaskHelper::FlatenAbove(0b0101, 30), 1);
}

TEST(MaskHelper, RandomDrawsOnlySetBitPositions)
{
    Engine::Random::InitState(3);
    std::set<int32_t> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(MaskHelper::Random(0b1010, 4));
    EXPECT_EQ(seen, (std::set<int32_t>{1, 3}));
    EXPECT_EQ(MaskHelper::Random(0, 4), -1);
}
