#include "foundation/json/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kelvo::JSON
{

namespace
{

using U128 = unsigned __int128;

// 2^96 - 1, the largest mantissa a decimal holds.
const U128 MaxMantissa = (static_cast<U128>(1) << 96) - 1;

// Exact for n up to 38, the largest power of ten below 2^128; a scale needs at most 28.
U128 Pow10(int n)
{
    U128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

Decimal::Decimal(int64_t value)
{
    negative = value < 0;
    // Negating INT64_MIN directly would overflow, so 1 is added first and given back in 128 bits:
    // -(-2^63 + 1) + 1 = 2^63.
    SetMantissa(negative ? static_cast<U128>(-(value + 1)) + 1 : static_cast<U128>(value));
}

Decimal Decimal::FromUInt64(uint64_t value)
{
    Decimal d;
    d.SetMantissa(value);
    return d;
}

std::optional<Decimal> Decimal::FromDouble(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (significantDigits < 1)
        significantDigits = 1;
    if (significantDigits > 17)
        significantDigits = 17;
    char buf[64];
    // One digit stands before the point, hence the precision of significantDigits - 1. With 15
    // digits 0.1 prints as 1.00000000000000e-01, which Parse turns into mantissa 10^14 at scale
    // 15, and the loop below reduces that to 1 at scale 1.
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, value);
    auto d = Parse(buf);
    if (!d)
        return std::nullopt;
    // A converted real carries no trailing zeros (0.1 -> 0.1, 1.5 -> 1.5).
    while (d->scale > 0 && d->Mantissa() % 10 == 0)
    {
        d->SetMantissa(d->Mantissa() / 10);
        --d->scale;
    }
    return d;
}

std::optional<Decimal> Decimal::Parse(std::string_view text)
{
    size_t i = 0, n = text.size();
    while (i < n && IsSpace(text[i]))
        ++i;
    while (n > i && IsSpace(text[n - 1]))
        --n;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        neg = text[i++] == '-';

    // Collect significant digits; the position of the point gives the scale.
    std::string digits;
    int pointPos = -1;
    bool anyDigit = false;
    bool inInteger = true;
    for (; i < n; ++i)
    {
        char c = text[i];
        if (c >= '0' && c <= '9')
        {
            anyDigit = true;
            // Leading zeros of the integer part are dropped, but those after the point are kept
            // for the place count: "0.05" collects "05" with pointPos 0, so two fraction digits.
            if (!(digits.empty() && c == '0'))
                digits += c;
            else if (pointPos >= 0)
                digits += c; // leading zeros of the fraction still count as places
        }
        else if (c == '.' && pointPos < 0)
        {
            pointPos = static_cast<int>(digits.size());
            inInteger = false;
        }
        else if (c == ',' && inInteger && anyDigit)
            continue;
        else
            break;
    }
    if (!anyDigit)
        return std::nullopt;
    int fractionDigits = pointPos < 0 ? 0 : static_cast<int>(digits.size()) - pointPos;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            eneg = text[i++] == '-';
        if (i >= n)
            return std::nullopt;
        long e = 0;
        // All exponent digits are consumed, but e stops growing once it reaches 100000, so a long
        // exponent cannot overflow.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            if (e < 100000)
                e = e * 10 + (text[i] - '0');
        exponent = eneg ? -e : e;
    }
    if (i != n)
        return std::nullopt;

    // Value = digits × 10^(exponent - fractionDigits).
    long scaleWanted = fractionDigits - exponent;
    // Strip leading zeros that came from the fraction.
    size_t lead = 0;
    while (lead + 1 < digits.size() && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);
    if (digits.empty())
        digits = "0";
    // A negative scale cannot be stored, so it becomes trailing zeros: "12e3" gives "12000" at
    // scale 0. Zero is left unpadded.
    if (scaleWanted < 0)
    {
        if (digits != "0")
            digits.append(static_cast<size_t>(-scaleWanted), '0');
        scaleWanted = 0;
    }
    // Too many places, or too many digits for 96 bits: round half to even.
    auto tooBig = [](const std::string& ds)
    {
        // The largest mantissa has 29 digits. Refusing longer strings first keeps the sum below
        // from overflowing 128 bits.
        if (ds.size() > 29)
            return true;
        U128 m = 0;
        for (char c : ds)
            m = m * 10 + static_cast<unsigned>(c - '0');
        return m > MaxMantissa;
    };
    // Drop the fewest trailing places that make it fit, then round once on
    // everything dropped (half to even), so no digit is rounded twice.
    auto roundAway = [&](size_t drop)
    {
        std::string kept = digits.substr(0, digits.size() - drop);
        std::string gone = digits.substr(digits.size() - drop);
        if (kept.empty())
            kept = "0";
        bool above = gone[0] > '5' || (gone[0] == '5' && gone.find_first_not_of('0', 1) != std::string::npos);
        bool half = gone[0] == '5' && gone.find_first_not_of('0', 1) == std::string::npos;
        // An exact half goes to the even neighbour: dropping one digit turns "125" into "12" and
        // "135" into "14". A carry through nines lengthens the number, as "995" becomes "100".
        if (above || (half && (kept.back() - '0') % 2 == 1))
        {
            int k = static_cast<int>(kept.size()) - 1;
            while (k >= 0 && kept[static_cast<size_t>(k)] == '9')
                kept[static_cast<size_t>(k--)] = '0';
            if (k < 0)
                kept.insert(kept.begin(), '1');
            else
                ++kept[static_cast<size_t>(k)];
        }
        return kept;
    };
    while (scaleWanted > MaxScale || (scaleWanted > 0 && tooBig(digits)))
    {
        size_t drop = scaleWanted > MaxScale ? static_cast<size_t>(scaleWanted - MaxScale) : 1;
        while (static_cast<long>(drop) < scaleWanted && drop < digits.size() && tooBig(digits.substr(0, digits.size() - drop)))
            ++drop;
        // For "1e-40" 12 places must go but there is one digit, so the result is 0 with scale 28.
        if (drop > digits.size())
        {
            // Every digit lies beyond the last place: the value rounds to zero.
            digits = "0";
        }
        else
            digits = roundAway(drop);
        scaleWanted -= static_cast<long>(drop);
    }
    // Only fraction places can be dropped, so an integer part that is too large, such as 1e29,
    // gives nothing.
    if (tooBig(digits))
        return std::nullopt;
    Decimal d;
    U128 m = 0;
    for (char c : digits)
        m = m * 10 + static_cast<unsigned>(c - '0');
    d.SetMantissa(m);
    d.scale = static_cast<uint8_t>(scaleWanted);
    d.negative = neg;
    return d;
}

std::string Decimal::ToString() const
{
    std::string digits;
    U128 m = Mantissa();
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads so that one digit is left before the point: mantissa 5 at scale 3 becomes "0005", then
    // "0.005".
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<size_t>(scale - static_cast<int>(digits.size()) + 1), '0');
    if (scale > 0)
        digits.insert(digits.size() - static_cast<size_t>(scale), ".");
    if (IsNegative())
        digits.insert(digits.begin(), '-');
    return digits;
}

double Decimal::ToDouble() const
{
    std::string text = ToString();
    double v = 0;
    // Reading the full decimal text rounds once, to the nearest double; converting the mantissa
    // and then dividing could round twice.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::optional<uint64_t> Decimal::RoundedMagnitude() const
{
    U128 p = Pow10(scale);
    U128 q = Mantissa() / p, r = Mantissa() % p;
    // Without this test an odd integer at scale 0 would be raised by one, because p / 2 and the
    // remainder are both 0. With a scale, 2.5 has q = 2 and stays 2, while 3.5 becomes 4.
    if (scale > 0)
    {
        U128 half = p / 2;
        if (r > half || (r == half && (q % 2 == 1)))
            ++q;
    }
    if (q > static_cast<U128>(UINT64_MAX))
        return std::nullopt;
    return static_cast<uint64_t>(q);
}

std::optional<int64_t> Decimal::ToInt64() const
{
    auto m = RoundedMagnitude();
    if (!m)
        return std::nullopt;
    if (IsNegative())
    {
        // The negative side reaches one further, to 2^63. The subtraction is done unsigned, where
        // it wraps, so that INT64_MIN can be formed without signed overflow.
        if (*m > static_cast<uint64_t>(INT64_MAX) + 1)
            return std::nullopt;
        return static_cast<int64_t>(0 - *m);
    }
    if (*m > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    return static_cast<int64_t>(*m);
}

std::optional<uint64_t> Decimal::ToUInt64() const
{
    auto m = RoundedMagnitude();
    // A negative value that rounds to zero is accepted, so -0.4 gives 0 and -1 gives nothing.
    if (!m || (IsNegative() && *m != 0))
        return std::nullopt;
    return m;
}

bool Decimal::operator==(const Decimal& other) const
{
    if (IsZero() && other.IsZero())
        return true;
    if (IsNegative() != other.IsNegative())
        return false;
    U128 a = Mantissa(), b = other.Mantissa();
    int sa = scale, sb = other.scale;
    // Bring both to the larger scale; 96-bit mantissas times 10^28 can exceed
    // 128 bits, so reduce trailing zeros first.
    while (sa > sb && a % 10 == 0)
    {
        a /= 10;
        --sa;
    }
    while (sb > sa && b % 10 == 0)
    {
        b /= 10;
        --sb;
    }
    // If the scales still differ, the value with the larger one ends in a nonzero digit that the
    // other cannot hold, so they are unequal: 1.25 against 1.5 stops at scales 2 and 1.
    return sa == sb && a == b;
}

} // namespace Kelvo::JSON
