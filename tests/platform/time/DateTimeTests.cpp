/*
 * Checks date arithmetic, text formats, zone conversion and the replaceable clock, largely against
 * literal values worked out beforehand. Conversions and the current time read state shared by the
 * whole process: the clock source, the local zone and the number locale. A test therefore sets
 * that state first and then asks for the converted or formatted value, and the fixture puts the
 * defaults back afterwards. The last tests change the TZ variable and compare the zone read from
 * the system with zones built from rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/time/DateTime.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeZone.h"

using namespace Engine;

namespace
{

class DateTimeTest : public ::testing::Test
{
  protected:
    // Runs after each test of the fixture, even when an assertion has ended it early. Without
    // these resets a fixed zone, a frozen clock or a changed separator would leak into the next
    // test of the same process.
    void TearDown() override
    {
        DeviceClock::ResetLocalTimeZone();
        DeviceClock::ResetSource();
        Numbers::SetCurrentLocale(NumberLocale::Invariant());
    }
};

} // namespace

TEST_F(DateTimeTest, TicksOfKnownMoments)
{
    // A tick is 100 nanoseconds, counted from the start of year 1. The days from there to 1
    // January 2025 number 739251, and 739251 * 864000000000 ticks per day gives this value.
    EXPECT_EQ(DateTime(2025, 1, 1, 0, 0, 0, DateTimeKind::Utc).Ticks(), 638712864000000000LL);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    // The largest value is one tick before the year 10000 would begin, which is why it ends in
    // nines and not on a whole second.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), 3155378975999999999LL);
    // A millisecond has 10000 ticks. The constructor gives the first tick of millisecond 999, so
    // 9999 more ticks remain before the end of the range.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9999);

    DateTime t(638712864000000000LL, DateTimeKind::Utc);
    EXPECT_EQ(t.Year(), 2025);
    EXPECT_EQ(t.Month(), 1);
    EXPECT_EQ(t.Day(), 1);
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    // Pins the underlying numbers too, so reordering the enumerators fails here even if everything
    // still compiles.
    EXPECT_EQ(static_cast<int>(DateTimeKind::Unspecified), 0);
    EXPECT_EQ(static_cast<int>(DateTimeKind::Local), 2);
}

TEST_F(DateTimeTest, PartsDayOfWeekAndDayOfYear)
{
    struct Case
    {
        DateTime value;
        int year, month, day, hour, minute, second, millisecond;
        DayOfWeek weekday;
        int dayOfYear;
    };
    // The rows sit around leap days. 1 March is day 61 in 2000 (31 + 29 + 1) but day 60 in 1900,
    // because a century year is a leap year only when 400 divides it. The first and last
    // representable days cover the ends of the range.
    const Case cases[] = {
        {DateTime(1, 1, 1), 1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1},
        {DateTime(2024, 2, 29, 13, 14, 15, 678), 2024, 2, 29, 13, 14, 15, 678, DayOfWeek::Thursday, 60},
        {DateTime(2024, 12, 29), 2024, 12, 29, 0, 0, 0, 0, DayOfWeek::Sunday, 364},
        {DateTime(2024, 12, 31, 23, 59, 59, 999), 2024, 12, 31, 23, 59, 59, 999, DayOfWeek::Tuesday, 366},
        {DateTime(2023, 12, 31), 2023, 12, 31, 0, 0, 0, 0, DayOfWeek::Sunday, 365},
        {DateTime(2000, 3, 1), 2000, 3, 1, 0, 0, 0, 0, DayOfWeek::Wednesday, 61},
        {DateTime(1900, 3, 1), 1900, 3, 1, 0, 0, 0, 0, DayOfWeek::Thursday, 60},
        {DateTime::MaxValue(), 9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday, 365},
    };
    for (const Case& c : cases)
    {
        // Every case runs through the same assertions, so the trace is what tells which moment
        // failed.
        SCOPED_TRACE(c.value.Format("o"));
        EXPECT_EQ(c.value.Year(), c.year);
        EXPECT_EQ(c.value.Month(), c.month);
        EXPECT_EQ(c.value.Day(), c.day);
        EXPECT_EQ(c.value.Hour(), c.hour);
        EXPECT_EQ(c.value.Minute(), c.minute);
        EXPECT_EQ(c.value.Second(), c.second);
        EXPECT_EQ(c.value.Millisecond(), c.millisecond);
        EXPECT_EQ(c.value.DayOfWeek(), c.weekday);
        EXPECT_EQ(c.value.DayOfYear(), c.dayOfYear);
    }
}

TEST_F(DateTimeTest, InvalidDatesAndRangeThrow)
{
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
    // A single integer is a raw tick count, and the range starts at 0.
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
    // NaN compares false with both limits, so a plain "too small or too large" test would let it
    // through. It has to end in the same exception as a value outside the range.
    EXPECT_THROW(DateTime::MinValue().AddDays(std::nan("")), std::out_of_range);
    // The month after December 9999 lies in year 10000. Clamping applies to the day of the month,
    // not to the range of years.
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), std::out_of_range);
}

TEST_F(DateTimeTest, AddOperationsKeepKindAndClampMonths)
{
    DateTime start(2024, 1, 31, 10, 0, 0, DateTimeKind::Utc);
    // The day is cut to the length of the target month: 31 January becomes 29 February in 2024, 28
    // February in 2025 for 13 months, and 30 November for two months back. The time of day stays
    // at 10:00.
    EXPECT_EQ(start.AddMonths(1), DateTime(2024, 2, 29, 10, 0, 0));
    EXPECT_EQ(start.AddMonths(13), DateTime(2025, 2, 28, 10, 0, 0));
    EXPECT_EQ(start.AddMonths(-2), DateTime(2023, 11, 30, 10, 0, 0));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    // Fractions of a day count: one day leads to 1 February 10:00 and the half day adds 12 hours,
    // giving 22:00.
    EXPECT_EQ(start.AddDays(1.5), DateTime(2024, 2, 1, 22, 0, 0));
    EXPECT_EQ(start.AddHours(-10), DateTime(2024, 1, 31));
    EXPECT_EQ(start.AddMinutes(90), DateTime(2024, 1, 31, 11, 30, 0));
    EXPECT_EQ(start.AddSeconds(0.0004).Ticks(), start.Ticks()); // rounds to whole milliseconds
    // Exactly half a millisecond rounds away from zero, so 0.5 ms becomes 1 and, on the next line,
    // -1.5 ms becomes -2.
    EXPECT_EQ(start.AddSeconds(0.0005).Ticks(), start.Ticks() + TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(start.AddMilliseconds(-1.5).Ticks(), start.Ticks() - 2 * TimeSpan::TicksPerMillisecond);
    // The equality checks above say nothing about the kind, so it needs checks of its own, for the
    // Add methods and for the operator.
    EXPECT_EQ(start.AddMonths(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ((start + TimeSpan(1, 0, 0)).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(start.Date(), DateTime(2024, 1, 31));
    EXPECT_EQ(start.TimeOfDay(), TimeSpan(10, 0, 0));

    // Comparison ignores the kind.
    EXPECT_EQ(DateTime(2024, 1, 1, DateTimeKind::Utc), DateTime(2024, 1, 1, DateTimeKind::Local));
    EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2));
    EXPECT_EQ((DateTime(2024, 1, 2) - DateTime(2024, 1, 1)).TotalHours(), 24.0);
}

TEST_F(DateTimeTest, TimeSpanTotalsPartsAndText)
{
    // One day, 2 h, 3 min and 4.5 s make 86400 + 7200 + 180 + 4.5 = 93784.5 seconds. The parts
    // give one unit's share of the span, while the totals express the whole span in one unit.
    TimeSpan span(1, 2, 3, 4, 500);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 500);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 93784.5);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), 93784.5 / 60);
    EXPECT_DOUBLE_EQ(span.TotalDays(), 93784.5 / 86400);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 93784500.0);
    // The fraction has seven digits because a tick is a ten-millionth of a second. The next line
    // shows that the day part and the fraction are left out when they are zero.
    EXPECT_EQ(span.ToString(), "1.02:03:04.5000000");
    EXPECT_EQ(TimeSpan::FromSeconds(-30).ToString(), "-00:00:30");
    // The smallest span is -2^63 ticks, and its magnitude does not fit in a signed 64-bit integer.
    // Text made by simply negating the ticks would overflow here; Negate() throws for the same
    // reason further down.
    EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
    TimeSpan negative = TimeSpan::FromSeconds(-90.25);
    // Parts of a negative span are cut toward zero and carry the sign: -90.25 s splits into -1
    // minute, -30 seconds and -250 milliseconds.
    EXPECT_EQ(negative.Minutes(), -1);
    EXPECT_EQ(negative.Seconds(), -30);
    EXPECT_EQ(negative.Duration(), TimeSpan::FromSeconds(90.25));
    EXPECT_EQ(TimeSpan::FromDays(0.5), TimeSpan(12, 0, 0));
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.4999).Ticks(), TimeSpan::TicksPerMillisecond);
    EXPECT_THROW(TimeSpan::FromDays(1e300), std::overflow_error);
    // NaN is reported as an overflow here, while DateTime's Add methods report it as out of range.
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::overflow_error);
    EXPECT_THROW(TimeSpan::MinValue().Negate(), std::overflow_error);
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
    EXPECT_EQ(Format("{0}", TimeSpan(0, 1, 0)), "00:01:00");
}

TEST_F(DateTimeTest, InvariantFormats)
{
    // Month 1, day 2, hour 3, minute 4 and second 5 all differ, so two swapped fields show up in
    // the text.
    DateTime t(2024, 1, 2, 3, 4, 5, 60, DateTimeKind::Utc);
    // Quoted letters are copied as they are. This Z is plain text and does not depend on the kind,
    // unlike the Z that "o" appends for a universal time below.
    EXPECT_EQ(t.Format("yyyyMMdd'T'HHmmss'Z'"), "20240102T030405Z");
    EXPECT_EQ(t.Format("yyyyMMdd"), "20240102");
    EXPECT_EQ(t.Format("HH:mm:ss dd/MM/yyyy"), "03:04:05 02/01/2024");
    EXPECT_EQ(t.Format("ddd, dd MMM yyyy HH:mm:ss 'GMT'"), "Tue, 02 Jan 2024 03:04:05 GMT");
    EXPECT_EQ(t.Format("r"), "Tue, 02 Jan 2024 03:04:05 GMT");
    EXPECT_EQ(t.Format("o"), "2024-01-02T03:04:05.0600000Z");
    EXPECT_EQ(t.Format("s"), "2024-01-02T03:04:05");
    // For 60 ms, fff keeps all three digits (060), FFF drops trailing zeros (06) and f keeps the
    // first digit (0).
    EXPECT_EQ(t.Format("dddd d MMMM yy, h tt, fff FFF f"), "Tuesday 2 January 24, 3 AM, 060 06 0");
    EXPECT_EQ(t.Format("HH:mm:ss.FFF"), "03:04:05.06");
    // When all the F digits are zero the dot before them goes too, so no "00:00:00." is left over.
    EXPECT_EQ(DateTime(2024, 1, 2).Format("HH:mm:ss.FFF"), "00:00:00");
    // Three ways around the usual meaning: a backslash makes d a literal letter, double quotes
    // keep yyyy as text, and %d asks for the day number.
    EXPECT_EQ(t.Format("\\d\"yyyy\"%d"), "dyyyy2");
    // The default text puts the month first, so 2 January reads 01/02/2024.
    EXPECT_EQ(t.ToString(), "01/02/2024 03:04:05");
    EXPECT_EQ(Format("{0}", t), "01/02/2024 03:04:05");
    EXPECT_EQ(DateTime(2024, 1, 2, 15, 0, 0).Format("hh tt"), "03 PM");
    EXPECT_THROW(t.Format("'unclosed"), std::invalid_argument);
}

TEST_F(DateTimeTest, LocalFormatUsesTheLocaleSeparatorsOnly)
{
    DateTime t(2024, 3, 5, 7, 8, 9);
    NumberLocale locale = NumberLocale::Invariant();
    locale.dateSeparator = '.';
    locale.timeSeparator = '-';
    // The locale is set for the whole process. FormatLocal picks up its separators, while Format
    // stays invariant, as the last check shows with the same pattern.
    Numbers::SetCurrentLocale(locale);
    EXPECT_EQ(t.FormatLocal("HH:mm:ss dd/MM/yyyy"), "07-08-09 05.03.2024");
    EXPECT_EQ(t.FormatLocal("HH':'mm"), "07:08"); // quoted separators stay as written
    EXPECT_EQ(t.Format("HH:mm:ss dd/MM/yyyy"), "07:08:09 05/03/2024");
}

TEST_F(DateTimeTest, Rfc1123Parse)
{
    auto parsed = DateTime::ParseRfc1123("Tue, 15 Nov 1994 08:12:31 GMT");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, DateTime(1994, 11, 15, 8, 12, 31));
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc);
    // Writing the parsed moment with "r" and parsing it again must give the same optional, so the
    // two directions share one layout.
    EXPECT_EQ(DateTime::ParseRfc1123(parsed->Format("r")), parsed);

    // The parser accepts one exact layout: two-digit hour, no leading space, exact letter case, a
    // real date and a day name that matches it. Anything else gives an empty optional instead of
    // an exception.
    const char* rejected[] = {
        "Tue, 15 Nov 1994 08:12:31 +0000", // numeric offset
        "Tue, 15 Nov 1994 08:12:31 UTC",
        "Wed, 15 Nov 1994 08:12:31 GMT", // wrong day name
        "Tue, 15 Nov 1994 8:12:31 GMT",    " Tue, 15 Nov 1994 08:12:31 GMT", "Tue, 15 nov 1994 08:12:31 GMT",
        "Tuesday, 15-Nov-94 08:12:31 GMT",
        "Thu, 29 Feb 2023 08:12:31 GMT", // no such day
        "Tue, 15 Nov 1994 24:00:00 GMT",   "Mon, 01 Jan 0000 00:00:00 GMT",  "",
    };
    for (const char* text : rejected)
        EXPECT_FALSE(DateTime::ParseRfc1123(text).has_value()) << text;
}

TEST_F(DateTimeTest, LocalAndUniversalThroughFixedZone)
{
    DeviceClock::SetLocalTimeZone(TimeZone::Fixed("UTC+3", TimeSpan(3, 0, 0)));
    DateTime utc(2024, 12, 31, 22, 30, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local, DateTime(2025, 1, 1, 1, 30, 0)); // past midnight and into the next year
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // A value that already has the wanted kind comes back unchanged, so converting twice does not
    // shift it twice.
    EXPECT_EQ(local.ToLocalTime(), local);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    // Unspecified counts as local for ToUniversalTime and as universal for ToLocalTime.
    EXPECT_EQ(DateTime(2024, 1, 1, 12, 0, 0).ToUniversalTime(), DateTime(2024, 1, 1, 9, 0, 0));
    EXPECT_EQ(DateTime(2024, 1, 1, 12, 0, 0).ToLocalTime(), DateTime(2024, 1, 1, 15, 0, 0));
    // Both specifiers print the offset for a local time. For a universal time they differ: zzz
    // prints +00:00 and K prints Z.
    EXPECT_EQ(local.Format("zzz K"), "+03:00 +03:00");
    EXPECT_EQ(utc.Format("zzz K"), "+00:00 Z");

    // The conversions clamp at the ends instead of failing.
    DeviceClock::SetLocalTimeZone(TimeZone::Fixed("UTC-8", TimeSpan(-8, 0, 0)));
    // Eight hours before the first moment would be a negative tick count. The second case reads
    // the last moment as local time, and going to universal would add eight hours past the end.
    EXPECT_EQ(DateTime::MinValue().ToLocalTime(), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().ToUniversalTime(), DateTime::MaxValue());
}

TEST_F(DateTimeTest, DaylightSavingZoneChangesAtItsRules)
{
    DeviceClock::SetLocalTimeZone(TimeZone::CentralEuropean());
    auto zone = DeviceClock::LocalTimeZone();
    struct Case
    {
        DateTime utc;
        DateTime local;
    };
    // Both changes happen at 01:00 universal time. In March one second takes the wall clock from
    // 01:59:59 to 03:00:00, so hour 2 is missing; in October it goes from 02:59:59 back to
    // 02:00:00, so hour 2 occurs twice.
    const Case cases[] = {
        {DateTime(2024, 1, 15, 12, 0, 0), DateTime(2024, 1, 15, 13, 0, 0)},
        {DateTime(2024, 3, 31, 0, 59, 59), DateTime(2024, 3, 31, 1, 59, 59)}, // last Sunday of March
        {DateTime(2024, 3, 31, 1, 0, 0), DateTime(2024, 3, 31, 3, 0, 0)},
        {DateTime(2024, 7, 1, 22, 0, 0), DateTime(2024, 7, 2, 0, 0, 0)}, // summer midnight
        {DateTime(2024, 10, 27, 0, 59, 59), DateTime(2024, 10, 27, 2, 59, 59)},
        {DateTime(2024, 10, 27, 1, 0, 0), DateTime(2024, 10, 27, 2, 0, 0)},  // back to standard
        {DateTime(2024, 12, 28, 23, 0, 0), DateTime(2024, 12, 29, 0, 0, 0)}, // Sunday 29 December
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utc.Format("o"));
        // The table holds values without a kind. This labels the same reading as universal time
        // without moving it.
        DateTime utc = DateTime::SpecifyKind(c.utc, DateTimeKind::Utc);
        EXPECT_EQ(utc.ToLocalTime(), c.local);
    }
    // In universal time this is still Saturday, so the weekday must come from the shifted ticks.
    EXPECT_EQ(DateTime(2024, 12, 28, 23, 0, 0, DateTimeKind::Utc).ToLocalTime().DayOfWeek(),
              DayOfWeek::Sunday);
    // Summer wall time maps back with the summer offset.
    EXPECT_EQ(DateTime(2024, 7, 2, 0, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 7, 1, 22, 0, 0));
    // A skipped wall time and a repeated one both use the standard offset.
    EXPECT_EQ(DateTime(2024, 3, 31, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 3, 31, 1, 30, 0));
    // 02:30 occurs at 00:30 and again at 01:30 universal time, and the standard offset picks the
    // later one. The skipped 02:30 above maps to 01:30 universal, which would read back as 03:30.
    EXPECT_EQ(DateTime(2024, 10, 27, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 10, 27, 1, 30, 0));
    EXPECT_TRUE(zone->IsDaylightSavingTime(DateTime(2024, 7, 1).Ticks()));
    EXPECT_FALSE(zone->IsDaylightSavingTime(DateTime(2024, 12, 1).Ticks()));

    auto eastern = TimeZone::UsEastern();
    // The rule is in wall time, so the universal hour differs between the changes: 02:00 at -5 is
    // 07:00 in March, and 02:00 at -4 is 06:00 in November.
    EXPECT_EQ(eastern->OffsetAtUtc(DateTime(2024, 3, 10, 6, 59, 59).Ticks()), TimeSpan(-5, 0, 0));
    EXPECT_EQ(eastern->OffsetAtUtc(DateTime(2024, 3, 10, 7, 0, 0).Ticks()), TimeSpan(-4, 0, 0));
    EXPECT_EQ(eastern->OffsetAtUtc(DateTime(2024, 11, 3, 5, 59, 59).Ticks()), TimeSpan(-4, 0, 0));
    EXPECT_EQ(eastern->OffsetAtUtc(DateTime(2024, 11, 3, 6, 0, 0).Ticks()), TimeSpan(-5, 0, 0));

    // Southern hemisphere: daylight across the year end.
    auto southern = TimeZone::WithDaylightSaving("South", TimeSpan(10, 0, 0), TimeSpan(1, 0, 0),
                                                 {10, 1, DayOfWeek::Sunday, TimeSpan(2, 0, 0)},
                                                 {4, 1, DayOfWeek::Sunday, TimeSpan(3, 0, 0)});
    // Daylight time starts in October and ends in April, so January belongs to it although it
    // comes before the start within its own year. A plain "start <= t < end" test would get this
    // wrong.
    EXPECT_EQ(southern->OffsetAtUtc(DateTime(2024, 1, 1).Ticks()), TimeSpan(11, 0, 0));
    EXPECT_EQ(southern->OffsetAtUtc(DateTime(2024, 6, 1).Ticks()), TimeSpan(10, 0, 0));
}

TEST_F(DateTimeTest, DeviceClockIsInjectable)
{
    DeviceClock::SetLocalTimeZone(TimeZone::Fixed("UTC+2", TimeSpan(2, 0, 0)));
    DeviceClock::SetFixed(DateTime(2024, 12, 31, 21, 59, 59, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 12, 31, 21, 59, 59));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    // One second more brings the local clock to midnight while universal time is still at 22:00 on
    // 31 December, so Today() must follow the local day.
    DeviceClock::Advance(TimeSpan::FromSeconds(1));
    EXPECT_EQ(DateTime::Today(), DateTime(2025, 1, 1));

    // The clock stores universal time, so a local moment is converted through the zone set above:
    // 12:00 - 2 h = 10:00. The zone has to be set first.
    DeviceClock::SetFixed(DateTime(2025, 6, 1, 12, 0, 0, DateTimeKind::Local)); // a local moment
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2025, 6, 1, 10, 0, 0));

    int64_t ticks = 1000;
    // The source is asked again on each read, so the change to 2000 is seen without setting it
    // anew. The lambda refers to a local variable and must be replaced before the clock is read
    // after this test.
    DeviceClock::SetSource([&] { return ticks; });
    EXPECT_EQ(DeviceClock::UtcNowTicks(), 1000);
    ticks = 2000;
    EXPECT_EQ(DateTime::UtcNow().Ticks(), 2000);

    DeviceClock::ResetSource();
    DateTime now = DateTime::UtcNow();
    // The real time cannot be compared with a literal. A lower bound is enough, since 2000 ticks
    // would still be in year 1.
    EXPECT_GT(now.Year(), 2020);
}

namespace
{

// Sets TZ for the life of the object and puts the previous value back.
class ScopedTz
{
  public:
    explicit ScopedTz(const char* value)
    {
        // The value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* saved = std::getenv("TZ")) previous = saved;
        setenv("TZ", value, 1);
        // The C library keeps its own parsed copy of TZ. tzset makes it read the variable again,
        // here and after the old value is restored.
        tzset();
    }
    ~ScopedTz()
    {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    // Empty means TZ was not set at all, which differs from set to an empty text: the destructor
    // then removes the variable.
    std::optional<std::string> previous;
};

} // namespace

TEST_F(DateTimeTest, SystemAndRuleZonesAgreeAroundEveryChange)
{
    // POSIX rules need no zone database; each matches one of the rule zones.
    struct Case
    {
        const char* tz;
        std::shared_ptr<const TimeZone> rules;
        DateTime skippedWallTime;
        DateTime repeatedWallTime;
        TimeSpan standard;
    };
    // POSIX offsets have the opposite sign, so EST5 is UTC-5 and CET-1 is UTC+1. M3.2.0 is the
    // second Sunday of March and M10.5.0 the last Sunday of October; the change is at 02:00 unless
    // a slash gives another hour.
    const Case cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", TimeZone::UsEastern(), DateTime(2024, 3, 10, 2, 30, 0),
         DateTime(2024, 11, 3, 1, 30, 0), TimeSpan(-5, 0, 0)},
        {"CET-1CEST,M3.5.0,M10.5.0/3", TimeZone::CentralEuropean(), DateTime(2024, 3, 31, 2, 30, 0),
         DateTime(2024, 10, 27, 2, 30, 0), TimeSpan(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tz);
        // Must come before TimeZone::System() so that the system zone is read under this TZ. It is
        // undone at the end of each round.
        ScopedTz tz(c.tz);
        auto system = TimeZone::System();
        EXPECT_EQ(system->OffsetAtLocal(c.skippedWallTime.Ticks()), c.standard);
        EXPECT_EQ(system->OffsetAtLocal(c.repeatedWallTime.Ticks()), c.standard);
        EXPECT_EQ(c.rules->OffsetAtLocal(c.skippedWallTime.Ticks()), c.standard);
        EXPECT_EQ(c.rules->OffsetAtLocal(c.repeatedWallTime.Ticks()), c.standard);
        // Every quarter hour of both change days, read as wall time and as a
        // universal moment, gives the same offset and daylight flag in both zones.
        for (DateTime day : {c.skippedWallTime.Date(), c.repeatedWallTime.Date()})
            for (DateTime t = day; t < day.AddDays(1); t = t.AddMinutes(15))
            {
                SCOPED_TRACE(t.Format("o"));
                // ASSERT stops at the first mismatch instead of repeating it for up to 96 quarter
                // hours a day. Leaving the test this way still runs the ScopedTz destructor.
                ASSERT_EQ(system->OffsetAtLocal(t.Ticks()), c.rules->OffsetAtLocal(t.Ticks()));
                ASSERT_EQ(system->OffsetAtUtc(t.Ticks()), c.rules->OffsetAtUtc(t.Ticks()));
                ASSERT_EQ(system->IsDaylightSavingTime(t.Ticks()), c.rules->IsDaylightSavingTime(t.Ticks()));
            }
    }
}

TEST_F(DateTimeTest, SystemZoneReadsTheZoneDatabaseForTheYearAsked)
{
    // Without these zone files the names below could not be resolved, so the test is reported as
    // skipped, not failed.
    if (!std::ifstream("/usr/share/zoneinfo/America/New_York") || !std::ifstream("/usr/share/zoneinfo/Europe/Lisbon"))
        GTEST_SKIP() << "no zone database on this host";
    {
        ScopedTz tz("America/New_York");
        // The repeated hour of 2000 reads as standard time, as a rule zone reads it.
        EXPECT_EQ(TimeZone::System()->OffsetAtLocal(DateTime(2000, 10, 29, 1, 30, 0).Ticks()), TimeSpan(-5, 0, 0));
        // In 2000 daylight time ran from the first Sunday of April to the last Sunday of October.
        // Under the 2024 rules both of these moments would fall in daylight time at -4, so -5
        // shows that the rules of the year asked were used.
        EXPECT_EQ(TimeZone::System()->OffsetAtLocal(DateTime(2000, 4, 2, 2, 30, 0).Ticks()), TimeSpan(-5, 0, 0));
    }
    {
        // Lisbon kept +01:00 all year around 1970 and has had +00:00 as its
        // standard offset since: the daylight flag follows the year asked.
        ScopedTz tz("Europe/Lisbon");
        auto system = TimeZone::System();
        EXPECT_FALSE(system->IsDaylightSavingTime(DateTime(2024, 1, 15).Ticks()));
        EXPECT_TRUE(system->IsDaylightSavingTime(DateTime(2024, 7, 15).Ticks()));
        // The base offset leaves out the daylight hour: in July the wall clock shows +01:00, but
        // the base stays zero.
        EXPECT_EQ(system->BaseOffsetAtUtc(DateTime(2024, 7, 15).Ticks()), TimeSpan::Zero());
        // The offset in July 1970 equals today's summer offset but was the standard one then.
        // Comparing it with the present base offset would wrongly report daylight time.
        EXPECT_FALSE(system->IsDaylightSavingTime(DateTime(1970, 7, 15).Ticks()));
    }
}
