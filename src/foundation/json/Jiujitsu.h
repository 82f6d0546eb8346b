#pragma once
// Makes the small reward storage files unreadable at a glance. There is no key:
// every 16-bit text unit has its two bytes exchanged (0xAABB becomes 0xBBAA), so
// the transformation is its own inverse (Teach(Teach(t)) == t).
//
// Byte form. The program's text is UTF-8, the swap works on UTF-16 units, and a
// swapped unit whose new high byte is 0xD8..0xDF (the original's low byte, e.g.
// 'Ü' 0x00DC -> 0xDC00) lands in the surrogate range, which strict UTF-8 cannot
// carry. The UTF-8 forms of Teach therefore write and read generalized UTF-8:
// ordinary UTF-8 for every scalar value and for surrogate pairs, and the
// three-byte form (ED A0..BF xx) for a surrogate unit that has no partner. Every
// valid UTF-8 file decodes exactly as before, and every text survives a
// write-and-read through a file.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Kelvo
{

// A text given to Teach that is neither UTF-8 nor the generalized form above.
class JiujitsuError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Jiujitsu
{
public:
    // One unit with its two bytes exchanged.
    static constexpr char16_t PushUp(char16_t c)
    {
        return static_cast<char16_t>(((c & 0xFF) << 8) | (c >> 8));
    }

    // Every unit swapped, first to last; the result has the same number of units.
    static std::u16string Teach(std::u16string_view text);
    // The same on UTF-8 text (generalized UTF-8 in and out, see above). Throws
    // JiujitsuError for bytes that are not such text (nothing is replaced).
    static std::string Teach(std::string_view text);
    // A null text is an error (JiujitsuError), as for the original's null string.
    static std::string Teach(const char* text);

    // The conversions Teach uses, for callers that need the units themselves.
    static std::u16string ToUnits(std::string_view utf8);
    static std::string FromUnits(std::u16string_view units);
};

} // namespace Kelvo
