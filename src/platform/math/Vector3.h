#pragma once
// 3D vector of floats (world positions, directions, scales). Left-handed axes:
// x right, y up, z forward. Equality is the engine's: squared distance below 1e-10.

#include <cmath>
#include <string>

#include "platform/math/Math.h"
#include "platform/math/Vector2.h"

namespace Engine
{

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z = 0.0f) : x(x), y(y), z(z) {}
    // (x, y, 0), as the engine widens a 2D vector.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // (x, y): drops z.
    constexpr Vector2 XY() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; the zero vector for (near) zero length.
    Vector3 Normalized() const
    {
        float m = Magnitude();
        return m > 0.00001f ? Vector3(x / m, y / m, z / m) : Zero();
    }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float f) const { return {x * f, y * f, z * f}; }
    constexpr Vector3 operator/(float f) const { return {x / f, y / f, z / f}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float f) { return *this = *this * f; }
    Vector3& operator/=(float f) { return *this = *this / f; }

    bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(Vector3 o) const { return !(*this == o); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b)
    {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b)
    {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Steps toward target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
    {
        Vector3 d = target - current;
        float sq = d.SqrMagnitude();
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + d / std::sqrt(sq) * maxDistanceDelta;
    }
    // Unsigned angle in degrees, 0 when either vector is (near) zero.
    static float Angle(Vector3 from, Vector3 to)
    {
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f)
            return 0.0f;
        return std::acos(Math::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Math::Rad2Deg;
    }
    // Angle in degrees, negative when the turn from -> to runs against axis.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
    {
        float angle = Angle(from, to);
        return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength)
    {
        float sq = v.SqrMagnitude();
        if (sq > maxLength * maxLength)
            return v / std::sqrt(sq) * maxLength;
        return v;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal)
    {
        float sq = onNormal.SqrMagnitude();
        if (sq < Math::Epsilon)
            return Zero();
        return onNormal * (Dot(v, onNormal) / sq);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    static Vector3 Reflect(Vector3 direction, Vector3 normal)
    {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
};

constexpr Vector3 operator*(float f, Vector3 v) { return v * f; }

// "(x, y, z)" with two decimals, invariant: for log lines.
std::string ToText(Vector3 v);

} // namespace Engine
