/*
 * Formats, rounds and parses numbers independently of the C++ stream locale. General and Fixed
 * produce invariant text, and Localize then swaps in the separators of one process-wide
 * NumberLocale, so formatting logic exists only once. The integer conversions build on each other:
 * RoundToInt rounds half to even and leaves saturation to TruncateToInt, and ParseInt32 narrows
 * the result of ParseInt64. Parsers report bad input as an empty optional and do not consult the
 * current locale.
 */
#include "platform/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/AsciiText.h"

namespace Engine
{

NumberLocale NumberLocale::Invariant() { return NumberLocale{}; }

NumberLocale NumberLocale::Comma()
{
    NumberLocale l;
    l.decimalSeparator = ',';
    l.groupSeparator = '.';
    l.dateSeparator = '.';
    l.timeSeparator = ':';
    return l;
}

namespace Numbers
{

namespace
{

// The one locale behind CurrentLocale and SetCurrentLocale; it starts invariant and has no lock.
NumberLocale& LocaleRef()
{
    static NumberLocale locale;
    return locale;
}

} // namespace

std::string General(double value, int precision)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Below 1 the format has no digit to show; 17 significant digits already tell any two doubles
    // apart.
    if (precision < 1)
        precision = 1;
    if (precision > 17)
        precision = 17;

    // Round to `precision` significant digits first; the exponent of the rounded
    // value decides between the fixed and the scientific form.
    char buf[64];
    // At precision 7, 9999999.9 prints as 1.000000e+07: rounding has raised the exponent from 6 to
    // 7, so the result is "1E+07" and not an eight-digit number.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    std::string s(buf);
    size_t ePos = s.find('e');
    int exponent = std::atoi(s.c_str() + ePos + 1);
    std::string mantissa = s.substr(0, ePos);
    bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // One digit is kept so that zero still yields "0".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    // At precision 7 the exponents -4 to 6 take the fixed form: 0.0001 has exponent -4 and becomes
    // "0." plus three zeros plus "1", while 0.00001 becomes "1E-05".
    if (exponent > -5 && exponent < precision)
    {
        if (exponent < 0)
        {
            out = "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        }
        else
        {
            size_t intDigits = static_cast<size_t>(exponent) + 1;
            // Puts back the zeros trimmed above: 1200 has digits "12" and four integer digits, so
            // two zeros are appended. With 12.5 the digits "125" split after the second.
            if (digits.size() <= intDigits)
            {
                out = digits;
                out.append(intDigits - digits.size(), '0');
            }
            else
            {
                out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        }
    }
    else
    {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char e[16];
        // The exponent has a sign and at least two digits, so 7 is written "+07".
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    }
    return negative ? "-" + out : out;
}

std::string Fixed(double value, int decimals)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0)
        decimals = 0;
    // Fits a sign, the 309 integer digits of the largest double, the point, 200 decimals and the
    // terminator; snprintf cuts off what goes beyond.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string Localize(std::string_view text)
{
    const auto& l = CurrentLocale();
    std::string out;
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '.')
            out += l.decimalSeparator;
        else if (c == '-' && (i == 0 || text[i - 1] != 'E'))
            out += l.negativeSign;
        else
            out += c;
    }
    return out;
}

std::string LocalGeneral(double value, int precision) { return Localize(General(value, precision)); }
std::string LocalFixed(double value, int decimals) { return Localize(Fixed(value, decimals)); }

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    return std::nearbyint(value); // default rounding mode is to nearest, ties to even
}

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0)
        return RoundHalfEven(value);
    double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    double r = std::nearbyint(scaled);
    // A tie in decimal terms (0.125 to 2 places) can land a hair off .5 after
    // scaling; treat those as ties so they go to the even neighbour.
    double diff = std::fabs(scaled - std::trunc(scaled));
    // The tolerance grows with the magnitude, as the scaling error does. 1.015 to 2 places scales
    // to just under 101.5, where nearbyint gives 101; taken as a tie, the odd 101 moves to 102 and
    // the result is 1.02.
    if (std::fabs(diff - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled)))
    {
        double t = std::trunc(scaled);
        // The neighbour away from zero: for -3.5 the truncated value is -3 and this is -4.
        double up = t + (scaled < 0 ? -1 : 1);
        r = (std::fmod(std::fabs(t), 2.0) == 0.0) ? t : up;
    }
    return r / scale;
}

int32_t TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    double t = std::trunc(value);
    // Both limits are tested before the cast, because casting a double outside the int32_t range
    // is undefined. Infinities end up at the limits too.
    if (t >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

// 2.5 gives 2 and 3.5 gives 4; NaN passes through the rounding and becomes 0.
int32_t RoundToInt(double value) { return TruncateToInt(RoundHalfEven(value)); }

std::optional<double> ParseDouble(std::string_view text)
{
    text = Ascii::Trim(text);
    if (text.empty())
        return std::nullopt;
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity" || text == "+Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    // std::from_chars does not accept a leading plus sign.
    if (text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing must also reach the end of the text: "1.5x" stops at the 'x' and is rejected, as is
    // a value out of range.
    if (ec != std::errc() || p != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<int64_t> ParseInt64(std::string_view text)
{
    text = Ascii::Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<int32_t> ParseInt32(std::string_view text)
{
    auto v = ParseInt64(text);
    // 2147483648 parses as 64 bits and is turned down here instead of wrapping to a negative
    // number.
    if (!v || *v > std::numeric_limits<int32_t>::max() || *v < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(*v);
}

// Returns a reference to the live locale, so a later SetCurrentLocale shows through it.
const NumberLocale& CurrentLocale() { return LocaleRef(); }
void SetCurrentLocale(const NumberLocale& locale) { LocaleRef() = locale; }

} // namespace Numbers

} // namespace Engine
