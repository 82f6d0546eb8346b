#pragma once
// Number text and rounding shared by every subsystem.
//
// Stored and exchanged texts use the invariant general format ("G7" for single
// reals, "G15" for double reals: '.' decimal point, no grouping, scientific form
// "1.234568E+07" / "1E-05" outside the fixed range). Texts shown to the player
// use the current locale, which tests can switch.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

struct NumberLocale
{
    char decimalSeparator = '.';
    std::string negativeSign = "-";
    char groupSeparator = ',';
    char dateSeparator = '/';
    char timeSeparator = ':';

    static NumberLocale Invariant();
    // A ',' decimal locale (as many European ones): "1,5", dates "dd.MM.yyyy".
    static NumberLocale Comma();
};

namespace Numbers
{

constexpr int SinglePrecision = 7;
constexpr int DoublePrecision = 15;

// Invariant general format with the given significant digits.
std::string General(double value, int precision);
inline std::string General(float value) { return General(static_cast<double>(value), SinglePrecision); }
inline std::string General(double value) { return General(value, DoublePrecision); }

// Fixed notation with exactly `decimals` digits after the point, invariant ("1.50").
std::string Fixed(double value, int decimals);

// The same forms in the current locale, for texts shown to the player.
std::string LocalGeneral(double value, int precision);
inline std::string LocalGeneral(float value) { return LocalGeneral(static_cast<double>(value), SinglePrecision); }
std::string LocalFixed(double value, int decimals);
// Replaces the invariant '.' and '-' of an invariant number text by the locale's.
std::string Localize(std::string_view invariantNumberText);

// Rounding to the nearest with halves to even (1.5 -> 2, 2.5 -> 2).
double RoundHalfEven(double value);
double RoundHalfEven(double value, int decimals);
// Truncation toward zero, saturating at the 32-bit range.
int32_t TruncateToInt(double value);
// Rounded to the nearest integer with halves to even, saturating at the 32-bit range.
int32_t RoundToInt(double value);

// Strict invariant parse of the whole text (leading/trailing white space allowed).
std::optional<double> ParseDouble(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);

const NumberLocale& CurrentLocale();
void SetCurrentLocale(const NumberLocale& locale);

} // namespace Numbers

} // namespace Engine
