#pragma once
// Small geometry, interpolation, colour and rounding functions used across the
// game (frustum outline tests, water mesh merging, property categories). Pure:
// no state beyond one constant, nothing read from the scene.
//
// Vector texts (Vector3ToString / Vector3FromString) are stored and exchanged
// values, so they use the invariant number format: a ',' decimal locale would
// otherwise make "1,5,2,5,3,5" impossible to split back.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Ravik
{

struct Mathg
{
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;
    using Color = Engine::Color;
    using Rect = Engine::Rect;
    using Bounds = Engine::Bounds;

    // 1/256. Kept for code that scales by it; colour bytes are divided by 255.
    static constexpr float byteToFloat = 1.0f / 256.0f;

    // Keeps ceiling(digits * fraction) of the value's decimal digits (12345, 0.5 ->
    // 12300). Beyond nine digits logs "Utils.RoundInt({0}, {1}) Not rounded!" and
    // returns the value unchanged.
    static int32_t RoundInt(int32_t value, float fraction);
    // 1*2*...*n in wrapping 32-bit arithmetic; 1 for n <= 1.
    static int32_t Factorial(int32_t n);

    // Where p projects onto segment v1-v2: -1 before v1 (or a zero-length segment),
    // 1 on or beyond v2 (distance -1, intersection the end), 0 between (distance to
    // the foot, intersection the foot).
    static int32_t DistancePointToSegment(Vector2 v1, Vector2 v2, Vector2 p, float& distance, Vector2& intersection);

    // Whether segment s1-s2 crosses triangle v1 v2 v3; p receives the crossing with
    // the triangle's plane once the segment reaches it (zero vector before that).
    static bool PointInsideTriangle(Vector3 v1, Vector3 v2, Vector3 v3, Vector3 s1, Vector3 s2);
    static bool PointInsideTriangle(Vector3 v1, Vector3 v2, Vector3 v3, Vector3 s1, Vector3 s2, Vector3& p);
    // p inside triangle v1 v2 v3 or on its border; false for a degenerate triangle.
    static bool PointInsideTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Vector2 p);

    // Positive for counter-clockwise order with y up.
    static float TriangleAreaSigned(Vector2 v1, Vector2 v2, Vector2 v3);
    static float TriangleArea(Vector2 v1, Vector2 v2, Vector2 v3);
    static bool TriangleVerticesClockwise(Vector2 v1, Vector2 v2, Vector2 v3);
    // Strictly left of the directed line v1 -> v2.
    static bool isLeftOfLine(Vector2 v1, Vector2 v2, Vector2 p);

    // Inclusive; PointInRectBounds ignores z.
    static bool PointInRectBounds(Vector2 p, const Bounds& box);
    static bool PointInBounds(Vector3 p, const Bounds& box);
    // p inside the axis-aligned rectangle spanned by p1 and p2 (either order), inclusive.
    static bool PointBetweenPoints(Vector2 p, Vector2 p1, Vector2 p2);

    // Segment intersection. Parallel, collinear and degenerate segments never
    // intersect; a crossing within 0.00001 outside an end still counts. Array forms
    // take segments l1[0]-l1[1] and l2[0]-l2[1]; 3D forms use x and y only.
    static bool CheckLinesIntersection(std::span<const Vector2> l1, std::span<const Vector2> l2);
    static bool CheckLinesIntersection(std::span<const Vector2> l1, std::span<const Vector2> l2,
                                       Vector2& tempCollisionPoint);
    static bool CheckLinesIntersection(std::span<const Vector3> l1, std::span<const Vector3> l2);
    static bool CheckLinesIntersection(Vector3 l11, Vector3 l12, Vector3 l21, Vector3 l22);
    static bool CheckLinesIntersection(Vector2 l11, Vector2 l12, Vector2 l21, Vector2 l22,
                                       Vector2& tempIntersectionPoint);
    static bool CheckLinesIntersection(Vector3 l11, Vector3 l12, Vector3 l21, Vector3 l22,
                                       Vector2& tempIntersectionPoint);

    // Bezier curve through the control points; the zero vector for none.
    static Vector3 Bezier(std::span<const Vector3> points, float t);
    // The same curve with coefficients from 32-bit factorials (exact up to 13 points).
    static Vector3 BezierV2(std::span<const Vector3> points, float t);
    // Quadratic closed form.
    static Vector3 Bezier3V(Vector3 v1, Vector3 v2, Vector3 v3, float t);

    // Not clamped.
    static float Lerp(float a, float b, float t);
    static Vector2 Lerp(Vector2 v1, Vector2 v2, float t);
    static Vector3 Lerp(Vector3 v1, Vector3 v2, float t);
    static Color Lerp(Color c1, Color c2, float t);
    static Rect Lerp(const Rect& r1, const Rect& r2, float t);

    // On the first axis where min and max differ: (val - min) / (max - min) clamped
    // to 0..1; 0 when they are equal on every axis.
    static float InversLerp(Vector3 min, Vector3 max, Vector3 val);
    static float InversLerp(Vector2 min, Vector2 max, Vector2 val);

    // Bounds in either order.
    static float Clamp(float value, float min, float max);
    static Vector3 Clamp(Vector3 val, Vector3 min, Vector3 max);
    // Inclusive, bounds in either order.
    static bool Between(float val, float min, float max);
    static bool Between(int32_t val, int32_t min, int32_t max);
    // Inclusive on every component; min must be the lower bound here.
    static bool Between(Vector3 val, Vector3 min, Vector3 max);

    static Vector2 Multiply(Vector2 v1, Vector2 v2);
    static Vector3 Multiply(Vector3 v1, Vector3 v2);

    static Color ColorA(Color c, float a);
    // Bytes divided by 255 (alpha 1 for the three-channel form).
    static Color ColorIntToFloat(uint8_t r, uint8_t g, uint8_t b);
    static Color ColorIntToFloat(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // "x,y,z", each in the invariant general format (7 significant digits).
    static std::string Vector3ToString(Vector3 v);
    // Splits at ',' dropping empty pieces; the first three pieces are x, y and z.
    // Throws Kelvo::FormatError for fewer than three pieces or a piece that is not a number.
    static Vector3 Vector3FromString(std::string_view sv);
};

} // namespace Ravik
