/*
 * Converts colours through their four 8-bit channels: writing splits each byte into two digits,
 * and reading strips the prefixes, then has HexByte parse one digit pair per channel. Errors quote
 * the caller's original text, not the stripped copy.
 */
#include "foundation/helpers/ColorHelper.h"

#include <cstdint>

#include "foundation/helpers/FormatError.h"
#include "platform/AsciiText.h"
#include "platform/math/Color32.h"

namespace Kelvo
{

namespace
{

// The text to remove must not be empty: an empty match would erase nothing and be found again at
// the same place forever.
void RemoveAll(std::string& s, std::string_view what)
{
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

uint8_t HexByte(std::string_view pair, std::string_view whole)
{
    while (!pair.empty() && pair.front() == ' ')
        pair.remove_prefix(1);
    while (!pair.empty() && pair.back() == ' ')
        pair.remove_suffix(1);
    int value = 0;
    for (char c : pair)
    {
        int d = Engine::Ascii::HexDigitValue(c);
        if (d < 0)
            throw FormatError("ColorHelper.ToColor: \"" + std::string(whole) + "\" is not a hexadecimal colour");
        value = value * 16 + d;
    }
    // A pair made up of blanks alone ends here, while " F" has been trimmed to one digit and gives
    // 15.
    if (pair.empty())
        throw FormatError("ColorHelper.ToColor: \"" + std::string(whole) + "\" is not a hexadecimal colour");
    return static_cast<uint8_t>(value);
}

} // namespace

std::string ColorHelper::ToHex(Color c)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    Engine::Color32 b = Engine::Color32::FromColor(c);
    std::string out = "#";
    for (uint8_t v : {b.r, b.g, b.b, b.a})
    {
        // High four bits first: 128 is written as "80".
        out += Digits[v >> 4];
        out += Digits[v & 15];
    }
    return out;
}

Engine::Color ColorHelper::ToColor(std::string_view hex)
{
    std::string s(hex);
    RemoveAll(s, "0x");
    RemoveAll(s, "#");
    // Guarantees that the three colour pairs below are two full characters each.
    if (s.size() < 6)
        throw FormatError("ColorHelper.ToColor: \"" + std::string(hex) + "\" has fewer than 6 hexadecimal digits");
    std::string_view v(s);
    uint8_t r = HexByte(v.substr(0, 2), hex);
    uint8_t g = HexByte(v.substr(2, 2), hex);
    uint8_t b = HexByte(v.substr(4, 2), hex);
    uint8_t a = s.size() == 8 ? HexByte(v.substr(6, 2), hex) : 255;
    return Engine::Color32(r, g, b, a).ToColor();
}

} // namespace Kelvo
