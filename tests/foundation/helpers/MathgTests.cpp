/*
 * Pins down the numeric helpers by worked values, with most attention on the edges: ties, limits
 * of 32 bits, points exactly on a border, segments of no length, parallel lines and empty lists.
 * Several helpers answer twice, through a return value and an output argument, and the tests fix
 * what the output holds when the answer is no. Where a helper has more than one form, the forms
 * are compared with each other. Text forms are checked under a changed number locale, which is
 * process state and is set back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/helpers/FormatError.h"
#include "foundation/helpers/Mathg.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

using namespace Engine;
using Ravik::Mathg;

// At a fraction of 0.5, 12345 keeps three of its five digits, 987 two of three and 5 its only one,
// so half a digit counts as kept. 125 and 135 both lie midway between two tens and go to 120 and
// 140, the even digit. A fraction of 1 changes nothing.
TEST(Mathg, RoundIntKeepsAShareOfTheDigits)
{
    struct Case
    {
        int32_t value;
        float fraction;
        int32_t expected;
    };
    const Case cases[] = {
        {12345, 0.5f, 12300}, {100, 0.5f, 100},   {-12345, 0.5f, -12300},         {987, 0.5f, 990},
        {29, 1.0f, 29},       {57, 1.0f, 57},     {0, 0.5f, 0},                    {5, 0.5f, 5},
        {125, 0.5f, 120},     {135, 0.5f, 140},   {1000000000, 0.5f, 1000000000}, {999999999, 0.3f, 1000000000},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(Mathg::RoundInt(c.value, c.fraction), c.expected) << c.value << " " << c.fraction;
    EXPECT_TRUE(log.Entries().empty());

    // When it cannot round, the input comes back unchanged and an error is logged. INT_MIN belongs
    // here as the value whose positive counterpart does not fit 32 bits.
    EXPECT_EQ(Mathg::RoundInt(2000000000, 0.5f), 2000000000);
    EXPECT_EQ(Mathg::RoundInt(INT_MIN, 0.5f), INT_MIN);
    // The logged text is compared exactly, including its prefix Utils, which is not the class
    // name.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Utils.RoundInt(2000000000, 0.5) Not rounded!",
                                        "Utils.RoundInt(-2147483648, 0.5) Not rounded!"}));
}

TEST(Mathg, FactorialWrapsIn32Bits)
{
    EXPECT_EQ(Mathg::Factorial(-3), 1);
    EXPECT_EQ(Mathg::Factorial(0), 1);
    EXPECT_EQ(Mathg::Factorial(5), 120);
    // The largest factorial that fits a signed 32-bit integer. It sets the reach of the factorial
    // form of the curves: 13 points make degree 12, while a 14th needs 13! and wraps.
    EXPECT_EQ(Mathg::Factorial(12), 479001600);
    EXPECT_EQ(Mathg::Factorial(13), 1932053504); // 6227020800 mod 2^32
}

TEST(Mathg, DistancePointToSegment)
{
    float distance = 0;
    Vector2 at;
    // The return value says where the foot of the perpendicular falls: 0 on the segment, -1 before
    // its start, 1 from its end on. Here the foot is (4, 0), 3 below the point.
    EXPECT_EQ(Mathg::DistancePointToSegment({0, 0}, {10, 0}, {4, 3}, distance, at), 0);
    EXPECT_FLOAT_EQ(distance, 3.0f);
    EXPECT_EQ(at, Vector2(4, 0));

    EXPECT_EQ(Mathg::DistancePointToSegment({0, 0}, {10, 0}, {10, 5}, distance, at), 1); // exactly onto v2
    // Off the segment the distance is the marker -1 and not a length, while the point is the
    // nearer end. Callers have to look at the return value first.
    EXPECT_EQ(distance, -1.0f);
    EXPECT_EQ(at, Vector2(10, 0));

    EXPECT_EQ(Mathg::DistancePointToSegment({0, 0}, {10, 0}, {-1, 5}, distance, at), -1);
    EXPECT_EQ(distance, -1.0f);
    EXPECT_EQ(at, Vector2(0, 0));
    // With equal ends there is no direction to project on, and the case is answered like a point
    // before the start.
    EXPECT_EQ(Mathg::DistancePointToSegment({2, 2}, {2, 2}, {5, 5}, distance, at), -1); // zero length
}

TEST(Mathg, SegmentAgainstTriangle)
{
    Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    Vector3 p;
    // The triangle lies in the plane z = 0 and the segment runs from z -1 to 1, so it crosses at
    // (0.2, 0.2, 0), inside because 0.2 + 0.2 is below 1.
    EXPECT_TRUE(Mathg::PointInsideTriangle(a, b, c, {0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, p));
    EXPECT_EQ(p, Vector3(0.2f, 0.2f, 0));
    // Misses the triangle: false, but the plane crossing is still reported.
    EXPECT_FALSE(Mathg::PointInsideTriangle(a, b, c, {2, 2, -1}, {2, 2, 1}, p));
    // A false result can still change the output point, so the point alone does not tell a hit
    // from a miss.
    EXPECT_EQ(p, Vector3(2, 2, 0));
    // Ends before the plane, parallel, degenerate: false with the zero point.
    EXPECT_FALSE(Mathg::PointInsideTriangle(a, b, c, {0.2f, 0.2f, -2}, {0.2f, 0.2f, -1}, p));
    EXPECT_EQ(p, Vector3::Zero());
    EXPECT_FALSE(Mathg::PointInsideTriangle(a, b, c, {0, 0, 1}, {1, 1, 1}));
    EXPECT_FALSE(Mathg::PointInsideTriangle(a, b, {2, 0, 0}, {0.2f, 0, -1}, {0.2f, 0, 1}));
    // On an edge within the tolerance counts.
    EXPECT_TRUE(Mathg::PointInsideTriangle(a, b, c, {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}));
}

TEST(Mathg, PlaneTriangleTests)
{
    Vector2 a(0, 0), b(4, 0), c(0, 4);
    EXPECT_TRUE(Mathg::PointInsideTriangle(a, b, c, Vector2(1, 1)));
    EXPECT_TRUE(Mathg::PointInsideTriangle(a, b, c, Vector2(4, 0))); // a vertex counts
    EXPECT_TRUE(Mathg::PointInsideTriangle(a, b, c, Vector2(2, 2))); // on the edge
    EXPECT_FALSE(Mathg::PointInsideTriangle(a, b, c, Vector2(3, 3)));
    // The point is a corner of this flat triangle and is still refused, although corners of a real
    // triangle count.
    EXPECT_FALSE(Mathg::PointInsideTriangle(a, {1, 1}, {2, 2}, Vector2(1, 1))); // degenerate

    // Half of 4 times 4. Going round counter-clockwise gives the positive sign; swapping two
    // corners turns it negative and leaves the size alone.
    EXPECT_FLOAT_EQ(Mathg::TriangleAreaSigned(a, b, c), 8.0f);
    EXPECT_FLOAT_EQ(Mathg::TriangleAreaSigned(a, c, b), -8.0f);
    EXPECT_FLOAT_EQ(Mathg::TriangleArea(a, c, b), 8.0f);
    EXPECT_TRUE(Mathg::TriangleVerticesClockwise(a, c, b));
    EXPECT_FALSE(Mathg::TriangleVerticesClockwise(a, b, c));
    EXPECT_FALSE(Mathg::TriangleVerticesClockwise(a, a, b)); // flat is not clockwise
    EXPECT_TRUE(Mathg::isLeftOfLine({0, 0}, {1, 0}, {5, 1}));
    EXPECT_FALSE(Mathg::isLeftOfLine({0, 0}, {1, 0}, {5, 0})); // on the line
    EXPECT_FALSE(Mathg::isLeftOfLine({0, 0}, {1, 0}, {5, -1}));

    // The second triple is the half size, so the box reaches from -1 to 1 on each axis and its
    // faces belong to it.
    Bounds box{{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(Mathg::PointInRectBounds({1, -1}, box));
    EXPECT_TRUE(Mathg::PointInBounds({1, 1, -1}, box));
    EXPECT_FALSE(Mathg::PointInBounds({1, 1, -1.01f}, box));
    EXPECT_TRUE(Mathg::PointBetweenPoints({1, 1}, {2, 2}, {0, 1}));
    EXPECT_FALSE(Mathg::PointBetweenPoints({1, 3}, {2, 2}, {0, 1}));
}

TEST(Mathg, SegmentIntersection)
{
    Vector2 at;
    EXPECT_TRUE(Mathg::CheckLinesIntersection(Vector2(0, 0), Vector2(2, 2), Vector2(0, 2), Vector2(2, 0), at));
    EXPECT_EQ(at, Vector2(1, 1));
    // Collinear and overlapping: no single crossing, reported as none.
    EXPECT_FALSE(Mathg::CheckLinesIntersection(Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(3, 0), at));
    // The output held (1, 1) from the call before, so a miss sets it to zero and does not leave
    // the old value.
    EXPECT_EQ(at, Vector2(0, 0));
    // Meeting just past an end, within 0.00001, still counts; further out does not.
    EXPECT_TRUE(Mathg::CheckLinesIntersection(Vector2(0, 0), Vector2(1, 0), Vector2(1.000005f, -1),
                                              Vector2(1.000005f, 1), at));
    EXPECT_FALSE(Mathg::CheckLinesIntersection(Vector2(0, 0), Vector2(1, 0), Vector2(1.0001f, -1),
                                               Vector2(1.0001f, 1), at));
    // Every form agrees; 3D forms ignore z.
    std::vector<Vector2> l1{{0, 0}, {2, 2}}, l2{{0, 2}, {2, 0}};
    std::vector<Vector3> m1{{0, 0, 5}, {2, 2, -5}}, m2{{0, 2, 1}, {2, 0, 9}};
    EXPECT_TRUE(Mathg::CheckLinesIntersection(std::span<const Vector2>(l1), l2));
    EXPECT_TRUE(Mathg::CheckLinesIntersection(std::span<const Vector2>(l1), l2, at));
    EXPECT_EQ(at, Vector2(1, 1));
    EXPECT_TRUE(Mathg::CheckLinesIntersection(std::span<const Vector3>(m1), m2));
    EXPECT_TRUE(Mathg::CheckLinesIntersection(m1[0], m1[1], m2[0], m2[1]));
    // Cleared first, so that (1, 1) below can only come from the 3D form.
    at = {};
    EXPECT_TRUE(Mathg::CheckLinesIntersection(m1[0], m1[1], m2[0], m2[1], at));
    EXPECT_EQ(at, Vector2(1, 1));
}

TEST(Mathg, BezierFormsAgree)
{
    std::vector<Vector3> two{{0, 0, 0}, {4, 2, 0}};
    std::vector<Vector3> three{{0, 0, 0}, {2, 4, 1}, {4, 0, 2}};
    std::vector<Vector3> five{{0, 0, 0}, {1, 3, 0}, {2, -1, 5}, {3, 3, 1}, {4, 0, 0}};
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f})
    {
        // Two points make a straight line from the origin to (4, 2, 0), so the expected value is a
        // plain multiple of t.
        EXPECT_EQ(Mathg::Bezier(two, t), Vector3(4 * t, 2 * t, 0));
        Vector3 q = Mathg::Bezier3V(three[0], three[1], three[2], t);
        // Three points are held against the direct quadratic form. The limit is on the squared
        // distance, so 1e-10 allows about 0.00001 of rounding.
        EXPECT_LT((Mathg::Bezier(three, t) - q).SqrMagnitude(), 1e-10f) << t;
        EXPECT_LT((Mathg::BezierV2(three, t) - q).SqrMagnitude(), 1e-10f) << t;
        EXPECT_LT((Mathg::Bezier(five, t) - Mathg::BezierV2(five, t)).SqrMagnitude(), 1e-10f) << t;
    }
    // A curve starts and ends exactly on its outer points, so no tolerance is given here.
    EXPECT_EQ(Mathg::Bezier(five, 0), five.front());
    EXPECT_EQ(Mathg::Bezier(five, 1), five.back());
    EXPECT_EQ(Mathg::Bezier({}, 0.5f), Vector3::Zero());
    EXPECT_EQ(Mathg::BezierV2({}, 0.5f), Vector3::Zero());
    // Past 13 points the wrapped factorials give nonsense, but never a crash.
    std::vector<Vector3> many(40, Vector3(1, 1, 1));
    (void)Mathg::BezierV2(many, 0.5f);
}

TEST(Mathg, InterpolationClampAndBetween)
{
    EXPECT_EQ(Mathg::Lerp(0.0f, 10.0f, 1.5f), 15.0f); // not clamped
    EXPECT_EQ(Mathg::Lerp(Rect(0, 0, 10, 10), Rect(10, 20, 30, 40), 0.5f), Rect(5, 10, 20, 25));
    EXPECT_EQ(Mathg::Lerp(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));

    // The point is projected onto the line first: its offset of 6 in x does not matter, and 2.5 of
    // 10 along y gives 0.25.
    EXPECT_FLOAT_EQ(Mathg::InversLerp(Vector3(1, 0, 0), Vector3(1, 10, 0), Vector3(7, 2.5f, 0)), 0.25f);
    EXPECT_FLOAT_EQ(Mathg::InversLerp(Vector2(1, 0), Vector2(1, 10), Vector2(7, 2.5f)), 0.25f);
    // Equal ends give 0, where dividing by the length would have no answer.
    EXPECT_EQ(Mathg::InversLerp(Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(9, 9, 9)), 0.0f);
    // The raw share would be 2. Unlike Lerp above, this direction is held to 1 at most.
    EXPECT_EQ(Mathg::InversLerp(Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(20, 0, 0)), 1.0f);

    EXPECT_EQ(Mathg::Clamp(5.0f, 3.0f, 1.0f), 3.0f); // bounds in either order
    EXPECT_EQ(Mathg::Clamp(-5.0f, 3.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathg::Clamp(Vector3(-1, 5, 2), Vector3(0, 0, 0), Vector3(3, 3, 3)), Vector3(0, 3, 2));
    // The number forms are called with the upper bound first, but the Vector3 form below takes the
    // lower one first. Swapped there, the test fails on that axis.
    EXPECT_TRUE(Mathg::Between(5, 10, 1));
    EXPECT_TRUE(Mathg::Between(10, 10, 1));
    EXPECT_FALSE(Mathg::Between(11, 10, 1));
    EXPECT_TRUE(Mathg::Between(0.5f, 1.0f, 0.0f));
    EXPECT_TRUE(Mathg::Between(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(1, 1, 1)));
    // Reversed bounds on one axis leave nothing between.
    EXPECT_FALSE(Mathg::Between(Vector3(1, 1, 1), Vector3(0, 2, 0), Vector3(2, 0, 2)));
    EXPECT_FALSE(Mathg::Between(Vector3(1, 2, 1), Vector3(0, 2, 0), Vector3(2, 0, 2)));
    EXPECT_EQ(Mathg::Multiply(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(4, 10, 18));
}

TEST(Mathg, ByteColoursUseOneScale)
{
    // Both forms divide by 255, so a full byte is a full channel.
    EXPECT_EQ(Mathg::ColorIntToFloat(255, 255, 255), Color(1, 1, 1, 1));
    Color c = Mathg::ColorIntToFloat(255, 255, 255, 255);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(Mathg::ColorIntToFloat(255, 128, 0, 51), Color(1, 128 / 255.0f, 0, 0.2f));
    EXPECT_EQ(Mathg::ColorA(Color::Red(), 0.25f), Color(1, 0, 0, 0.25f));
}

TEST(Mathg, VectorTextIsInvariantInEveryLocale)
{
    // Under a comma locale 1.5 could be written 1,5 and would then fall apart at the separator
    // when read back.
    Numbers::SetCurrentLocale(NumberLocale::Comma());
    std::string text = Mathg::Vector3ToString(Vector3(1.5f, -2, 0.1f));
    EXPECT_EQ(text, "1.5,-2,0.1");
    EXPECT_EQ(Mathg::Vector3FromString(text), Vector3(1.5f, -2, 0.1f));
    // The locale outlives the test, so it is put back for those that follow.
    Numbers::SetCurrentLocale(NumberLocale::Invariant());

    // Seven significant digits are written, so large values lose their tail and do not read back
    // exactly.
    EXPECT_EQ(Mathg::Vector3ToString(Vector3(12345678, 3.14159274f, 0)), "1.234568E+07,3.141593,0");
    // Only the first three filled pieces are read, with blanks around them allowed, so junk in
    // fourth place does no harm. Fewer than three, or one of them no number, throws.
    EXPECT_EQ(Mathg::Vector3FromString(",1,, 2 ,3,junk"), Vector3(1, 2, 3)); // empty pieces dropped
    EXPECT_THROW(Mathg::Vector3FromString("1,2"), Kelvo::FormatError);
    EXPECT_THROW(Mathg::Vector3FromString("1,,2,"), Kelvo::FormatError);
    EXPECT_THROW(Mathg::Vector3FromString("1,x,3"), Kelvo::FormatError);
}
