/*
 * Converts float colours to bytes and formats both colour types as text.
 */
#include "platform/Numbers.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"

namespace Engine
{

namespace
{

uint8_t ToByte(float channel)
{
    // Clamping comes first so that channels outside the range still fit a byte: 1.2 gives 255 and
    // -0.5 gives 0. The product is taken in double, before the rounding.
    double scaled = static_cast<double>(Math::Clamp01(channel)) * 255.0;
    return static_cast<uint8_t>(Numbers::RoundHalfEven(scaled));
}

} // namespace

Color32 Color32::FromColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

std::string ToText(Color c)
{
    return "RGBA(" + Numbers::Fixed(c.r, 3) + ", " + Numbers::Fixed(c.g, 3) + ", " + Numbers::Fixed(c.b, 3) + ", " +
           Numbers::Fixed(c.a, 3) + ")";
}

std::string ToText(Color32 c)
{
    return "RGBA(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

} // namespace Engine
