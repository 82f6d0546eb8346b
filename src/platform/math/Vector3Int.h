#pragma once
// 3D vector of 32-bit integers (grid cells, integer sizes). Equality is exact.

#include <cstdint>
#include <string>

#include "platform/math/Vector3.h"

namespace Engine
{

struct Vector3Int
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int32_t x, int32_t y, int32_t z = 0) : x(x), y(y), z(z) {}

    static constexpr Vector3Int Zero() { return {0, 0, 0}; }
    static constexpr Vector3Int One() { return {1, 1, 1}; }

    constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
    constexpr Vector3Int operator*(int32_t f) const { return {x * f, y * f, z * f}; }
    constexpr bool operator==(const Vector3Int&) const = default;

    constexpr Vector3 ToVector3() const
    {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // Each component truncated toward zero (saturating at the 32-bit range).
    static Vector3Int Truncate(Vector3 v);
    // Each component rounded to the nearest, halves to even.
    static Vector3Int Round(Vector3 v);
};

// "(x, y, z)": for log lines.
std::string ToText(Vector3Int v);

} // namespace Engine
