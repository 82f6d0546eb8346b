#pragma once
// RGBA colour of four floats, nominally 0..1 (values outside are kept, as for
// HDR tints). Equality is the engine's: squared distance of the four channels
// below 1e-10.

#include <string>

#include "platform/math/Math.h"

namespace Engine
{

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Channel-wise product (tinting).
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    constexpr Color operator/(float f) const { return {r / f, g / f, b / f, a / f}; }

    bool operator==(Color o) const
    {
        Color d = *this - o;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    bool operator!=(Color o) const { return !(*this == o); }

    // Copy with alpha replaced.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Math::Clamp01(t)); }
    static constexpr Color LerpUnclamped(Color x, Color y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

constexpr Color operator*(float f, Color c) { return c * f; }

// "RGBA(r, g, b, a)" with three decimals, invariant: for log lines.
std::string ToText(Color c);

} // namespace Engine
