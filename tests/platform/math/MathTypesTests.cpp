/*
 * Checks the math value types against numbers worked out by hand, with the weight on edge cases:
 * zero vectors, equal ends, halves, overflow and parallel directions. Vector comparisons with
 * EXPECT_EQ go through a tolerant ==, while EXPECT_EQ on plain floats is exact and EXPECT_FLOAT_EQ
 * allows a few units of rounding. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Bounds.h"
#include "platform/math/Color32.h"
#include "platform/math/Curve.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3Int.h"

using namespace Engine;

TEST(Vectors, EqualityIsWithinSquaredDistanceOf1em10)
{
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));  // squared distance 1e-12
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));    // 1e-8
    // The limit applies to the sum over the components: two differences of 5e-6 give 2.5e-11 each
    // and stay below it together.
    EXPECT_EQ(Vector2(0, 0), Vector2(0.000005f, 0.000005f)); // 5e-11
    EXPECT_NE(Vector2(0, 0), Vector2(0.000011f, 0));         // 1.21e-10
}

TEST(Vectors, OperationsGamesRelyOn)
{
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0)); // never past target
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 0}, 2.0f), Vector3(10, 20, 0)); // clamped
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 0}, 2.0f), Vector3(20, 40, 0));
    // Up is y and forward is z, and their cross product is x, right. Swapping the arguments would
    // give left.
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 0, 5}), 90.0f);
    // A zero vector has no direction; the result is 0 instead of the NaN that a division by its
    // length would give.
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 0, 5}), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_EQ(Vector3(0, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3(0, 3, 4).Normalized(), Vector3(0, 0.6f, 0.8f));
    // The fraction is cut off towards zero. 2147483648 is one more than an int32 can hold, and a
    // plain cast of it is undefined in C++, so the conversion stops at INT32_MAX.
    EXPECT_EQ(Vector3Int::Truncate({1.9f, -1.9f, 2147483648.0f}), Vector3Int(1, -1, INT32_MAX));
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2.
    EXPECT_EQ(Vector3Int::Round({0.5f, 1.5f, -2.5f}), Vector3Int(0, 2, -2));
    EXPECT_EQ(ToText(Vector3(1, -0.5f, 2.125f)), "(1.00, -0.50, 2.12)");
}

TEST(FloatMath, ScalarHelpers)
{
    EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Math::Approximately(0.0f, 1e-7f)); // near zero only exact equality counts
    EXPECT_TRUE(Math::Approximately(0.0f, 0.0f));
    EXPECT_EQ(Math::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Math::Clamp(-5, 0, 3), 0);
    // Equal ends leave no range to divide by, and the answer is 0 whatever the value.
    EXPECT_EQ(Math::InverseLerp(2.0f, 2.0f, 7.0f), 0.0f);
    EXPECT_EQ(Math::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    // The step size is a positive amount; the direction comes from the target.
    EXPECT_EQ(Math::MoveTowards(0.0f, -10.0f, 4.0f), -4.0f);
    EXPECT_EQ(Math::MoveTowards(0.0f, 2.0f, 4.0f), 2.0f);
    // The shorter way round is taken: 10 - 350 = -340, and a full turn more is 20.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10.0f, 350.0f), -20.0f);
    // The result wraps into the range from 0 up to 3, where a plain remainder would keep the sign
    // and give -1.
    EXPECT_FLOAT_EQ(Math::Repeat(-1.0f, 3.0f), 2.0f);
    // The value climbs to 3 and comes back: 4 is one past the top, so 3 - 1 = 2.
    EXPECT_FLOAT_EQ(Math::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_EQ(Math::RoundToInt(2.5f), 2);
    EXPECT_EQ(Math::RoundToInt(3.5f), 4);
    EXPECT_EQ(Math::RoundToInt(-0.5f), 0);
    EXPECT_EQ(Math::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Math::CeilToInt(0.1f), 1);
    // SmoothDamp keeps its speed here between calls, so one movement has to pass the same variable
    // each time. 200 calls of 1/30 s are about 6.7 s, more than 20 smoothing times, enough to
    // settle.
    float velocity = 0.0f;
    float x = 0.0f;
    for (int i = 0; i < 200; ++i)
        x = Math::SmoothDamp(x, 10.0f, velocity, 0.3f, 1.0f / 30.0f);
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // With no time passed the value stays put, and nothing is divided by the zero delta.
    EXPECT_EQ(Math::SmoothDamp(4.0f, 10.0f, velocity, 0.3f, 0.0f), 4.0f);
}

TEST(Rotation, EulerOrderAndVectorRotation)
{
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    // z first, then x, then y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // In a product the rightmost rotation acts first, so the z turn stands last.
    EXPECT_EQ(q, Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50));
    Vector3 v(1, 2, 3);
    EXPECT_EQ(q * v, Quaternion::Euler(0, 40, 0) * (Quaternion::Euler(30, 0, 0) * (Quaternion::Euler(0, 0, 50) * v)));
    EXPECT_EQ(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
}

TEST(Rotation, EulerAnglesRoundTrip)
{
    const Vector3 cases[] = {{10, 20, 30}, {350, 45, 200}, {0, 270, 0}, {89, 10, 10}, {300, 0, 359}};
    for (Vector3 angles : cases)
    {
        Quaternion q = Quaternion::Euler(angles);
        Vector3 back = q.EulerAngles();
        // The rotations are compared, not the angles, because different angle triples can describe
        // the same rotation.
        EXPECT_EQ(Quaternion::Euler(back), q) << ToText(angles) << " -> " << ToText(back);
        EXPECT_GE(back.x, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
    Vector3 plain = Quaternion::Euler(10, 20, 30).EulerAngles();
    EXPECT_NEAR(plain.x, 10.0f, 1e-3f);
    EXPECT_NEAR(plain.y, 20.0f, 1e-3f);
    EXPECT_NEAR(plain.z, 30.0f, 1e-3f);
    // Gimbal lock: looking straight down still turns the vector right.
    EXPECT_EQ(Quaternion::Euler(Quaternion::Euler(90, 30, 0).EulerAngles()) * Vector3(1, 2, 3),
              Quaternion::Euler(90, 30, 0) * Vector3(1, 2, 3));
}

TEST(Rotation, LookRotation)
{
    // The last two directions are parallel to the up axis, where up gives no help in choosing a
    // right axis; the result must still face the given way.
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, 1, 0}, {0, -2, 0}};
    for (Vector3 d : directions)
    {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_EQ(q * Vector3::Forward(), d.Normalized()) << ToText(d);
    }
    // The up of the result stays as close to the given up as possible.
    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    EXPECT_EQ(q * Vector3::Up(), Vector3::Up());
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
    // For opposite vectors every perpendicular axis gives a valid half turn, so the test checks
    // where the vector lands and not which rotation was chosen.
    EXPECT_EQ(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3(1, 0, 0), Vector3(-1, 0, 0));
}

TEST(Colors, ByteConversionRoundsHalvesToEven)
{
    EXPECT_EQ(Color32::FromColor({1, 0.5f, 0, 1}), Color32(255, 128, 0, 255)); // 127.5 -> 128
    EXPECT_EQ(Color32::FromColor({-1, 2, 0.2f, 0.0f}), Color32(0, 255, 51, 0)); // clamped
    EXPECT_EQ(Color32(255, 128, 0, 51).ToColor(), Color(1, 128 / 255.0f, 0, 0.2f));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::White().WithAlpha(0), Color(1, 1, 1, 0));
}

TEST(Areas, RectAndBounds)
{
    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.Max(), Vector2(4, 6));
    EXPECT_EQ(r.Center(), Vector2(2.5f, 4));
    EXPECT_TRUE(r.Contains({1, 2}));
    EXPECT_FALSE(r.Contains({4, 3})); // far edge is outside
    // A negative size describes the same area as r, x 1 to 4 and y 2 to 6, but from the far
    // corner. Such a rect contains nothing unless the second argument allows it.
    EXPECT_FALSE(Rect(4, 6, -3, -4).Contains({2, 3}));
    EXPECT_TRUE(Rect(4, 6, -3, -4).Contains({2, 3}, true));
    EXPECT_TRUE(r.Overlaps(Rect(3, 5, 10, 10)));
    // The two rects meet along x = 4, and a shared edge is no overlap.
    EXPECT_FALSE(r.Overlaps(Rect(4, 2, 1, 1)));

    // The second vector is half the size, so the box reaches that far to both sides of its centre.
    Bounds b{{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    EXPECT_TRUE(b.Contains({1, 2, 3})); // inclusive
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // The box grows just far enough for the point: x now runs from -1 to 5, while y and z stay.
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
    EXPECT_EQ(b.Max(), Vector3(5, 2, 3));
    EXPECT_EQ(Bounds::FromCenterSize({1, 1, 1}, {2, 2, 2}), Bounds::FromMinMax({0, 0, 0}, {2, 2, 2}));
}

TEST(Curves, HermiteBetweenKeysConstantOutside)
{
    EXPECT_EQ(Curve().Evaluate(3), 0.0f);
    // A single key gives a constant; its slopes of 5 have no segment to act on.
    EXPECT_EQ(Curve({{2, 7, 5, 5}}).Evaluate(-100), 7.0f);
    EXPECT_EQ(Curve({{2, 7, 5, 5}}).Evaluate(100), 7.0f);
    // How long a curve plays: its last key in time, whatever the order given.
    EXPECT_EQ(Curve().EndTime(), 0.0f);
    EXPECT_EQ(Curve({{3, 1, 0, 0}, {1, 0, 0, 0}}).EndTime(), 3.0f);

    Curve line = Curve::Linear(0, 0, 10, 20);
    EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 5.0f);
    EXPECT_EQ(line.Evaluate(-1), 0.0f);
    EXPECT_EQ(line.Evaluate(11), 20.0f);

    // Flat tangents give the smooth ease 3s^2 - 2s^3.
    Curve ease({{1, 10, 0, 0}, {0, 0, 0, 0}}); // keys sorted on construction
    EXPECT_EQ(ease.Keys().front().time, 0.0f);
    // At s = 0.25 the ease is 0.1875 - 0.03125 = 0.15625, times the height of 10.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 5.0f);

    // Tangents are slopes per unit of time, scaled by the segment's length.
    Curve steep({{0, 0, 0, 4}, {2, 0, 0, 0}});
    // s = 0.5: h10 * m0 = 0.125 * (4 * 2)
    EXPECT_FLOAT_EQ(steep.Evaluate(1), 1.0f);

    // An infinite tangent holds the left key's value across its segment.
    Curve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    // The value jumps at the right key itself; just before it the left value still holds.
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1), 5.0f);

    Curve added;
    added.AddKey(5, 50);
    added.AddKey(1, 10);
    // The return value is the place in time order, here between the keys at 1 and 5, not the order
    // of adding.
    EXPECT_EQ(added.AddKey(3, 30), 1);
    EXPECT_FLOAT_EQ(added.Evaluate(3), 30.0f);
    EXPECT_EQ(added.Length(), 3u);
}
