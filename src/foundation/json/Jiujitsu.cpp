/*
 * Exchanges the two bytes of each UTF-16 unit of a text, given as units or as UTF-8. The UTF-8
 * form turns ASCII bytes into their result directly and sends each other run through ToUnits, the
 * swap of the unit form and FromUnits. ToUnits does the checking and raises JiujitsuError, while
 * FromUnits accepts any sequence of units. Calls share no state.
 */
#include "foundation/json/Jiujitsu.h"

#include <algorithm>

namespace Kelvo
{

namespace
{

constexpr const char* BadTextMessage = "Jiujitsu.Teach() text is not UTF-8!";
constexpr const char* NullTextMessage = "Jiujitsu.Teach() text is null!";

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

std::u16string Jiujitsu::Teach(std::u16string_view text)
{
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = PushUp(text[i]);
    return out;
}

std::string Jiujitsu::Teach(std::string_view text)
{
    // An ASCII byte is one unit, and its swap (the byte times 256) is never a
    // surrogate, so runs of ASCII, the bulk of a JSON file, are written straight
    // from the byte; only the runs between them go through the units. A run
    // ends before an ASCII byte, where a well-formed sequence ends too. No byte
    // takes more than three.
    std::string out(text.size() * 3, '\0');
    char* at = out.data();
    size_t i = 0;
    while (i < text.size())
    {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80)
        {
            // The letter 'A' (0x41) becomes unit 0x4100, written E4 84 80. Only bytes 1 to 7 take
            // the two-byte branch.
            const uint32_t unit = uint32_t(b) << 8;
            if (unit == 0)
                *at++ = '\0';
            else if (unit < 0x800)
            {
                *at++ = static_cast<char>(0xC0 | (unit >> 6));
                *at++ = static_cast<char>(0x80 | (unit & 0x3F));
            }
            else
            {
                *at++ = static_cast<char>(0xE0 | (unit >> 12));
                *at++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                *at++ = static_cast<char>(0x80 | (unit & 0x3F));
            }
            ++i;
            continue;
        }
        // A sequence cut short by an ASCII byte ends with its run, so ToUnits refuses it: in C3 41
        // the run is C3 alone, one byte too few.
        size_t end = i + 1;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
        // The run is converted as a whole because neighbouring swapped units can form a surrogate
        // pair: 0x00D8 0x00DC become 0xD800 0xDC00, written as the one sequence F0 90 80 80.
        const std::string run = FromUnits(Teach(std::u16string_view(ToUnits(text.substr(i, end - i)))));
        at = std::copy(run.begin(), run.end(), at);
        i = end;
    }
    // The text was sized for the worst case; this cuts off the zeros that were not written over.
    out.resize(static_cast<size_t>(at - out.data()));
    return out;
}

std::string Jiujitsu::Teach(const char* text)
{
    // A string_view made from a null pointer would read through it to find the length.
    if (text == nullptr)
        throw JiujitsuError(NullTextMessage);
    return Teach(std::string_view(text));
}

std::u16string Jiujitsu::ToUnits(std::string_view utf8)
{
    std::u16string out;
    // No sequence gives more units than it has bytes, so this never has to grow.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n)
    {
        unsigned char b0 = s[i];
        if (b0 < 0x80)
        {
            out.push_back(b0);
            ++i;
            continue;
        }
        // The lead byte settles the length, the first bits of the value and min, the smallest
        // value that needs this length.
        size_t len;
        uint32_t cp;
        uint32_t min;
        if ((b0 & 0xE0) == 0xC0)
        {
            len = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        }
        else if ((b0 & 0xF0) == 0xE0)
        {
            len = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        }
        else if ((b0 & 0xF8) == 0xF0)
        {
            len = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        }
        else
            throw JiujitsuError(BadTextMessage);
        // Checked before the loop below, which would otherwise read past the end.
        if (i + len > n)
            throw JiujitsuError(BadTextMessage);
        for (size_t k = 1; k < len; ++k)
        {
            if (!IsContinuation(s[i + k]))
                throw JiujitsuError(BadTextMessage);
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms (C0 80 would give 0, below 0x80) and values past the last code
        // point (F4 90 80 80 gives 0x110000).
        if (cp < min || cp > 0x10FFFF)
            throw JiujitsuError(BadTextMessage);
        if (cp >= 0x10000)
        {
            // U+1F600 leaves 0xF600, whose upper part 0x3D and lower part 0x200 give the units
            // 0xD83D 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp)); // includes the unpaired surrogates of the generalized form
        i += len;
    }
    return out;
}

std::string Jiujitsu::FromUnits(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size() + units.size() / 2);
    const size_t n = units.size();
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t cp = units[i];
        // A surrogate without its partner fails this test and keeps its own value, which then
        // takes the three-byte branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace Kelvo
