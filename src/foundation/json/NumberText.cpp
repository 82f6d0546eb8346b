#include "foundation/json/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/AsciiText.h"
#include "platform/Numbers.h"

namespace Kelvo::JSON::NumberText
{

namespace
{

using Engine::Ascii::EqualsIgnoringCase;
using Engine::Ascii::Trim;

// Copies the real's text into `out` in the form from_chars reads (no sign '+',
// no groups). False when it is not a real.
bool CleanReal(std::string_view t, std::string& out, bool& special, double& specialValue)
{
    special = false;
    std::string_view body = t;
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-'))
    {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (EqualsIgnoringCase(t, "NaN"))
    {
        special = true;
        specialValue = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (EqualsIgnoringCase(body, "Infinity"))
    {
        special = true;
        specialValue = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    out.clear();
    if (negative)
        out += '-';
    size_t i = 0, n = body.size();
    bool intDigits = false, fracDigits = false;
    for (; i < n; ++i)
    {
        char c = body[i];
        if (c >= '0' && c <= '9')
        {
            out += c;
            intDigits = true;
        }
        else if (c == ',' && intDigits)
            continue;
        else
            break;
    }
    if (i < n && body[i] == '.')
    {
        out += '.';
        for (++i; i < n && body[i] >= '0' && body[i] <= '9'; ++i)
        {
            out += body[i];
            fracDigits = true;
        }
    }
    if (!intDigits && !fracDigits)
        return false;
    if (i < n && (body[i] == 'e' || body[i] == 'E'))
    {
        out += 'e';
        ++i;
        if (i < n && (body[i] == '+' || body[i] == '-'))
            out += body[i++];
        bool expDigits = false;
        for (; i < n && body[i] >= '0' && body[i] <= '9'; ++i)
        {
            out += body[i];
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    return i == n;
}

} // namespace

// Rounds |value| to `precision` (at most 9) significant digits by scaling it
// with an exact power of ten: one rounding error, far below what could move
// the result unless the value lies next to a tie, which is left to the exact
// path (false), as are magnitudes the exact powers do not reach. Writes the
// "d.ddde+XX" form of to_chars' scientific format.
bool ScaledDigits(double value, int precision, char* buf, std::to_chars_result& r)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double a = std::fabs(value);
    if (!(a >= std::numeric_limits<double>::min()))
        return false;
    int e = static_cast<int>(std::floor(std::log10(a)));
    double scaled = 0;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        int m = precision - 1 - e;
        if (m < -22 || m > 22)
            return false;
        scaled = m >= 0 ? a * powers[m] : a / powers[-m];
        if (scaled < powers[precision - 1])
            --e;
        else if (scaled >= powers[precision])
            ++e;
        else
            break;
        if (attempt == 1)
            return false;
    }
    double whole = std::floor(scaled);
    double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-6)
        return false;
    uint64_t n = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (n >= static_cast<uint64_t>(powers[precision]))
    {
        n /= 10;
        ++e;
    }
    char digits[10] = {};
    for (int i = precision - 1; i >= 0; --i, n /= 10)
        digits[i] = static_cast<char>('0' + n % 10);
    char* out = buf;
    if (value < 0)
        *out++ = '-';
    *out++ = digits[0];
    if (precision > 1)
    {
        *out++ = '.';
        for (int i = 1; i < precision; ++i)
            *out++ = digits[i];
    }
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    int ae = e < 0 ? -e : e;
    if (ae >= 100)
        *out++ = static_cast<char>('0' + ae / 100);
    *out++ = static_cast<char>('0' + ae / 10 % 10);
    *out++ = static_cast<char>('0' + ae % 10);
    r.ptr = out;
    r.ec = std::errc();
    return true;
}

// The same text as Engine::Numbers::General, without its temporary strings
// (written for every real of every document), and "0" for both zeros.
void AppendGeneral(std::string& builder, double value, int precision)
{
    if (value == 0)
    {
        builder += '0';
        return;
    }
    if (!std::isfinite(value) || precision < 1 || precision > 17)
    {
        builder += Engine::Numbers::General(value, precision);
        return;
    }
    char buf[40];
    // The shortest text that reads back as the double is much quicker to get
    // than a rounding to `precision` digits, and is that rounding whenever it
    // has at most that many digits and the precision is at most 15: decimals
    // of 15 digits lie further apart than neighbouring normal doubles, so one within
    // half a step of the value is the nearest. (Singles get no such shortcut:
    // 7-digit decimals can lie closer together than neighbouring singles.)
    std::to_chars_result r;
    bool shortcut = precision >= 8 && precision <= 15 && std::fabs(value) >= std::numeric_limits<double>::min();
    if (shortcut)
    {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        int digits = 0;
        for (const char* q = buf; q != r.ptr && *q != 'e'; ++q)
            digits += *q >= '0' && *q <= '9';
        shortcut = digits <= precision;
    }
    if (!shortcut && precision <= 9 && ScaledDigits(value, precision, buf, r))
        shortcut = true;
    if (!shortcut)
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    const char* p = buf;
    if (*p == '-')
    {
        builder += '-';
        ++p;
    }
    // p: "d[.ddd]e±XX"
    const char* e = p;
    while (*e != 'e')
        ++e;
    char digits[20];
    int n = 0;
    for (const char* q = p; q != e; ++q)
        if (*q != '.')
            digits[n++] = *q;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    int exponent = 0;
    bool negativeExponent = e[1] == '-';
    for (const char* q = e + 2; q != r.ptr; ++q)
        exponent = exponent * 10 + (*q - '0');
    if (negativeExponent)
        exponent = -exponent;

    if (exponent > -5 && exponent < precision)
    {
        if (exponent < 0)
        {
            builder += "0.";
            builder.append(static_cast<size_t>(-exponent - 1), '0');
            builder.append(digits, static_cast<size_t>(n));
        }
        else
        {
            int intDigits = exponent + 1;
            if (n <= intDigits)
            {
                builder.append(digits, static_cast<size_t>(n));
                builder.append(static_cast<size_t>(intDigits - n), '0');
            }
            else
            {
                builder.append(digits, static_cast<size_t>(intDigits));
                builder += '.';
                builder.append(digits + intDigits, static_cast<size_t>(n - intDigits));
            }
        }
        return;
    }
    builder += digits[0];
    if (n > 1)
    {
        builder += '.';
        builder.append(digits + 1, static_cast<size_t>(n - 1));
    }
    builder += 'E';
    builder += exponent < 0 ? '-' : '+';
    int a = exponent < 0 ? -exponent : exponent;
    if (a < 10)
        builder += '0';
    AppendInteger(builder, a);
}

void AppendDocumentReal(std::string& builder, double value, int precision)
{
    if (std::isfinite(value))
    {
        AppendGeneral(builder, value, precision);
        return;
    }
    builder += '"';
    builder += std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    builder += '"';
}

void AppendInteger(std::string& builder, int64_t value)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    builder.append(buf, r.ptr);
}

void AppendUnsigned(std::string& builder, uint64_t value)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    builder.append(buf, r.ptr);
}

IntegerText ParseInteger(std::string_view text, std::string_view negativeSign)
{
    IntegerText r;
    std::string_view t = Trim(text);
    if (!t.empty() && t[0] == '+')
        t.remove_prefix(1);
    else if (!negativeSign.empty() && t.substr(0, negativeSign.size()) == negativeSign)
    {
        r.negative = true;
        t.remove_prefix(negativeSign.size());
    }
    else if (!t.empty() && t[0] == '-')
    {
        r.negative = true;
        t.remove_prefix(1);
    }
    if (t.empty())
        return r;
    uint64_t m = 0;
    bool overflow = false;
    for (char c : t)
    {
        if (c < '0' || c > '9')
            return r;
        unsigned d = static_cast<unsigned>(c - '0');
        if (m > (UINT64_MAX - d) / 10)
            overflow = true;
        else
            m = m * 10 + d;
    }
    r.magnitude = m;
    r.status = overflow ? Status::Overflow : Status::Ok;
    return r;
}

namespace
{

// Whether a clean real text (digits, '.', exponent) out of range is below
// the range rather than above it: the decimal exponent of its first
// significant digit is negative. (Out of range means that exponent lies
// hundreds of steps away from 0, so its sign alone decides.)
bool IsTiny(std::string_view clean)
{
    size_t i = clean.empty() || clean[0] != '-' ? 0 : 1;
    long position = 0; // decimal exponent of the digit at i, before the exponent part
    long integerDigits = 0;
    bool found = false;
    long first = 0;
    for (; i < clean.size() && clean[i] >= '0' && clean[i] <= '9'; ++i)
    {
        if (!found && clean[i] != '0')
        {
            found = true;
            first = integerDigits; // counted from the left for now
        }
        ++integerDigits;
    }
    if (found)
        first = integerDigits - 1 - first;
    if (i < clean.size() && clean[i] == '.')
        for (++i, position = -1; i < clean.size() && clean[i] >= '0' && clean[i] <= '9'; ++i, --position)
            if (!found && clean[i] != '0')
            {
                found = true;
                first = position;
            }
    if (!found)
        return true; // zero never overflows
    long exponent = 0;
    bool negative = false;
    if (i < clean.size() && (clean[i] == 'e' || clean[i] == 'E'))
    {
        ++i;
        if (i < clean.size() && (clean[i] == '+' || clean[i] == '-'))
            negative = clean[i++] == '-';
        for (; i < clean.size() && clean[i] >= '0' && clean[i] <= '9'; ++i)
            if (exponent < 100000000)
                exponent = exponent * 10 + (clean[i] - '0');
    }
    return first + (negative ? -exponent : exponent) < 0;
}

// Reads a real straight into the result's type: a single is rounded once from
// the text, never through a double.
template <typename Result>
Result ParseRealAs(std::string_view text)
{
    using Real = decltype(Result::value);
    Result r;
    std::string_view t = Trim(text);
    std::string clean;
    bool special = false;
    double sv = 0;
    if (!CleanReal(t, clean, special, sv))
        return r;
    if (special)
    {
        r.status = Status::Ok;
        r.value = static_cast<Real>(sv);
        return r;
    }
    Real v = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    if (res.ec == std::errc::result_out_of_range)
    {
        // Tell underflow (reads as 0) from overflow by the value's magnitude.
        if (!IsTiny(clean))
        {
            r.status = Status::Overflow;
            return r;
        }
        v = clean[0] == '-' ? static_cast<Real>(-0.0) : static_cast<Real>(0.0);
    }
    else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size())
        return r;
    r.status = Status::Ok;
    r.value = v;
    return r;
}

} // namespace

RealText ParseReal(std::string_view text)
{
    return ParseRealAs<RealText>(text);
}

SingleText ParseSingle(std::string_view text)
{
    return ParseRealAs<SingleText>(text);
}

size_t WhiteSpaceAt(std::string_view t, size_t i)
{
    if (i >= t.size())
        return 0;
    auto b = [&](size_t k) { return k < t.size() ? static_cast<unsigned char>(t[k]) : 0u; };
    unsigned c = b(i);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    if (c == 0xC2 && (b(i + 1) == 0x85 || b(i + 1) == 0xA0))
        return 2;
    if (c == 0xE1 && b(i + 1) == 0x9A && b(i + 2) == 0x80)
        return 3; // U+1680
    if (c == 0xE2 && b(i + 1) == 0x80 && ((b(i + 2) >= 0x80 && b(i + 2) <= 0x8A) || b(i + 2) == 0xA8 || b(i + 2) == 0xA9 || b(i + 2) == 0xAF))
        return 3; // U+2000..U+200A, U+2028, U+2029, U+202F
    if (c == 0xE2 && b(i + 1) == 0x81 && b(i + 2) == 0x9F)
        return 3; // U+205F
    if (c == 0xE3 && b(i + 1) == 0x80 && b(i + 2) == 0x80)
        return 3; // U+3000
    return 0;
}

size_t WhiteSpaceBefore(std::string_view t, size_t end)
{
    for (size_t len = 1; len <= 3 && len <= end; ++len)
    {
        size_t start = end - len;
        if (WhiteSpaceAt(t, start) == len)
            return len;
    }
    return 0;
}

} // namespace Kelvo::JSON::NumberText
