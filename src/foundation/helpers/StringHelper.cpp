/*
 * Reads integers, booleans and reals out of text, and counts characters and numbered slots in it.
 * TryParseInt and TryParseFloat do the number work and answer with an empty optional on failure;
 * AsInt and AsFloat turn that into a FormatError quoting the untrimmed text, and IsInt reduces it
 * to a yes or no. The parsers trim first and then must consume the whole remainder, so trailing
 * junk fails the parse. No state is kept here, but integer parsing reads the current locale's
 * minus sign on each call.
 */
#include "foundation/helpers/StringHelper.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/helpers/FormatError.h"
#include "platform/AsciiText.h"
#include "platform/Numbers.h"

namespace Kelvo
{

namespace
{

constexpr std::string_view CurrencySign = "\xC2\xA4"; // the invariant currency sign

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Drops blanks at both ends, and NUL characters at the back only, so a text padded with
// terminators still parses while a leading NUL makes it fail. The result is a view into the
// caller's text.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Leading or trailing decoration of a number: blanks, one sign, one parenthesis,
// one currency sign, in any order.
struct Decoration
{
    bool sign = false;
    bool negative = false;
    bool paren = false;
    bool currency = false;
};

// Takes one piece of decoration off the chosen end of s and returns true, so callers loop until it
// returns false. False alone means nothing more to take; false with ok cleared means a second
// sign, parenthesis or currency sign at the same end, which rejects the number. Blanks may repeat
// freely.
bool EatDecoration(std::string_view& s, bool leading, Decoration& d, bool& ok)
{
    // The currency sign is two bytes in UTF-8, so it is matched and dropped as a token, not
    // through the single character c.
    auto at = [&](std::string_view token)
    { return leading ? s.starts_with(token) : s.ends_with(token); };
    auto drop = [&](size_t n)
    {
        if (leading)
            s.remove_prefix(n);
        else
            s.remove_suffix(n);
    };
    if (s.empty())
        return false;
    char c = leading ? s.front() : s.back();
    if (IsBlank(c))
    {
        drop(1);
        return true;
    }
    if (c == '+' || c == '-')
    {
        if (d.sign)
        {
            ok = false;
            return false;
        }
        d.sign = true;
        d.negative = c == '-';
        drop(1);
        return true;
    }
    if (c == (leading ? '(' : ')'))
    {
        if (d.paren)
        {
            ok = false;
            return false;
        }
        d.paren = true;
        drop(1);
        return true;
    }
    if (at(CurrencySign))
    {
        if (d.currency)
        {
            ok = false;
            return false;
        }
        d.currency = true;
        drop(CurrencySign.size());
        return true;
    }
    return false;
}

} // namespace

int32_t StringHelper::FindAll(std::string_view str, char c)
{
    int32_t count = 0;
    for (char x : str)
        if (x == c)
            ++count;
    return count;
}

std::optional<int32_t> StringHelper::TryParseInt(std::string_view text)
{
    std::string_view s = Trim(text);
    bool negative = false;
    // The locale's sign may be longer than one byte, so it is matched as a prefix after the plain
    // '+' and '-' have been tried.
    const std::string& localeMinus = Engine::Numbers::CurrentLocale().negativeSign;
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
    {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    else if (!localeMinus.empty() && s.starts_with(localeMinus))
    {
        negative = true;
        s.remove_prefix(localeMinus.size());
    }
    if (s.empty())
        return std::nullopt;
    int64_t value = 0;
    for (char c : s)
    {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is one above the int32 maximum so that "-2147483648" gets through; the sign is
        // applied later. Testing after each digit also keeps value far from int64 overflow,
        // however long the text is.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Only a positive 2147483648 can be stopped here, since its negation fits.
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool StringHelper::IsInt(std::string_view text) { return TryParseInt(text).has_value(); }

int32_t StringHelper::AsInt(std::string_view text)
{
    auto v = TryParseInt(text);
    if (!v)
        throw FormatError("StringHelper.AsInt: " + Quote(text) + " is not a 32-bit integer");
    return *v;
}

bool StringHelper::IsBool(std::string_view text)
{
    std::string_view s = Trim(text);
    return Engine::Ascii::EqualsIgnoringCase(s, "true") || Engine::Ascii::EqualsIgnoringCase(s, "false");
}

bool StringHelper::AsBool(std::string_view text)
{
    std::string_view s = Trim(text);
    if (Engine::Ascii::EqualsIgnoringCase(s, "true"))
        return true;
    if (Engine::Ascii::EqualsIgnoringCase(s, "false"))
        return false;
    throw FormatError("StringHelper.AsBool: " + Quote(text) + " is not a boolean");
}

// Works in stages: special words, decoration at both ends, then a strict scan that rebuilds the
// number as plain text in clean for from_chars. The words are compared before decoration is
// removed, so "(infinity)" is not accepted.
std::optional<float> StringHelper::TryParseFloat(std::string_view text)
{
    std::string_view s = Trim(text);
    if (Engine::Ascii::EqualsIgnoringCase(s, "nan"))
        return std::numeric_limits<float>::quiet_NaN();
    if (Engine::Ascii::EqualsIgnoringCase(s, "infinity") || Engine::Ascii::EqualsIgnoringCase(s, "+infinity"))
        return std::numeric_limits<float>::infinity();
    if (Engine::Ascii::EqualsIgnoringCase(s, "-infinity"))
        return -std::numeric_limits<float>::infinity();

    bool ok = true;
    Decoration lead, trail;
    while (EatDecoration(s, true, lead, ok))
    {
    }
    // The front is stripped first, so a text made of decoration alone is already empty here and
    // fails later for lack of digits. After a failure at the front the back is left alone.
    while (ok && EatDecoration(s, false, trail, ok))
    {
    }
    // Each end tracks its own marks, so repeats across the two ends are caught here: "-5-" and
    // "(5" are both refused.
    if (!ok || (lead.sign && trail.sign) || lead.paren != trail.paren || (lead.currency && trail.currency))
        return std::nullopt;
    // Parentheses already mean negative, so "(-5)" is refused instead of being negated twice.
    if (lead.paren && (lead.sign || trail.sign))
        return std::nullopt;
    bool negative = lead.paren || (lead.sign && lead.negative) || (trail.sign && trail.negative);

    // Digits with ',' group separators after the first digit, an optional '.'
    // fraction, an optional exponent.
    std::string clean;
    size_t i = 0;
    int intDigits = 0, digits = 0;
    // Commas are dropped without checking group sizes: "1,234" and "12,34" both read as 1234. A
    // comma before the first digit ends the scan, which then fails.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && intDigits > 0)))
    {
        if (s[i] != ',')
        {
            if (!(intDigits == 0 && s[i] == '0' && clean.empty()))
                clean += s[i];
            ++intDigits;
        }
        ++i;
    }
    // Taken before the placeholder "0" is added, so "12.5" gives 2 and "0.5" gives 0. It is used
    // below to estimate the magnitude when even a double cannot hold the value.
    int significantIntDigits = static_cast<int>(clean.size());
    if (clean.empty())
        clean = "0";
    digits = intDigits;
    if (i < s.size() && s[i] == '.')
    {
        clean += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i]))
        {
            clean += s[i++];
            ++digits;
        }
    }
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." does not.
    if (digits == 0)
        return std::nullopt;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            expNegative = s[i++] == '-';
        size_t expStart = i;
        while (i < s.size() && IsDigit(s[i]))
        {
            // Further digits are still consumed but no longer added, which keeps the exponent at
            // 999999 or less and free of overflow.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == expStart)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
        clean += 'e';
        clean += std::to_string(exponent);
    }
    if (i != s.size())
        return std::nullopt;

    float value = 0.0f;
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (ec == std::errc::result_out_of_range)
    {
        // The float error does not tell too large from too small, so a double decides: 1e39
        // becomes infinity and 1e-50 becomes 0. If the double fails as well, integer digits plus
        // exponent settle it: 1e400 gives 1 + 400, infinity; 1e-400 gives 1 - 400, zero.
        double wide = 0.0;
        auto [wideEnd, wideEc] = std::from_chars(clean.data(), clean.data() + clean.size(), wide);
        if (wideEc == std::errc())
            value = std::fabs(wide) > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                                        : static_cast<float>(wide);
        else
            value = significantIntDigits + exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    else if (ec != std::errc() || end != clean.data() + clean.size())
        return std::nullopt;
    // The sign was kept out of clean, so it is applied last and also reaches zero and infinity.
    return negative ? -value : value;
}

float StringHelper::AsFloat(std::string_view text)
{
    auto v = TryParseFloat(text);
    if (!v)
        throw FormatError("StringHelper.AsFloat: " + Quote(text) + " is not a number");
    return *v;
}

int32_t StringHelper::FindAllParamSlots(std::string_view str, int32_t max)
{
    if (str.size() < 3)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < max; ++i)
    {
        // Each slot number is searched from the start of the text, so order and repeats do not
        // matter: "{1} {0} {0}" with max 5 gives 2, and "{0} {2}" gives 1.
        std::string slot = "{" + std::to_string(i) + "}";
        if (str.find(slot) == std::string_view::npos)
            break;
        ++count;
    }
    return count;
}

} // namespace Kelvo
