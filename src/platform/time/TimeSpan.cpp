/*
 * Turns whole and fractional units of time into a 64-bit count of ticks, and that count back into
 * doubles or text. Whole-number constructors go through TimeToTicks and the conversions from
 * double through Interval; both reach whole milliseconds first, check them against the range and
 * only then scale to ticks. Arithmetic works on the ticks directly, throws where a result would
 * not fit, and returns a new value.
 */
#include "platform/time/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Engine
{

namespace
{

constexpr double MillisecondsPerTick = 1.0 / TimeSpan::TicksPerMillisecond;
constexpr double SecondsPerTick = 1.0 / TimeSpan::TicksPerSecond;
constexpr double MinutesPerTick = 1.0 / TimeSpan::TicksPerMinute;
constexpr double HoursPerTick = 1.0 / TimeSpan::TicksPerHour;
constexpr double DaysPerTick = 1.0 / TimeSpan::TicksPerDay;
// Division truncates toward zero, so a millisecond count within these two limits can be multiplied
// by TicksPerMillisecond without overflow.
constexpr int64_t MaxMilliseconds = INT64_MAX / TimeSpan::TicksPerMillisecond;
constexpr int64_t MinMilliseconds = INT64_MIN / TimeSpan::TicksPerMillisecond;

TimeSpan Interval(double value, double millisecondsPerUnit)
{
    if (std::isnan(value)) throw std::overflow_error("TimeSpan does not accept NaN");
    double millis = value * millisecondsPerUnit;
    // The cast below drops the fraction, so half a millisecond is added away from zero first: 2.5
    // becomes 3.0 and then 3, -2.5 becomes -3.
    millis += value >= 0 ? 0.5 : -0.5;
    // Checked while still a double, because casting an out-of-range double to int64_t is
    // undefined. Infinity is caught here too.
    if (millis > static_cast<double>(MaxMilliseconds) || millis < static_cast<double>(MinMilliseconds))
        throw std::overflow_error("TimeSpan overflowed because the duration is too long");
    return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

// Parts may exceed their usual range or differ in sign, since they are simply summed: 1 hour and
// -30 minutes give 1,800,000 ms, or 18,000,000,000 ticks.
int64_t TimeToTicks(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds)
{
    // Every argument is 32-bit, so the sum in milliseconds cannot overflow 64 bits.
    int64_t total = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
    if (total > MaxMilliseconds || total < MinMilliseconds)
        throw std::overflow_error("TimeSpan overflowed because the duration is too long");
    return total * TimeSpan::TicksPerMillisecond;
}

} // namespace

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds)
    : ticks(TimeToTicks(0, hours, minutes, seconds, 0))
{
}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds)
    : ticks(TimeToTicks(days, hours, minutes, seconds, milliseconds))
{
}

TimeSpan TimeSpan::FromDays(double value)
{
    return Interval(value, 86'400'000.0);
}
TimeSpan TimeSpan::FromHours(double value)
{
    return Interval(value, 3'600'000.0);
}
TimeSpan TimeSpan::FromMinutes(double value)
{
    return Interval(value, 60'000.0);
}
TimeSpan TimeSpan::FromSeconds(double value)
{
    return Interval(value, 1000.0);
}
TimeSpan TimeSpan::FromMilliseconds(double value)
{
    return Interval(value, 1.0);
}

double TimeSpan::TotalDays() const
{
    return static_cast<double>(ticks) * DaysPerTick;
}
double TimeSpan::TotalHours() const
{
    return static_cast<double>(ticks) * HoursPerTick;
}
double TimeSpan::TotalMinutes() const
{
    return static_cast<double>(ticks) * MinutesPerTick;
}
double TimeSpan::TotalSeconds() const
{
    return static_cast<double>(ticks) * SecondsPerTick;
}
double TimeSpan::TotalMilliseconds() const
{
    double value = static_cast<double>(ticks) * MillisecondsPerTick;
    // MaxValue comes to a fraction above the whole-millisecond limit, so it is cut to
    // 922337203685477.
    if (value > static_cast<double>(MaxMilliseconds)) return static_cast<double>(MaxMilliseconds);
    if (value < static_cast<double>(MinMilliseconds)) return static_cast<double>(MinMilliseconds);
    return value;
}

TimeSpan TimeSpan::Add(TimeSpan other) const
{
    int64_t result = 0;
    if (__builtin_add_overflow(ticks, other.ticks, &result))
        throw std::overflow_error("TimeSpan overflowed because the duration is too long");
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const
{
    int64_t result = 0;
    if (__builtin_sub_overflow(ticks, other.ticks, &result))
        throw std::overflow_error("TimeSpan overflowed because the duration is too long");
    return TimeSpan(result);
}

TimeSpan TimeSpan::Negate() const
{
    // The negative range reaches one tick further than the positive one, so this value has no
    // counterpart; Duration throws on it for the same reason.
    if (ticks == INT64_MIN) throw std::overflow_error("The negation of the minimum TimeSpan is invalid");
    return TimeSpan(-ticks);
}

TimeSpan TimeSpan::Duration() const
{
    return ticks < 0 ? Negate() : *this;
}

std::string TimeSpan::ToString() const
{
    // Work on the magnitude as unsigned so MinValue formats without overflow.
    uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    uint64_t days = magnitude / TicksPerDay;
    uint64_t rest = magnitude % TicksPerDay;
    char buffer[64];
    // n counts the characters so far, and each part is appended at buffer + n. The longest text,
    // with sign, eight digits of days and a fraction, has 26 characters and fits.
    int n = std::snprintf(buffer, sizeof buffer, "%s", ticks < 0 ? "-" : "");
    if (days > 0)
        n += std::snprintf(buffer + n, sizeof buffer - n, "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(buffer + n, sizeof buffer - n, "%02llu:%02llu:%02llu",
                       static_cast<unsigned long long>(rest / TicksPerHour),
                       static_cast<unsigned long long>(rest / TicksPerMinute % 60),
                       static_cast<unsigned long long>(rest / TicksPerSecond % 60));
    // Seven digits because a second has 10,000,000 ticks; the zero padding keeps the place value,
    // so 1 ms (10,000 ticks) prints as .0010000.
    if (uint64_t fraction = rest % TicksPerSecond; fraction > 0)
        std::snprintf(buffer + n, sizeof buffer - n, ".%07llu", static_cast<unsigned long long>(fraction));
    return buffer;
}

std::string ToText(const TimeSpan& value)
{
    return value.ToString();
}

} // namespace Engine
