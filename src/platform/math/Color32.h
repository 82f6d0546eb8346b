#pragma once
// 8-bit RGBA colour. From a float colour each channel is clamped to 0..1, times
// 255 and rounded to the nearest with halves to even (0.5 -> 127.5 -> 128); the
// way back divides by 255.

#include <cstdint>
#include <string>

#include "platform/math/Color.h"

namespace Engine
{

struct Color32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}

    static Color32 FromColor(Color c);
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    constexpr bool operator==(const Color32&) const = default;
};

// "RGBA(r, g, b, a)": for log lines.
std::string ToText(Color32 c);

} // namespace Engine
