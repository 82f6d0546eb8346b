/*
 * Converts between a tick count and calendar fields, and builds arithmetic, zone conversion,
 * formatting and strict HTTP date parsing on that. An object holds just its ticks and kind;
 * calendar fields are worked out on request by CivilFromTicks, and DaysFromCivil goes the other
 * way. Arithmetic ends in AddTicks or the checked constructor, so a result outside the range
 * throws, while ToUniversalTime and ToLocalTime clamp. The current time and the local zone come
 * from DeviceClock. Format and FormatLocal share FormatWith and differ in the separators they
 * pass.
 */
#include "platform/time/DateTime.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/Numbers.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeZone.h"

namespace Engine
{

namespace
{

// Entry m - 1 is the number of days before month m and entry m the number up to its end, so the
// thirteenth entry closes December.
constexpr std::array<int32_t, 13> DaysToMonth365 = {0,   31,  59,  90,  120, 151, 181,
                                                    212, 243, 273, 304, 334, 365};
constexpr std::array<int32_t, 13> DaysToMonth366 = {0,   31,  60,  91,  121, 152, 182,
                                                    213, 244, 274, 305, 335, 366};

// Indexed by the DayOfWeek value, so Sunday must stay first.
constexpr const char* DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
constexpr const char* DayAbbreviations[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
constexpr const char* MonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The fixed GMT form of HTTP dates.
constexpr std::string_view Rfc1123Pattern = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";

struct Civil
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t dayOfYear; // 0-based
};

// Takes off whole cycles of 400, 100, 4 and 1 years (146097, 36524, 1461 and 365 days) from the
// day number, leaving the day within the year. Expects ticks of zero or more, which DateTime
// guarantees.
Civil CivilFromTicks(int64_t ticks)
{
    int64_t n = ticks / TimeSpan::TicksPerDay;
    int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    // The fourth century of a cycle is one day longer than the others, so its last day divides to
    // 4. Day 146096, 31 December 400, is exactly 4 * 36524; holding the quotient at 3 keeps it in
    // year 400 instead of moving it to year 401.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    // The same for the 366th day of a leap year: day 1460 of a four-year group divides to 4 but
    // belongs to the fourth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    Civil c{};
    c.year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    c.dayOfYear = static_cast<int32_t>(n);
    // Years count from 1, so the leap year is the fourth of its group (y1 is 3). Group 24 ends in
    // a century year, which is leap only when it also closes the 400 years: 2000 is, 1900 is not.
    bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const auto& table = leap ? DaysToMonth366 : DaysToMonth365;
    // No month is longer than 31 days, so dividing by 32 can guess too low but not too high, and
    // the loop moves up from there. Day 59 of a common year guesses 2, goes on to 3 because
    // table[2] is 59, and comes out as 1 March.
    int32_t m = static_cast<int32_t>(n >> 5) + 1; // never past the right month
    while (n >= table[m])
        ++m;
    c.month = m;
    c.day = static_cast<int32_t>(n - table[m - 1] + 1);
    return c;
}

int64_t CheckedTicks(int64_t ticks)
{
    if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks)
        throw std::out_of_range("The date-time is outside the range of 0001-01-01 to 9999-12-31");
    return ticks;
}

// Ticks from midnight to the given time. Second 60 is refused, so a leap second cannot be
// expressed.
int64_t TimeTicks(int32_t hour, int32_t minute, int32_t second, int32_t millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::out_of_range("Hour, minute, second or millisecond is out of range");
    return ((hour * 60LL + minute) * 60 + second) * TimeSpan::TicksPerSecond +
           millisecond * TimeSpan::TicksPerMillisecond;
}

// For the zone conversions: an offset applied close to either end of the range may step past it.
int64_t ClampTicks(int64_t ticks)
{
    return ticks < DateTime::MinTicks   ? DateTime::MinTicks
           : ticks > DateTime::MaxTicks ? DateTime::MaxTicks
                                        : ticks;
}

// Shared by the fractional Add methods: turns the amount into whole milliseconds, then leaves the
// exact range check to AddTicks.
DateTime AddScaled(const DateTime& value, double amount, double millisecondsPerUnit)
{
    // Tested first because NaN compares false with both limits below and would reach the integer
    // cast.
    if (std::isnan(amount)) throw std::out_of_range("The added or subtracted value is not a number");
    // The cast below cuts toward zero, so adding half a unit away from zero rounds to nearest: 2.5
    // ms becomes 3 and -2.5 ms becomes -3.
    double millis = amount * millisecondsPerUnit + (amount >= 0 ? 0.5 : -0.5);
    // One millisecond more than the whole range. A larger amount could not give a valid date from
    // any start, and refusing it here keeps both the cast and the multiplication within 64 bits.
    constexpr double limit = static_cast<double>(DateTime::MaxTicks / TimeSpan::TicksPerMillisecond) + 1;
    if (millis <= -limit || millis >= limit)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime");
    return value.AddTicks(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

// Pads with zeros to at least `digits` places; a longer number is written in full.
void AppendPadded(std::string& out, int64_t value, int digits)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(value));
    out += buffer;
}

// The offset written by 'z' and 'K' forms: zero for universal values, the local
// zone's for the others.
TimeSpan FormatOffset(const DateTime& value)
{
    if (value.Kind() == DateTimeKind::Utc) return TimeSpan::Zero();
    return DeviceClock::LocalTimeZone()->OffsetAtLocal(value.Ticks());
}

// Form 1 writes "+2", form 2 "+02" and form 3 "+02:00". The sign is taken before the minutes are
// made positive, so -210 minutes gives "-03:30" and an offset of -30 minutes keeps its minus.
void AppendOffset(std::string& out, TimeSpan offset, int form, char timeSeparator)
{
    int64_t minutes = offset.Ticks() / TimeSpan::TicksPerMinute;
    out += minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    if (form == 1)
        AppendPadded(out, minutes / 60, 1);
    else
        AppendPadded(out, minutes / 60, 2);
    if (form >= 3)
    {
        out += timeSeparator;
        AppendPadded(out, minutes % 60, 2);
    }
}

// Replaces a one-letter standard form by its custom pattern. A single letter without a standard
// form, such as "H", comes back unchanged and is read as a custom pattern.
std::string_view ExpandStandard(std::string_view pattern)
{
    if (pattern.size() != 1) return pattern;
    switch (pattern[0])
    {
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'G':
        return "MM/dd/yyyy HH:mm:ss";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'r':
    case 'R':
        return Rfc1123Pattern;
    case 'o':
    case 'O':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    default:
        return pattern;
    }
}

// Reads the pattern as runs of one repeated character, the run length choosing the form: "d" 5,
// "dd" 05, "ddd" Tue, "dddd" Tuesday. Day and month names are English whatever the locale.
std::string FormatWith(const DateTime& source, std::string_view pattern, char dateSeparator,
                       char timeSeparator)
{
    DateTime value = source;
    // These patterns end in a literal GMT or Z, so the value has to be universal before its fields
    // are read. An Unspecified value is taken as local here. The 'o' form needs no conversion, as
    // its K writes the zone.
    if (pattern.size() == 1 && (pattern[0] == 'r' || pattern[0] == 'R' || pattern[0] == 'u'))
        value = source.ToUniversalTime();
    if (pattern.size() == 1)
    {
        // Standard forms are culture-free in their separators.
        char c = pattern[0];
        // The forms d, D, t, T, g and G are not listed, so FormatLocal still puts the locale's
        // separators into them.
        if (c == 's' || c == 'u' || c == 'o' || c == 'O' || c == 'r' || c == 'R')
            dateSeparator = '/', timeSeparator = ':';
    }
    pattern = ExpandStandard(pattern);

    // Split once for the whole pattern, since Year(), Month() and Day() would each repeat the
    // division.
    const Civil civil = CivilFromTicks(value.Ticks());
    std::string out;
    size_t i = 0;
    while (i < pattern.size())
    {
        char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        switch (c)
        {
        case 'd':
            if (run <= 2)
                AppendPadded(out, civil.day, static_cast<int>(run));
            else if (run == 3)
                out += DayAbbreviations[static_cast<int>(value.DayOfWeek())];
            else
                out += DayNames[static_cast<int>(value.DayOfWeek())];
            break;
        case 'M':
            if (run <= 2)
                AppendPadded(out, civil.month, static_cast<int>(run));
            else if (run == 3)
                out += MonthAbbreviations[civil.month - 1];
            else
                out += MonthNames[civil.month - 1];
            break;
        case 'y':
            // One or two letters give the year within its century, so 2024 is "24"; longer runs
            // give the full year padded to the run, so year 33 under "yyyy" is "0033".
            if (run <= 2)
                AppendPadded(out, civil.year % 100, static_cast<int>(run));
            else
                AppendPadded(out, civil.year, static_cast<int>(run));
            break;
        case 'H':
            AppendPadded(out, value.Hour(), run >= 2 ? 2 : 1);
            break;
        case 'h':
        {
            // Midnight and noon both leave 0 and are shown as 12; hour 13 is shown as 1.
            int32_t h = value.Hour() % 12;
            AppendPadded(out, h == 0 ? 12 : h, run >= 2 ? 2 : 1);
            break;
        }
        case 'm':
            AppendPadded(out, value.Minute(), run >= 2 ? 2 : 1);
            break;
        case 's':
            AppendPadded(out, value.Second(), run >= 2 ? 2 : 1);
            break;
        case 'f':
        case 'F':
        {
            // A tick is 100 ns, so a second has seven decimal places and no more.
            if (run > 7) throw std::invalid_argument("Input string was not in a correct format");
            int64_t fraction = value.Ticks() % TimeSpan::TicksPerSecond;
            // Drops the places not asked for, cutting instead of rounding: 1234567 under "fff" is
            // divided by ten four times and gives "123". Rounding up could need a carry into the
            // seconds, which are already written.
            for (size_t k = run; k < 7; ++k)
                fraction /= 10;
            std::string digits;
            AppendPadded(digits, fraction, static_cast<int>(run));
            if (c == 'F')
            {
                while (!digits.empty() && digits.back() == '0')
                    digits.pop_back();
                // With no digits left the point before them goes too, so "ss.FFF" on a whole
                // second ends after the seconds.
                if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
            }
            out += digits;
            break;
        }
        case 't':
            if (run == 1)
                out += value.Hour() < 12 ? 'A' : 'P';
            else
                out += value.Hour() < 12 ? "AM" : "PM";
            break;
        case 'g':
            out += "A.D.";
            break;
        case 'z':
            AppendOffset(out, FormatOffset(value), run >= 3 ? 3 : static_cast<int>(run), timeSeparator);
            break;
        case 'K':
            for (size_t k = 0; k < run; ++k)
            {
                // An Unspecified value writes nothing, so the text does not claim a zone.
                if (value.Kind() == DateTimeKind::Utc)
                    out += 'Z';
                else if (value.Kind() == DateTimeKind::Local)
                    AppendOffset(out, FormatOffset(value), 3, ':');
            }
            break;
        case ':':
            out.append(run, timeSeparator);
            break;
        case '/':
            out.append(run, dateSeparator);
            break;
        case '\'':
        case '"':
        {
            // A quoted literal; each quote starts its own run.
            size_t end = i + 1;
            std::string literal;
            while (end < pattern.size() && pattern[end] != c)
            {
                // Inside quotes a backslash takes the next character literally, which lets a
                // literal contain its own quote character.
                if (pattern[end] == '\\' && end + 1 < pattern.size()) ++end;
                literal += pattern[end];
                ++end;
            }
            if (end >= pattern.size())
                throw std::invalid_argument("Cannot find a matching quote character in the date-time format");
            out += literal;
            // Covers both quotes and what stands between them, replacing the count of repeated
            // quotes made above; '' is therefore an empty literal of length 2.
            run = end - i + 1;
            break;
        }
        case '\\':
            if (i + 1 >= pattern.size())
                throw std::invalid_argument("Invalid escape at the end of the date-time format");
            out += pattern[i + 1];
            // Replaces the counted run, so of several backslashes in a row each pair gives one.
            run = 2;
            break;
        case '%':
            // "%d" is the one-letter custom form of "d".
            run = 1;
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

// Accepts ASCII digits only, with no sign or space. The caller must make sure that `at + count`
// lies within the text; on failure `value` may hold a partial number.
bool ParseDigits(std::string_view text, size_t at, size_t count, int32_t& value)
{
    value = 0;
    for (size_t k = 0; k < count; ++k)
    {
        char c = text[at + k];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Case counts: "tue" is not found and gives -1.
int IndexOfName(std::string_view text, const char* const* names, int count)
{
    for (int k = 0; k < count; ++k)
        if (text == names[k]) return k;
    return -1;
}

} // namespace

namespace Calendar
{

// Whole years before this one at 365 days, plus their leap days, plus the days before this date in
// its year. For 1970-01-01 that is 1969 * 365 + 492 - 19 + 4 = 719162, the day number behind
// UnixEpochTicks.
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day)
{
    const auto& table = DateTime::IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
}

DayOfWeek DayOfWeekOfDayNumber(int64_t dayNumber)
{
    // Day 0 is a Monday, which has the value 1, hence the shift. Day 719162 gives 719163 % 7 = 4,
    // a Thursday. A negative day number would leave a negative remainder.
    return static_cast<DayOfWeek>((dayNumber + 1) % 7);
}

} // namespace Calendar

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks(CheckedTicks(ticks)), kind(kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind)
{
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind)
{
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond, DateTimeKind kind)
    : kind(kind)
{
    // DaysInMonth throws for a bad month or year, so the tables are not indexed with a wrong month
    // further down.
    if (day < 1 || day > DaysInMonth(year, month))
        throw std::out_of_range("Year, month and day parameters describe an un-representable DateTime");
    ticks = Calendar::DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay +
            TimeTicks(hour, minute, second, millisecond);
}

DateTime DateTime::UtcNow()
{
    return DateTime(DeviceClock::UtcNowTicks(), DateTimeKind::Utc);
}
DateTime DateTime::Now()
{
    return DeviceClock::Now();
}
DateTime DateTime::Today()
{
    // The local day, so midnight here is local midnight and the kind is Local.
    return Now().Date();
}

bool DateTime::IsLeapYear(int32_t year)
{
    if (year < 1 || year > 9999) throw std::out_of_range("Year must be between 1 and 9999");
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month)
{
    if (month < 1 || month > 12) throw std::out_of_range("Month must be between 1 and 12");
    const auto& table = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    // In a leap year February is 60 - 31 = 29.
    return table[month] - table[month - 1];
}

int32_t DateTime::Year() const
{
    return CivilFromTicks(ticks).year;
}
int32_t DateTime::Month() const
{
    return CivilFromTicks(ticks).month;
}
int32_t DateTime::Day() const
{
    return CivilFromTicks(ticks).day;
}
int32_t DateTime::DayOfYear() const
{
    return CivilFromTicks(ticks).dayOfYear + 1;
}

DayOfWeek DateTime::DayOfWeek() const
{
    return Calendar::DayOfWeekOfDayNumber(ticks / TimeSpan::TicksPerDay);
}

DateTime DateTime::Date() const
{
    return DateTime(ticks - ticks % TimeSpan::TicksPerDay, kind);
}

DateTime DateTime::AddTicks(int64_t value) const
{
    // Compared by what is left on each side, because `ticks + value` itself could overflow. The
    // differences cannot, as ticks lies within the range.
    if (value > MaxTicks - ticks || value < MinTicks - ticks)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime");
    return DateTime(ticks + value, kind);
}

DateTime DateTime::Add(TimeSpan value) const
{
    return AddTicks(value.Ticks());
}
DateTime DateTime::Subtract(TimeSpan value) const
{
    // The smallest 64-bit value has no positive counterpart, so negating it below would overflow.
    if (value.Ticks() == INT64_MIN)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime");
    return AddTicks(-value.Ticks());
}
DateTime DateTime::AddMilliseconds(double value) const
{
    return AddScaled(*this, value, 1.0);
}
DateTime DateTime::AddSeconds(double value) const
{
    return AddScaled(*this, value, 1000.0);
}
DateTime DateTime::AddMinutes(double value) const
{
    return AddScaled(*this, value, 60'000.0);
}
DateTime DateTime::AddHours(double value) const
{
    return AddScaled(*this, value, 3'600'000.0);
}
DateTime DateTime::AddDays(double value) const
{
    return AddScaled(*this, value, 86'400'000.0);
}

DateTime DateTime::AddMonths(int32_t months) const
{
    if (months < -120000 || months > 120000)
        throw std::out_of_range("Months must be between -120000 and 120000");
    Civil c = CivilFromTicks(ticks);
    // Months counted from year 0, with January as 0, so that the division carries into the year.
    // January 2023 plus one month is 24277, which gives year 2023 and month 2.
    int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    int64_t year = index / 12;
    int32_t month = static_cast<int32_t>(index % 12) + 1;
    // Must come before the month is used: a negative index leaves a negative remainder, but its
    // year is then below 1 as well.
    if (year < 1 || year > 9999)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime");
    int32_t day = std::min(c.day, DaysInMonth(static_cast<int32_t>(year), month));
    int64_t days = Calendar::DaysFromCivil(static_cast<int32_t>(year), month, day);
    // Adds the time of day back, which the day count does not hold.
    return DateTime(days * TimeSpan::TicksPerDay + ticks % TimeSpan::TicksPerDay, kind);
}

DateTime DateTime::AddYears(int32_t years) const
{
    // Keeps `years * 12` within the limits of AddMonths. 29 February plus one year becomes 28
    // February through the clamping there.
    if (years < -10000 || years > 10000) throw std::out_of_range("Years must be between -10000 and 10000");
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const
{
    if (kind == DateTimeKind::Utc) return *this;
    // The zone is asked by local time here and by universal time in ToLocalTime, since the ticks
    // are read differently in each.
    TimeSpan offset = DeviceClock::LocalTimeZone()->OffsetAtLocal(ticks);
    return DateTime(ClampTicks(ticks - offset.Ticks()), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const
{
    if (kind == DateTimeKind::Local) return *this;
    TimeSpan offset = DeviceClock::LocalTimeZone()->OffsetAtUtc(ticks);
    return DateTime(ClampTicks(ticks + offset.Ticks()), DateTimeKind::Local);
}

std::string DateTime::Format(std::string_view pattern) const
{
    return FormatWith(*this, pattern, '/', ':');
}

std::string DateTime::FormatLocal(std::string_view pattern) const
{
    const NumberLocale& locale = Numbers::CurrentLocale();
    return FormatWith(*this, pattern, locale.dateSeparator, locale.timeSeparator);
}

std::string DateTime::ToString() const
{
    return Format("G");
}

std::optional<DateTime> DateTime::ParseRfc1123(std::string_view text)
{
    // "Tue, 15 Nov 1994 08:12:31 GMT": fixed positions, 29 characters.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    // The length check above has passed, so the fixed positions from here on lie within the text.
    int dayName = IndexOfName(text.substr(0, 3), DayAbbreviations, 7);
    int monthIndex = IndexOfName(text.substr(8, 3), MonthAbbreviations, 12);
    int32_t day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (dayName < 0 || monthIndex < 0 || !ParseDigits(text, 5, 2, day) || !ParseDigits(text, 12, 4, year) ||
        !ParseDigits(text, 17, 2, hour) || !ParseDigits(text, 20, 2, minute) ||
        !ParseDigits(text, 23, 2, second))
        return std::nullopt;
    // Year 0 is refused before DaysInMonth could throw for it, so malformed text gives no result
    // instead of an exception. Four digits cannot exceed 9999.
    if (year < 1 || day < 1 || day > DaysInMonth(year, monthIndex + 1) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    DateTime result(year, monthIndex + 1, day, hour, minute, second, DateTimeKind::Utc);
    // The name must fit the date: 15 Nov 1994 was a Tuesday, so "Wed" there fails.
    if (static_cast<int>(result.DayOfWeek()) != dayName) return std::nullopt;
    return result;
}

std::string ToText(const DateTime& value)
{
    return value.ToString();
}

std::string ToText(DateTimeKind kind)
{
    switch (kind)
    {
    case DateTimeKind::Utc:
        return "Utc";
    case DateTimeKind::Local:
        return "Local";
    default:
        return "Unspecified";
    }
}

} // namespace Engine
