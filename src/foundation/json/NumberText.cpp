#include "foundation/json/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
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

namespace
{

constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Writes the `count` lowest decimal digits of `n` (below 10^16), leading
// zeros included: two halves of eight digits, two digits at a time, so the
// divisions of the halves do not wait on each other.
void WriteDigits(uint64_t n, int count, char* out)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    char buf[32] = {};
    auto eight = [&](uint32_t v, char* to)
    {
        for (int i = 6; i >= 0; i -= 2, v /= 100)
            std::memcpy(to + i, pairs + 2 * (v % 100), 2);
    };
    // Fixed-size copies: `out` has room for sixteen bytes.
    if (count <= 8)
    {
        eight(static_cast<uint32_t>(n), buf + 8);
        std::memcpy(out, buf + 16 - count, 8);
        return;
    }
    eight(static_cast<uint32_t>(n / 100000000), buf);
    eight(static_cast<uint32_t>(n % 100000000), buf + 8);
    std::memcpy(out, buf + 16 - count, 16);
}

// Rounds `a` (positive, normal) to `precision` (at most 15) significant
// digits, nearest: the value is scaled by an exact power of ten, keeping the
// rounding error of the product (or the remainder of the quotient), so the
// side of the half-way point is known. Gives the digits and the decimal
// exponent of the first; false when the value lies on or next to a half-way
// point, or the power of ten would not be exact.
bool ScaledRound(double a, int precision, char* digits, int& exponent)
{
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    int binary = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    // floor(binary * log10(2)): the decimal exponent, or one below it.
    int e = (binary * 78913) >> 18;
    const double low = ExactPowers[precision - 1], high = ExactPowers[precision];
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        int m = precision - 1 - e;
        if (m < -22 || m > 22)
            return false;
        // scaled = hi + lo: exactly when multiplying; when dividing, lo is
        // the exact remainder divided (its sign exact, its size nearly).
        double hi, lo;
        bool exact = m >= 0;
        if (exact)
        {
            double p = ExactPowers[m];
            hi = a * p;
            lo = std::fma(a, p, -hi);
        }
        else
        {
            double d = ExactPowers[-m];
            hi = a / d;
            lo = std::fma(-hi, d, a) / d;
        }
        if (hi < low || (hi == low && lo < 0))
        {
            --e;
            continue;
        }
        if (hi > high || (hi == high && lo >= 0))
        {
            ++e;
            continue;
        }
        double whole = std::floor(hi);
        double beyondHalf = (hi - whole - 0.5) + lo;
        if (beyondHalf == 0 || (!exact && std::fabs(beyondHalf) <= std::fabs(lo) * 1e-12))
            return false;
        auto n = static_cast<uint64_t>(whole) + (beyondHalf > 0 ? 1 : 0);
        if (n >= static_cast<uint64_t>(high))
        {
            n /= 10;
            ++e;
        }
        WriteDigits(n, precision, digits);
        exponent = e;
        return true;
    }
    return false;
}

} // namespace

namespace
{

// The general format of a finite, non-zero value, precision 1 to 17, written at `o`.
char* FormatGeneral(char* o, double value, int precision)
{
    char buf[40];
    // The shortest text that reads back as the double is much quicker to get
    // than a rounding to `precision` digits, and gives that rounding for any
    // precision up to 15 (normal doubles): when it has at most that many
    // digits it is the nearest such decimal, as those lie much further apart
    // than neighbouring doubles; when it has more, rounding its digits gives
    // the value's rounding, since a rounding boundary between it and the
    // value would be a shorter or closer text reading back as the double.
    // Only a text that is itself a boundary (its dropped digits exactly a
    // half) needs the exact rounding.
    std::to_chars_result r;
    // Digits, with room past them: the copies below move 24 bytes at a
    // time and keep only what they advance over (`o` has MaxWritten bytes).
    char digits[48] = {};
    int n = 0;
    int exponent = 0;
    bool negative = value < 0;
    bool quick = precision <= 15 && std::fabs(value) >= std::numeric_limits<double>::min();
    bool scaled = quick && ScaledRound(std::fabs(value), precision, digits, exponent);
    if (scaled)
        n = precision;
    else if (quick)
    {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        const char* q = negative ? buf + 1 : buf;
        for (; *q != 'e'; ++q)
            if (*q != '.')
                digits[n++] = *q;
        bool negativeExponent = q[1] == '-';
        for (q += 2; q != r.ptr; ++q)
            exponent = exponent * 10 + (*q - '0');
        if (negativeExponent)
            exponent = -exponent;
        if (n > precision)
        {
            bool half = digits[precision] == '5';
            for (int i = precision + 1; half && i < n; ++i)
                half = digits[i] == '0';
            if (half)
                quick = false;
            else
            {
                bool up = digits[precision] >= '5'; // a 5 here has non-zero digits after it
                n = precision;
                if (up)
                {
                    int i = n - 1;
                    while (i >= 0 && digits[i] == '9')
                        digits[i--] = '0';
                    if (i >= 0)
                        ++digits[i];
                    else
                    {
                        digits[0] = '1';
                        n = 1;
                        ++exponent;
                    }
                }
            }
        }
    }
    if (!quick)
    {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
        // "[-]d[.ddd]e±XX"
        const char* q = negative ? buf + 1 : buf;
        n = 0;
        for (; *q != 'e'; ++q)
            if (*q != '.')
                digits[n++] = *q;
        exponent = 0;
        bool negativeExponent = q[1] == '-';
        for (q += 2; q != r.ptr; ++q)
            exponent = exponent * 10 + (*q - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    while (n > 1 && digits[n - 1] == '0')
        --n;

    if (negative)
        *o++ = '-';
    if (exponent > -5 && exponent < precision)
    {
        if (exponent < 0)
        {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                *o++ = '0';
            std::memcpy(o, digits, 24);
            o += n;
        }
        else
        {
            int intDigits = exponent + 1;
            if (n <= intDigits)
            {
                std::memcpy(o, digits, 24);
                o += n;
                for (int i = n; i < intDigits; ++i)
                    *o++ = '0';
            }
            else
            {
                std::memcpy(o, digits, 24);
                o += intDigits;
                *o++ = '.';
                std::memcpy(o, digits + intDigits, 24);
                o += n - intDigits;
            }
        }
    }
    else
    {
        *o++ = digits[0];
        if (n > 1)
        {
            *o++ = '.';
            std::memcpy(o, digits + 1, 24);
            o += n - 1;
        }
        *o++ = 'E';
        *o++ = exponent < 0 ? '-' : '+';
        int a = exponent < 0 ? -exponent : exponent;
        if (a >= 100)
            *o++ = static_cast<char>('0' + a / 100);
        *o++ = static_cast<char>('0' + a / 10 % 10);
        *o++ = static_cast<char>('0' + a % 10);
    }
    return o;
}

} // namespace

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
    char out[MaxWritten];
    builder.append(out, static_cast<size_t>(FormatGeneral(out, value, precision) - out));
}

char* WriteDocumentReal(char* to, double value, int precision)
{
    if (value == 0)
    {
        *to = '0';
        return to + 1;
    }
    if (std::isfinite(value))
        return FormatGeneral(to, value, precision);
    std::string_view text = std::isnan(value) ? "\"NaN\"" : (value < 0 ? "\"-Infinity\"" : "\"Infinity\"");
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

char* WriteInteger(char* to, int64_t value) { return std::to_chars(to, to + 24, value).ptr; }

char* WriteUnsigned(char* to, uint64_t value) { return std::to_chars(to, to + 24, value).ptr; }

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
