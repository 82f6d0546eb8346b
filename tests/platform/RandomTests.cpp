/*
 * Checks the global random functions and the separate generators. Where exact results matter, the
 * source is replaced by a fixed sequence of 32-bit words, so the smallest and largest word can be
 * tried on purpose; elsewhere a fixed seed makes the many draws repeatable. The source is global,
 * so the fixture puts the default one back after each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Random.h"

using namespace Engine;

namespace
{

// Restores the global generator after each test.
class RandomTest : public ::testing::Test
{
protected:
    void TearDown() override { Random::ResetSource(); }
};

} // namespace

TEST_F(RandomTest, FloatDrawsReachBothBoundsWithStubSource)
{
    // The two words repeat in turn, each draw taking one: 0 has to give the first bound and
    // 0xFFFFFFFF the second.
    Random::SetSource(std::make_shared<SequenceSource>(std::vector<uint32_t>{0u, 0xFFFFFFFFu}));
    EXPECT_EQ(Random::Range(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(Random::Range(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Value(), 1.0f);
    // Bounds given high to low still come out exactly.
    EXPECT_EQ(Random::Range(0.3f, -7.1f), 0.3f);
    // Must be exactly -7.1f, though adding a scaled difference to 0.3f could miss it by a rounding
    // step.
    EXPECT_EQ(Random::Range(0.3f, -7.1f), -7.1f);
}

TEST_F(RandomTest, IntegerRangeExcludesUpperBound)
{
    auto stub = std::make_shared<SequenceSource>(std::vector<uint32_t>{0u, 0xFFFFFFFFu});
    Random::SetSource(stub);
    EXPECT_EQ(Random::Range(0, 3), 0);
    EXPECT_EQ(Random::Range(0, 3), 2); // the largest word still stays below 3
    // The width of this range is 4294967295, which does not fit in 32 signed bits, so the
    // difference needs wider arithmetic.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX), INT32_MAX - 1);
    // Empty or reversed ranges give min without drawing.
    size_t draws = stub->Draws();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Code relying on a seeded sequence is not shifted by a call with an empty range.
    EXPECT_EQ(stub->Draws(), draws);

    Random::InitState(42);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i)
    {
        int32_t v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // All three values turn up, so the range is not cut short at either end.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(RandomTest, SameSeedGivesSameSequence)
{
    // Mixes three kinds of draws, so one that ignored the seed would make two runs differ.
    auto run = [](uint64_t seed)
    {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i)
        {
            out.push_back(Random::Value());
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::InsideUnitSphere().x);
        }
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    RandomGenerator a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 50; ++i)
    {
        int32_t va = a.Next(1000);
        EXPECT_EQ(va, b.Next(1000));
        // Two seeds may agree on single draws, so one difference in 50 is enough.
        differs |= va != c.Next(1000);
    }
    EXPECT_TRUE(differs);

    // Instance generators made without a seed follow the global seed.
    Random::InitState(5);
    RandomGenerator d;
    // Seeding again puts the global generator back to the same point before the second instance is
    // made.
    Random::InitState(5);
    RandomGenerator e;
    EXPECT_EQ(d.Next(), e.Next());
}

TEST_F(RandomTest, DrawsStayWithinTheirShapes)
{
    Random::InitState(3);
    RandomGenerator g(11);
    for (int i = 0; i < 2000; ++i)
    {
        // The small margin allows for float rounding on points at the edge.
        ASSERT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f + 1e-5f);
        ASSERT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f + 1e-5f);
        ASSERT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-4f);
        float f = Random::Range(-2.0f, 5.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 5.0f);
        int32_t n = g.Next(7);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        double d = g.NextDouble();
        ASSERT_GE(d, 0.0);
        // Unlike the float range above, the double draw never reaches its upper bound.
        ASSERT_LT(d, 1.0);
    }
    // A zero or negative limit gives 0, and an empty range gives its minimum.
    EXPECT_EQ(g.Next(0), 0);
    EXPECT_EQ(g.Next(-4), 0);
    EXPECT_EQ(g.Next(10, 10), 10);

    // The largest words still give points on or inside the unit shapes.
    Random::SetSource(std::make_shared<SequenceSource>(std::vector<uint32_t>{0xFFFFFFFFu}));
    // With the same word repeated for ever, a method that redraws until the point fits would never
    // return.
    EXPECT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f + 1e-5f);
    EXPECT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f + 1e-5f);
}
