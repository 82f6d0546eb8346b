#pragma once
// Colours to and from "#RRGGBBAA" hexadecimal text.

#include <string>
#include <string_view>

#include "platform/math/Color.h"

namespace Kelvo
{

struct ColorHelper
{
    using Color = Engine::Color;

    // "#RRGGBBAA" in upper case from the 8-bit form (channels clamped, times 255,
    // halves to even): (1, 0.5, 0, 1) gives "#FF8000FF".
    static std::string ToHex(Color c);
    // Drops every "0x", then every "#"; characters 0-5 are red, green and blue,
    // 6-7 the alpha when exactly eight remain (else opaque). Each byte is two hex
    // digits of either case, blanks around them allowed. Throws Kelvo::FormatError
    // for fewer than six characters or a byte that is not hexadecimal.
    static Color ToColor(std::string_view hex);
    // Copy with alpha replaced.
    static constexpr Color SetA(Color c, float a) { return c.WithAlpha(a); }
};

} // namespace Kelvo
