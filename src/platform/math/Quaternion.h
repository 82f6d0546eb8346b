#pragma once
// Rotation as a unit quaternion. Euler angles are in degrees and applied in the
// engine's order: around z first, then x, then y (q = y * x * z). Two rotations
// compare equal when they are the same rotation within 1e-6 (dot product test).

#include <string>

#include "platform/math/Vector3.h"

namespace Engine
{

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation of angle degrees around axis (normalised here); identity for a zero axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation whose forward (z) points along forward with its up as close to up as
    // possible. Identity for a zero forward; up parallel to forward picks a stable up.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Shortest rotation turning direction from into direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations (0..180).
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation, t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // Turns from toward to by at most maxDegreesDelta.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    static Quaternion Normalize(Quaternion q);

    // Euler angles in degrees, each in 0..360.
    Vector3 EulerAngles() const;
    Quaternion Normalized() const { return Normalize(*this); }

    // Composition: (a * b) rotates by b first, then by a.
    Quaternion operator*(Quaternion b) const;
    // Rotates a vector.
    Vector3 operator*(Vector3 v) const;

    bool operator==(Quaternion o) const { return Dot(*this, o) > 0.999999f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
};

// "(x, y, z, w)" with five decimals, invariant: for log lines.
std::string ToText(Quaternion q);

} // namespace Engine
