#pragma once
// A 128-bit decimal real: a 96-bit unsigned mantissa, a sign and a scale of
// 0..28 decimal places. The scale is part of the value's text: 1.50 keeps two
// places and is written "1.50", never in exponent form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kelvo::JSON
{

class Decimal
{
public:
    static constexpr int MaxScale = 28;

    Decimal() = default;
    Decimal(int64_t value);
    static Decimal FromUInt64(uint64_t value);
    // The real rounded to `significantDigits` digits (15 for doubles, 7 for singles),
    // trailing zeros dropped. Not-a-number, infinities and values beyond the
    // decimal range give nothing.
    static std::optional<Decimal> FromDouble(double value, int significantDigits = 15);
    // Invariant text: optional white space and sign, digits with an optional '.'
    // fraction, ',' group separators in the integer part, an optional exponent.
    // Digits beyond the 28th place are rounded half to even. Nothing for other text.
    static std::optional<Decimal> Parse(std::string_view text);

    // Invariant text with the scale kept ("1.50", "-0.001", "12").
    std::string ToString() const;
    double ToDouble() const;
    // Rounded to an integer with halves to even; nothing when it does not fit.
    std::optional<int64_t> ToInt64() const;
    std::optional<uint64_t> ToUInt64() const;

    bool IsNegative() const { return negative && !IsZero(); }
    bool IsZero() const { return low == 0 && high == 0; }
    int Scale() const { return scale; }

    // Equal values compare equal whatever their scale (1.5 == 1.50).
    bool operator==(const Decimal& other) const;

private:
    // The 96-bit mantissa in two parts, so a decimal stays 16 bytes with
    // 8-byte alignment inside a scalar node.
    uint64_t low = 0;
    uint32_t high = 0;
    uint8_t scale = 0;
    bool negative = false;

    unsigned __int128 Mantissa() const { return (static_cast<unsigned __int128>(high) << 64) | low; }
    void SetMantissa(unsigned __int128 m)
    {
        low = static_cast<uint64_t>(m);
        high = static_cast<uint32_t>(m >> 64);
    }

    // Rounded integer magnitude, or nothing beyond 64 bits.
    std::optional<uint64_t> RoundedMagnitude() const;
};

} // namespace Kelvo::JSON
