/*
 * Implements geometry tests, curves, interpolation and vector text as functions of their
 * arguments. Many overloads narrow to one worker: the line-crossing forms all end in
 * CheckLinesIntersectionCore, and the vector Clamp and rectangle Lerp apply the scalar form to
 * each component. The geometry tests turn away degenerate input before dividing by a value that
 * would be zero for it. They report a miss through the return value, whereas unreadable vector
 * text throws.
 */
#include "foundation/helpers/Mathg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/helpers/FormatError.h"
#include "foundation/json/RoundedCurve.h"
#include "foundation/helpers/StringHelper.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{

constexpr const char* RoundIntNotRounded = "Utils.RoundInt({0}, {1}) Not rounded!";
// Measured in coordinate units, unlike TriangleTolerance, which applies to fractions of the
// triangle's edges.
constexpr float LineTolerance = 0.00001f;
constexpr float TriangleTolerance = 0.000005f;

using Engine::Vector2;
using Engine::Vector3;

// Intersects the two infinite lines by determinants, then accepts the point only if it lies within
// the x and y ranges of both segments. For (0,0)-(2,2) and (0,2)-(2,0), den is -8, a is 0 and b is
// -4, which gives (1,1). On a false return, point is the zero vector.
bool CheckLinesIntersectionCore(Vector2 l11, Vector2 l12, Vector2 l21, Vector2 l22, Vector2& point)
{
    point = Vector2(0, 0);
    float x1 = l11.x, y1 = l11.y, x2 = l12.x, y2 = l12.y;
    float x3 = l21.x, y3 = l21.y, x4 = l22.x, y4 = l22.y;
    float den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // Zero when the directions are parallel or a segment has no length; the divisions below depend
    // on this exit.
    if (den == 0.0f)
        return false;
    float a = x1 * y2 - y1 * x2;
    float b = x3 * y4 - y3 * x4;
    float X = (a * (x3 - x4) - (x1 - x2) * b) / den;
    float Y = (a * (y3 - y4) - (y1 - y2) * b) / den;
    // A horizontal or vertical segment has a range of zero width on one axis, so without the
    // tolerance a rounding error in X or Y could reject a real crossing.
    auto within = [](float v, float e1, float e2)
    { return std::min(e1, e2) - LineTolerance <= v && v <= std::max(e1, e2) + LineTolerance; };
    if (!within(X, x1, x2) || !within(Y, y1, y2) || !within(X, x3, x4) || !within(Y, y3, y4))
        return false;
    point = Vector2(X, Y);
    return true;
}

Vector2 XY(Vector3 v) { return {v.x, v.y}; }

} // namespace

int32_t Mathg::RoundInt(int32_t value, float fraction)
{
    return Kelvo::RoundedCurve::RoundInt(value, fraction, RoundIntNotRounded);
}

int32_t Mathg::Factorial(int32_t n)
{
    // Multiplies unsigned because signed overflow is undefined in C++. The last product that fits
    // the signed result is 12! = 479001600.
    uint32_t result = 1;
    for (int32_t k = 2; k <= n; ++k)
        result *= static_cast<uint32_t>(k);
    return static_cast<int32_t>(result);
}

// Compares the projection a with the squared length b, so no square root is needed to choose the
// case. With v1 (0,0), v2 (4,0) and p (1,3), a is 4 and b is 16, so the foot is (1,0), the
// distance 3 and the result 0.
int32_t Mathg::DistancePointToSegment(Vector2 v1, Vector2 v2, Vector2 p, float& distance, Vector2& intersection)
{
    Vector2 d = v2 - v1;
    float a = Vector2::Dot(d, p - v1);
    // Also catches a zero-length segment, where d and therefore a are zero, so b cannot be zero in
    // the division further down.
    if (a <= 0.0f)
    {
        distance = -1.0f;
        intersection = v1;
        return -1;
    }
    float b = Vector2::Dot(d, d);
    if (b <= a)
    {
        distance = -1.0f;
        intersection = v2;
        return 1;
    }
    Vector2 foot = v1 + d * (a / b);
    distance = (p - foot).Magnitude();
    intersection = foot;
    return 0;
}

bool Mathg::PointInsideTriangle(Vector3 v1, Vector3 v2, Vector3 v3, Vector3 s1, Vector3 s2)
{
    Vector3 discarded;
    return PointInsideTriangle(v1, v2, v3, s1, s2, discarded);
}

// Finds where the segment meets the triangle's plane, then expresses that point as v1 + s * u + t
// * w. It is inside when s and t are not negative and their sum is at most 1, within
// TriangleTolerance.
bool Mathg::PointInsideTriangle(Vector3 v1, Vector3 v2, Vector3 v3, Vector3 s1, Vector3 s2, Vector3& p)
{
    p = Vector3::Zero();
    Vector3 u = v2 - v1;
    Vector3 w = v3 - v1;
    Vector3 n = Vector3::Cross(u, w);
    // A zero normal means the corners are collinear or coincide, so there is no plane to meet.
    if (Vector3::Dot(n, n) == 0.0f)
        return false;
    Vector3 dir = s2 - s1;
    float den = Vector3::Dot(n, dir);
    // Segment parallel to the plane, or nearly so. Neither n nor dir is normalised, so the cut-off
    // depends on the triangle's size and the segment's length as well as on the angle.
    if (std::fabs(den) < 0.00001f)
        return false;
    // Fraction of the way from s1 to s2 at which the plane is met; outside 0..1 the segment stops
    // short of it or starts past it.
    float r = -Vector3::Dot(n, s1 - v1) / den;
    if (r < 0.0f || r > 1.0f)
        return false;
    // Written before the inside test, so the caller gets the plane crossing even when the result
    // is false.
    p = s1 + dir * r;
    float uu = Vector3::Dot(u, u), uv = Vector3::Dot(u, w), ww = Vector3::Dot(w, w);
    Vector3 q = p - v1;
    float qu = Vector3::Dot(q, u), qw = Vector3::Dot(q, w);
    float D = uv * uv - uu * ww;
    float s = (uv * qw - ww * qu) / D;
    if (s < -TriangleTolerance || s > 1.0f + TriangleTolerance)
        return false;
    float t = (uv * qu - uu * qw) / D;
    // No separate upper limit for t is needed, as s has already been checked against its lower
    // one.
    return !(t < -TriangleTolerance || s + t > 1.0f + TriangleTolerance);
}

// Computes the weights of v1, v2 and v3 that make up p; they add up to 1, and a negative one puts
// p outside. For corners (0,0), (1,0), (0,1) and p (0.25,0.25) they are 0.5, 0.25 and 0.25. No
// tolerance is applied here.
bool Mathg::PointInsideTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Vector2 p)
{
    float det = (v2.y - v3.y) * (v1.x - v3.x) + (v3.x - v2.x) * (v1.y - v3.y);
    if (det == 0.0f)
        return false;
    float l1 = ((v2.y - v3.y) * (p.x - v3.x) + (v3.x - v2.x) * (p.y - v3.y)) / det;
    float l2 = ((v3.y - v1.y) * (p.x - v3.x) + (v1.x - v3.x) * (p.y - v3.y)) / det;
    float l3 = 1.0f - l1 - l2;
    auto unit = [](float l) { return l >= 0.0f && l <= 1.0f; };
    return unit(l2) && unit(l1) && unit(l3);
}

float Mathg::TriangleAreaSigned(Vector2 v1, Vector2 v2, Vector2 v3)
{
    return 0.5f * (v1.x * (v2.y - v3.y) + v2.x * (v3.y - v1.y) + v3.x * (v1.y - v2.y));
}

float Mathg::TriangleArea(Vector2 v1, Vector2 v2, Vector2 v3) { return std::fabs(TriangleAreaSigned(v1, v2, v3)); }

bool Mathg::TriangleVerticesClockwise(Vector2 v1, Vector2 v2, Vector2 v3)
{
    // Twice the signed area, of which only the sign matters; collinear points give zero and do not
    // count as clockwise.
    return v1.x * (v2.y - v3.y) + v2.x * (v3.y - v1.y) + v3.x * (v1.y - v2.y) < 0.0f;
}

bool Mathg::isLeftOfLine(Vector2 v1, Vector2 v2, Vector2 p)
{
    // Sign of the 2D cross product of the line's direction and the vector from v1 to p.
    return (v2.x - v1.x) * (p.y - v1.y) - (v2.y - v1.y) * (p.x - v1.x) > 0.0f;
}

bool Mathg::PointInRectBounds(Vector2 p, const Bounds& box)
{
    Vector3 lo = box.Min(), hi = box.Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

bool Mathg::PointInBounds(Vector3 p, const Bounds& box) { return box.Contains(p); }

bool Mathg::PointBetweenPoints(Vector2 p, Vector2 p1, Vector2 p2) { return Between(p.x, p1.x, p2.x) && Between(p.y, p1.y, p2.y); }

// In the array forms each span must hold at least two points, since elements 0 and 1 are read
// without a length check.
bool Mathg::CheckLinesIntersection(std::span<const Vector2> l1, std::span<const Vector2> l2)
{
    Vector2 discarded;
    return CheckLinesIntersectionCore(l1[0], l1[1], l2[0], l2[1], discarded);
}

bool Mathg::CheckLinesIntersection(std::span<const Vector2> l1, std::span<const Vector2> l2,
                                   Vector2& tempCollisionPoint)
{
    return CheckLinesIntersectionCore(l1[0], l1[1], l2[0], l2[1], tempCollisionPoint);
}

bool Mathg::CheckLinesIntersection(std::span<const Vector3> l1, std::span<const Vector3> l2)
{
    Vector2 discarded;
    return CheckLinesIntersectionCore(XY(l1[0]), XY(l1[1]), XY(l2[0]), XY(l2[1]), discarded);
}

bool Mathg::CheckLinesIntersection(Vector3 l11, Vector3 l12, Vector3 l21, Vector3 l22)
{
    Vector2 discarded;
    return CheckLinesIntersectionCore(XY(l11), XY(l12), XY(l21), XY(l22), discarded);
}

bool Mathg::CheckLinesIntersection(Vector2 l11, Vector2 l12, Vector2 l21, Vector2 l22,
                                   Vector2& tempIntersectionPoint)
{
    return CheckLinesIntersectionCore(l11, l12, l21, l22, tempIntersectionPoint);
}

bool Mathg::CheckLinesIntersection(Vector3 l11, Vector3 l12, Vector3 l21, Vector3 l22,
                                   Vector2& tempIntersectionPoint)
{
    return CheckLinesIntersectionCore(XY(l11), XY(l12), XY(l21), XY(l22), tempIntersectionPoint);
}

Engine::Vector3 Mathg::Bezier(std::span<const Vector3> points, float t)
{
    Vector3 result;
    size_t n = points.size();
    if (n == 0)
        return result;
    int last = static_cast<int>(n) - 1;
    double coefficient = 1.0; // C(last, i), built up term by term
    for (int i = 0; i <= last; ++i)
    {
        // Each coefficient follows from the one before, avoiding factorials: four points give 1,
        // 3, 3, 1.
        if (i > 0)
            coefficient = coefficient * (last - i + 1) / i;
        // std::pow gives 1 for a zero exponent even when the base is 0, so t = 0 yields exactly
        // the first point and t = 1 the last.
        float weight = static_cast<float>(coefficient) * std::pow(1.0f - t, static_cast<float>(last - i)) *
                       std::pow(t, static_cast<float>(i));
        result += points[i] * weight;
    }
    return result;
}

Engine::Vector3 Mathg::BezierV2(std::span<const Vector3> points, float t)
{
    Vector3 result;
    size_t n = points.size();
    if (n == 0)
        return result;
    int last = static_cast<int>(n) - 1;
    int32_t top = Factorial(last);
    for (int i = 0; i <= last; ++i)
    {
        // Past 13 points the wrapped factorials are meaningless; guard only the
        // division itself so that such input cannot crash.
        int32_t bottom = static_cast<int32_t>(static_cast<uint32_t>(Factorial(i)) *
                                              static_cast<uint32_t>(Factorial(last - i)));
        // While the factorials fit, the division has no remainder: with four points and i = 1 it
        // is 6 / (1 * 2) = 3.
        int32_t coefficient = (bottom == 0 || (bottom == -1 && top == INT32_MIN)) ? 0 : top / bottom;
        float weight = static_cast<float>(coefficient) * std::pow(1.0f - t, static_cast<float>(last - i)) *
                       std::pow(t, static_cast<float>(i));
        result += points[i] * weight;
    }
    return result;
}

Engine::Vector3 Mathg::Bezier3V(Vector3 v1, Vector3 v2, Vector3 v3, float t)
{
    float u = 1.0f - t;
    return v1 * (u * u) + v2 * (2.0f * t * u) + v3 * (t * t);
}

// Values of t outside 0..1 extrapolate: from 2 to 4 with t = 1.5 gives 5.
float Mathg::Lerp(float a, float b, float t) { return a + (b - a) * t; }
Engine::Vector2 Mathg::Lerp(Vector2 v1, Vector2 v2, float t) { return Vector2::LerpUnclamped(v1, v2, t); }
Engine::Vector3 Mathg::Lerp(Vector3 v1, Vector3 v2, float t) { return Vector3::LerpUnclamped(v1, v2, t); }
Engine::Color Mathg::Lerp(Color c1, Color c2, float t) { return Color::LerpUnclamped(c1, c2, t); }
Engine::Rect Mathg::Lerp(const Rect& r1, const Rect& r2, float t)
{
    return {Lerp(r1.x, r2.x, t), Lerp(r1.y, r2.y, t), Lerp(r1.width, r2.width, t), Lerp(r1.height, r2.height, t)};
}

// Only the chosen axis of val is read. With min (0,0,0), max (0,10,5) and val (3,4,1), x is
// skipped and y gives 0.4.
float Mathg::InversLerp(Vector3 min, Vector3 max, Vector3 val)
{
    const float mins[] = {min.x, min.y, min.z};
    const float maxs[] = {max.x, max.y, max.z};
    const float vals[] = {val.x, val.y, val.z};
    for (int axis = 0; axis < 3; ++axis)
        if (mins[axis] != maxs[axis])
            return Engine::Math::Clamp01((vals[axis] - mins[axis]) / (maxs[axis] - mins[axis]));
    return 0.0f;
}

float Mathg::InversLerp(Vector2 min, Vector2 max, Vector2 val)
{
    // Equal z values keep the third axis from ever being chosen.
    return InversLerp(Vector3(min.x, min.y, 0), Vector3(max.x, max.y, 0), Vector3(val.x, val.y, 0));
}

float Mathg::Clamp(float value, float min, float max)
{
    // Swaps local copies, so Clamp(12, 10, 0) gives 10. The vector form sorts its limits on each
    // axis separately.
    if (min > max)
        std::swap(min, max);
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

Engine::Vector3 Mathg::Clamp(Vector3 val, Vector3 min, Vector3 max)
{
    return {Clamp(val.x, min.x, max.x), Clamp(val.y, min.y, max.y), Clamp(val.z, min.z, max.z)};
}

bool Mathg::Between(float val, float min, float max)
{
    return val >= std::min(min, max) && val <= std::max(min, max);
}

bool Mathg::Between(int32_t val, int32_t min, int32_t max)
{
    return val >= std::min(min, max) && val <= std::max(min, max);
}

bool Mathg::Between(Vector3 val, Vector3 min, Vector3 max)
{
    return min.x <= val.x && val.x <= max.x && min.y <= val.y && val.y <= max.y && min.z <= val.z &&
           val.z <= max.z;
}

Engine::Vector2 Mathg::Multiply(Vector2 v1, Vector2 v2) { return Vector2::Scale(v1, v2); }
Engine::Vector3 Mathg::Multiply(Vector3 v1, Vector3 v2) { return Vector3::Scale(v1, v2); }

Engine::Color Mathg::ColorA(Color c, float a) { return c.WithAlpha(a); }

Engine::Color Mathg::ColorIntToFloat(uint8_t r, uint8_t g, uint8_t b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

Engine::Color Mathg::ColorIntToFloat(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Same scale as the three-channel form and the 8-bit colour: 255 is full.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string Mathg::Vector3ToString(Vector3 v)
{
    using Engine::Numbers::General;
    return General(v.x) + "," + General(v.y) + "," + General(v.z);
}

Engine::Vector3 Mathg::Vector3FromString(std::string_view sv)
{
    float parts[3];
    int found = 0;
    size_t start = 0;
    // Stops after three numbers, so later text is not examined: "1,,2,3,x" gives (1,2,3). Allowing
    // start to equal the size covers empty text and a trailing comma, where the piece is empty and
    // is skipped.
    while (found < 3 && start <= sv.size())
    {
        size_t end = sv.find(',', start);
        if (end == std::string_view::npos)
            end = sv.size();
        std::string_view piece = sv.substr(start, end - start);
        if (!piece.empty())
        {
            auto value = Kelvo::StringHelper::TryParseFloat(piece);
            if (!value)
                throw Kelvo::FormatError("Vector3FromString: \"" + std::string(piece) + "\" is not a number");
            parts[found++] = *value;
        }
        // When no comma was left, this moves start past the end and finishes the loop.
        start = end + 1;
    }
    if (found < 3)
        throw Kelvo::FormatError("Vector3FromString: \"" + std::string(sv) + "\" has fewer than 3 parts");
    return {parts[0], parts[1], parts[2]};
}

} // namespace Ravik
