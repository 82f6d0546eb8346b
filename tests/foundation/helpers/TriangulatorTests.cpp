#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/helpers/Mathg.h"
#include "foundation/helpers/Triangulator.h"

using Engine::Vector2;
using Ravik::Mathg;
using Ravik::Triangulator;

namespace
{

float CoveredArea(const std::vector<Vector2>& points, const std::vector<int32_t>& indices)
{
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        area += Mathg::TriangleArea(points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]);
    return area;
}

} // namespace

TEST(Triangulator, SquareInEitherWinding)
{
    std::vector<Vector2> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Vector2> cw{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& square : {ccw, cw})
    {
        Triangulator t(square);
        std::vector<int32_t> indices = t.Triangulate();
        ASSERT_EQ(indices.size(), 6u);
        EXPECT_FLOAT_EQ(CoveredArea(square, indices), 1.0f);
        EXPECT_EQ(std::set<int32_t>(indices.begin(), indices.end()), (std::set<int32_t>{0, 1, 2, 3}));
    }
    EXPECT_FLOAT_EQ(Triangulator(ccw).Area(), 1.0f);
    EXPECT_FLOAT_EQ(Triangulator(cw).Area(), -1.0f);
}

TEST(Triangulator, SmallInputs)
{
    std::vector<Vector2> tri{{0, 0}, {1, 0}, {0, 1}};
    // The single ear is found as (2, 0, 1) and the whole list comes out reversed.
    EXPECT_EQ(Triangulator(tri).Triangulate(), (std::vector<int32_t>{1, 0, 2}));
    std::vector<Vector2> two{{0, 0}, {1, 0}};
    EXPECT_TRUE(Triangulator(two).Triangulate().empty());
    EXPECT_EQ(Triangulator(std::vector<Vector2>{}).Area(), 0.0f);
}

TEST(Triangulator, ConcavePolygonKeepsItsNotch)
{
    // An L shape of area 3.
    std::vector<Vector2> l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<int32_t> indices = Triangulator(l).Triangulate();
    ASSERT_EQ(indices.size(), 12u);
    EXPECT_FLOAT_EQ(CoveredArea(l, indices), 3.0f);
}

TEST(Triangulator, SelfIntersectingPolygonStopsWithWhatItFound)
{
    // A figure eight: after the ears it can clip, no corner is an ear any more.
    std::vector<Vector2> eight{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 3}, {-1, -1}};
    std::vector<int32_t> indices = Triangulator(eight).Triangulate();
    // Three of the four triangles, in the order found (no final reversal).
    EXPECT_EQ(indices, (std::vector<int32_t>{3, 4, 5, 3, 5, 0, 2, 3, 0}));
    std::vector<Vector2> bowtie{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    EXPECT_EQ(Triangulator(bowtie).Triangulate().size(), 3u);
}

TEST(Triangulator, EarTestCountsPointsOnTheEdge)
{
    EXPECT_TRUE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {1, 0}));
    EXPECT_TRUE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {0.5f, 0.5f}));
    EXPECT_FALSE(Triangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {2, 2}));
    // A flat corner is no ear.
    std::vector<Vector2> flat{{0, 0}, {1, 0}, {2, 0}};
    std::vector<int32_t> V{0, 1, 2};
    EXPECT_FALSE(Triangulator(flat).Snip(0, 1, 2, 3, V));
    EXPECT_TRUE(Triangulator(flat).Triangulate().empty());
}
