#pragma once
// 4D vector of floats (global shader vectors, colours as shader values).
// Equality is the engine's: squared distance below 1e-10.

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine
{

struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Vector4(Vector3 v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
    constexpr Color ToColor() const { return {x, y, z, w}; }

    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    bool operator==(Vector4 o) const
    {
        Vector4 d = *this - o;
        return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
    }
    bool operator!=(Vector4 o) const { return !(*this == o); }
};

} // namespace Engine
