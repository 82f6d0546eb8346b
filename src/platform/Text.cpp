/*
 * Fills numbered placeholders in message texts, counts the arguments such a text needs, and finds
 * where a text stops being UTF-8. FormatArgs and FormatArgumentCount scan by the same rules,
 * doubled braces first and then one to three digits between braces, so a change to one belongs in
 * the other too.
 */
#include "platform/Text.h"

#include <algorithm>

namespace Engine
{

int32_t FormatArgumentCount(std::string_view format)
{
    int32_t count = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if ((format[i] == '{' || format[i] == '}') && i + 1 < format.size() && format[i + 1] == format[i])
        {
            // Skips the second brace as well, so "{{0}}" counts no placeholder.
            ++i;
            continue;
        }
        if (format[i] != '{') continue;
        const size_t close = format.find('}', i);
        // At most three characters are read, so index can't overflow, even when they are not
        // digits and the result is dropped.
        if (close == std::string_view::npos || close == i + 1 || close - i - 1 >= 4) continue;
        int32_t index = 0;
        bool digitsOnly = true;
        for (char d : format.substr(i + 1, close - i - 1))
        {
            digitsOnly = digitsOnly && d >= '0' && d <= '9';
            index = index * 10 + (d - '0');
        }
        // The highest index decides, not the number of placeholders: "{2} {0}" needs 3.
        if (digitsOnly) count = std::max(count, index + 1);
    }
    return count;
}

std::string FormatArgs(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i)
    {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}')
        {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{')
        {
            size_t close = format.find('}', i);
            if (close != std::string_view::npos && close > i + 1)
            {
                auto inner = format.substr(i + 1, close - i - 1);
                bool digitsOnly = true;
                for (char d : inner)
                    digitsOnly = digitsOnly && d >= '0' && d <= '9';
                // The length limit keeps stoi within range; the largest index is 999.
                if (digitsOnly && inner.size() < 4)
                {
                    size_t index = static_cast<size_t>(std::stoi(std::string(inner)));
                    if (index < args.size())
                    {
                        out += args[index];
                        // Scanning goes on after the closing brace, so braces inside an argument
                        // are not expanded.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += c;
    }
    return out;
}

namespace
{

constexpr std::string_view NotUtf8Text = "not UTF-8 from byte {0} on";

// Gives the offset of the first bad sequence's lead byte, even when a later byte of it is at
// fault.
std::optional<size_t> InvalidUtf8At(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b = s[i];
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte fixes the length and the range of the second byte.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
        {
            length = 3;
            // The narrowed ranges shut out overlong forms after 0xE0 and 0xF0, surrogates after
            // 0xED, and values above U+10FFFF after 0xF4.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        }
        else
            return i;
        // The length is tested first, so a sequence cut off by the end is reported without reading
        // past it.
        if (i + length > n || s[i + 1] < low || s[i + 1] > high) return i;
        for (size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return i;
        i += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> Utf8Problem(std::string_view text)
{
    if (auto at = InvalidUtf8At(text)) return Format(NotUtf8Text, *at);
    return std::nullopt;
}

} // namespace Engine
