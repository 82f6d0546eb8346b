/*
 * Gives a pair of floats value semantics: operators return new vectors and the compound
 * assignments are written through them, so the arithmetic for each sits in one place. Equality,
 * stepping and length clamping compare squared lengths, and the latter two take a root only when a
 * direction has to be scaled. Nothing here keeps state beyond x and y.
 */
#pragma once
// 2D vector of floats (positions on the UI plane, lane maps, polygon points).
// Equality is the engine's: squared distance below 1e-10, not exact comparison.

#include <cmath>
#include <string>

#include "platform/math/Math.h"

namespace Engine
{

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; the zero vector for (near) zero length.
    Vector2 Normalized() const
    {
        float m = Magnitude();
        return m > 0.00001f ? Vector2(x / m, y / m) : Zero();
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float f) const { return {x * f, y * f}; }
    constexpr Vector2 operator/(float f) const { return {x / f, y / f}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float f) { return *this = *this * f; }
    Vector2& operator/=(float f) { return *this = *this / f; }

    // The tolerance amounts to a distance of 1e-5: an offset of 0.000009 squares to 8.1e-11 and
    // counts as equal, 0.00002 gives 4e-10 and does not. It isn't transitive, so it doesn't suit
    // hashing or grouping, and a vector with a NaN component differs even from itself.
    bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(Vector2 o) const { return !(*this == o); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2). With
    // fmin a NaN on one side yields the other side's number.
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t)
    {
        // Values of t outside 0..1 extrapolate: from 2 to 6 with t = 1.5 gives 8.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
    {
        Vector2 d = target - current;
        float sq = d.SqrMagnitude();
        // The sign is tested before squaring, which would lose it: a negative delta steps away
        // from the target. The zero test keeps the division below from dividing by zero.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        // From (0, 0) toward (3, 4) by 2: sq is 25, the unit direction (0.6, 0.8), the result
        // (1.2, 1.6).
        return current + d / std::sqrt(sq) * maxDistanceDelta;
    }
    // Unsigned angle in degrees, 0 when either vector is (near) zero.
    static float Angle(Vector2 from, Vector2 to)
    {
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f)
            return 0.0f;
        // Rounding can push the quotient of parallel vectors slightly past 1, where acos would
        // return NaN; hence the clamp.
        return std::acos(Math::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Math::Rad2Deg;
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength)
    {
        float sq = v.SqrMagnitude();
        // (3, 4) limited to 2.5 compares 25 with 6.25 and becomes (1.5, 2). A zero vector fails
        // this test, so it never reaches the division.
        if (sq > maxLength * maxLength)
            return v / std::sqrt(sq) * maxLength;
        return v;
    }
};

constexpr Vector2 operator*(float f, Vector2 v) { return v * f; }

// "(x, y)" with two decimals, invariant: for log lines.
std::string ToText(Vector2 v);

} // namespace Engine
