#pragma once
// A signed length of time in 100-nanosecond ticks, with the totals in double
// precision that timers and progress bars read (TotalSeconds, TotalDays, ...).
// Operations that leave the 64-bit tick range throw std::overflow_error.

#include <cstdint>
#include <string>

namespace Engine
{

class TimeSpan
{
  public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks(ticks) {}
    // Throws std::overflow_error when the total leaves the tick range.
    TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
    TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }

    // Rounded to the nearest millisecond (halves away from zero); NaN or a value
    // outside the range throws std::overflow_error.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(int64_t value) { return TimeSpan(value); }

    constexpr int64_t Ticks() const { return ticks; }
    // Whole parts, truncated toward zero and carrying the sign.
    constexpr int32_t Days() const { return static_cast<int32_t>(ticks / TicksPerDay); }
    constexpr int32_t Hours() const { return static_cast<int32_t>((ticks / TicksPerHour) % 24); }
    constexpr int32_t Minutes() const { return static_cast<int32_t>((ticks / TicksPerMinute) % 60); }
    constexpr int32_t Seconds() const { return static_cast<int32_t>((ticks / TicksPerSecond) % 60); }
    constexpr int32_t Milliseconds() const
    {
        return static_cast<int32_t>((ticks / TicksPerMillisecond) % 1000);
    }

    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;

    // Throw std::overflow_error on overflow (Negate of MinValue included).
    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;

    // "[-][d.]hh:mm:ss[.fffffff]", e.g. "1.02:03:04.5000000", "-00:00:30".
    std::string ToString() const;

    TimeSpan operator+(TimeSpan o) const { return Add(o); }
    TimeSpan operator-(TimeSpan o) const { return Subtract(o); }
    TimeSpan operator-() const { return Negate(); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

  private:
    int64_t ticks = 0;
};

std::string ToText(const TimeSpan& value);

} // namespace Engine
