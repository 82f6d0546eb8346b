#pragma once
// A calendar date and time: 64-bit ticks of 100 ns since 0001-01-01 00:00 plus a
// kind (Unspecified 0, Utc 1, Local 2), as stored in saves and content. Local and
// universal values convert through the device clock's local time zone
// (DeviceClock::LocalTimeZone), which tests can set.
//
// Comparison looks at the ticks only, whatever the kind. Arithmetic that leaves
// MinValue..MaxValue throws std::out_of_range; the time-zone conversions clamp
// to the range instead (so the minimum value converts without failing).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/TimeSpan.h"

namespace Engine
{

enum class DateTimeKind
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

enum class DayOfWeek
{
    Sunday = 0,
    Monday = 1,
    Tuesday = 2,
    Wednesday = 3,
    Thursday = 4,
    Friday = 5,
    Saturday = 6,
};

class DateTime
{
  public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'652'059 * TimeSpan::TicksPerDay - 1; // 9999-12-31 23:59:59.9999999
    // Ticks of 1970-01-01 00:00.
    static constexpr int64_t UnixEpochTicks = 719'162 * TimeSpan::TicksPerDay;

    constexpr DateTime() = default;
    // Throws std::out_of_range for ticks outside MinTicks..MaxTicks.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Throws std::out_of_range for a date or time that does not exist.
    DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             int32_t millisecond, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks, DateTimeKind::Unspecified); }

    // The device clock (injectable, see DeviceClock).
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime Today();

    static bool IsLeapYear(int32_t year);
    // Throws std::out_of_range for a month outside 1..12 or a year outside 1..9999.
    static int32_t DaysInMonth(int32_t year, int32_t month);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks, kind); }

    constexpr int64_t Ticks() const { return ticks; }
    constexpr DateTimeKind Kind() const { return kind; }

    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t Hour() const { return static_cast<int32_t>(ticks / TimeSpan::TicksPerHour % 24); }
    int32_t Minute() const { return static_cast<int32_t>(ticks / TimeSpan::TicksPerMinute % 60); }
    int32_t Second() const { return static_cast<int32_t>(ticks / TimeSpan::TicksPerSecond % 60); }
    int32_t Millisecond() const { return static_cast<int32_t>(ticks / TimeSpan::TicksPerMillisecond % 1000); }
    Engine::DayOfWeek DayOfWeek() const;
    // 1 for 1 January.
    int32_t DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks % TimeSpan::TicksPerDay); }

    // Each returns a changed copy with the same kind; the fractional forms round
    // to the nearest millisecond. Leaving the range throws std::out_of_range.
    DateTime Add(TimeSpan value) const;
    DateTime AddTicks(int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is clamped to the length of the resulting month (31 Jan + 1 month = 28/29 Feb).
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t years) const;
    DateTime Subtract(TimeSpan value) const;
    TimeSpan Subtract(DateTime value) const { return TimeSpan(ticks - value.ticks); }

    // Utc values stay; Unspecified ones are taken as local. Clamped to the range.
    DateTime ToUniversalTime() const;
    // Local values stay; Unspecified ones are taken as universal. Clamped to the range.
    DateTime ToLocalTime() const;

    // Custom or standard pattern in the invariant culture: "yyyyMMdd'T'HHmmss'Z'",
    // "yyyyMMdd", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", and the one-letter standard
    // forms d D t T g G s u o r. '/' and ':' give '/' and ':'.
    std::string Format(std::string_view pattern) const;
    // The same with the current locale's date and time separators for '/' and ':'
    // (Numbers::CurrentLocale), for texts shown to the player.
    std::string FormatLocal(std::string_view pattern) const;
    // The invariant general form "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;

    // Exactly "ddd, dd MMM yyyy HH:mm:ss GMT" (the HTTP Date header form) with
    // English names and a day name that matches the date; the result is Utc.
    // Anything else (a numeric zone offset, extra spaces, a wrong day name) fails.
    static std::optional<DateTime> ParseRfc1123(std::string_view text);

    DateTime operator+(TimeSpan v) const { return Add(v); }
    DateTime operator-(TimeSpan v) const { return Subtract(v); }
    TimeSpan operator-(DateTime v) const { return Subtract(v); }
    constexpr bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    constexpr auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }

  private:
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

std::string ToText(const DateTime& value);
std::string ToText(DateTimeKind kind);

namespace Calendar
{
// Days from 0001-01-01 to the given date; the date must exist.
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day);
// The weekday of a day number counted from 0001-01-01 (a Monday).
DayOfWeek DayOfWeekOfDayNumber(int64_t dayNumber);
} // namespace Calendar

} // namespace Engine
