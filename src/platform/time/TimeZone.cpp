/*
 * Finds the offset from universal time at a universal moment or at a local wall-clock time, for
 * three kinds of zone built by the factory functions at the end. A fixed zone returns one
 * constant, a rule zone computes both yearly changes and tests whether the moment lies between
 * them, and the system zone asks the C library, trying candidate offsets for local times. Zones do
 * not change once built; Utc and System each hand out one shared instance.
 */
#include "platform/time/TimeZone.h"

#include <ctime>

namespace Engine
{

namespace
{

class FixedZone final : public TimeZone
{
  public:
    FixedZone(std::string id, TimeSpan offset) : TimeZone(std::move(id), offset) {}
    TimeSpan OffsetAtUtc(int64_t) const override { return BaseOffset(); }
    TimeSpan OffsetAtLocal(int64_t) const override { return BaseOffset(); }
};

int64_t TransitionLocalTicks(int32_t year, const TimeZone::TransitionRule& rule)
{
    int64_t first = Calendar::DaysFromCivil(year, rule.month, 1);
    int firstWeekday = static_cast<int>(Calendar::DayOfWeekOfDayNumber(first));
    // Finds the first matching weekday, then goes whole weeks on; week 5 may run into the next
    // month and is pulled back below. For the last Sunday of October 2024: the 1st is a Tuesday,
    // the first Sunday the 6th, four weeks more give 3 November, and one week back is the 27th.
    int64_t day = first + (static_cast<int>(rule.day) - firstWeekday + 7) % 7 + 7LL * (rule.week - 1);
    int64_t monthEnd = first + DateTime::DaysInMonth(year, rule.month);
    while (day >= monthEnd)
        day -= 7;
    return day * TimeSpan::TicksPerDay + rule.timeOfDay.Ticks();
}

// Adding an offset can push a moment past either end of the DateTime range; such ticks count as
// year 1 or 9999 and are not passed to DateTime.
int32_t YearOfTicks(int64_t ticks)
{
    if (ticks < DateTime::MinTicks) return 1;
    if (ticks > DateTime::MaxTicks) return 9999;
    return DateTime(ticks).Year();
}

class RuleZone final : public TimeZone
{
  public:
    RuleZone(std::string id, TimeSpan base, TimeSpan delta, TransitionRule start, TransitionRule end)
        : TimeZone(std::move(id), base), delta(delta), start(start), end(end)
    {
    }

    TimeSpan OffsetAtUtc(int64_t utcTicks) const override
    {
        const int64_t base = BaseOffset().Ticks();
        // The year is taken from standard local time: at UTC-5, 03:00 universal on 1 January is
        // still 22:00 on 31 December, so the old year's changes apply.
        const int32_t year = YearOfTicks(utcTicks + base);
        // The start is given in standard wall time, the end in daylight wall time.
        const int64_t startUtc = TransitionLocalTicks(year, start) - base;
        // For Central Europe the start is 02:00 - 1 h = 01:00 universal time, and the end 03:00 -
        // 1 h - 1 h = 01:00 as well.
        const int64_t endUtc = TransitionLocalTicks(year, end) - base - delta.Ticks();
        return InDaylight(utcTicks, startUtc, endUtc) ? BaseOffset() + delta : BaseOffset();
    }

    TimeSpan OffsetAtLocal(int64_t localTicks) const override
    {
        const int32_t year = YearOfTicks(localTicks);
        // Skipped wall times [start, start + delta) and repeated ones [end - delta, end)
        // count as standard time.
        const int64_t daylightFrom = TransitionLocalTicks(year, start) + delta.Ticks();
        // In Central Europe daylight thus counts from 03:00 in March until 02:00 in October, and
        // 02:30 on either change day reads as UTC+1.
        const int64_t daylightUntil = TransitionLocalTicks(year, end) - delta.Ticks();
        return InDaylight(localTicks, daylightFrom, daylightUntil) ? BaseOffset() + delta : BaseOffset();
    }

  private:
    static bool InDaylight(int64_t t, int64_t from, int64_t until)
    {
        // The start is included and the end is not; equal bounds give no daylight time.
        if (from <= until) return t >= from && t < until;
        return t >= from || t < until; // southern hemisphere: daylight spans the year end
    }

    TimeSpan delta;
    TransitionRule start;
    TransitionRule end;
};

class SystemZone final : public TimeZone
{
  public:
    SystemZone() : TimeZone("System", StandardOffsetOf(std::time(nullptr))) {}

    TimeSpan OffsetAtUtc(int64_t utcTicks) const override { return Seconds(InfoOf(UnixSeconds(utcTicks)).offset); }

    // IsDaylightSavingTime compares against this, so a year whose standard offset differs from the
    // one stored at construction is not mistaken for daylight time.
    TimeSpan BaseOffsetAtUtc(int64_t utcTicks) const override { return StandardOffsetOf(UnixSeconds(utcTicks)); }

    TimeSpan OffsetAtLocal(int64_t localTicks) const override
    {
        const int64_t local = UnixSeconds(localTicks);
        // Changes of offset are months apart, so the offsets a day either side
        // are the only ones this wall time can have.
        const Info before = InfoOf(local - SecondsPerDay);
        const Info after = InfoOf(local + SecondsPerDay);
        // The wall time was counted as if it were universal, so subtracting a candidate offset
        // gives a real moment; the candidate fits if that moment has the same offset.
        auto maps = [&](const Info& candidate) { return InfoOf(local - candidate.offset).offset == candidate.offset; };
        const bool beforeMaps = maps(before);
        const bool afterMaps = maps(after);
        // A single fit decides. Where a spring change at 02:00 goes from +1 h to +2 h, 02:30 fits
        // neither (01:30 universal already has +2 h, 00:30 still +1 h) and falls through to the
        // standard offset.
        if (before.offset == after.offset || beforeMaps != afterMaps)
            return Seconds(afterMaps && !beforeMaps ? after.offset : before.offset);
        // Repeated (both map) or skipped (neither does): the standard offset, or
        // the earlier one when the change is no daylight change.
        const Info& standard = before.dst && !after.dst ? after : before;
        return Seconds(standard.offset);
    }

  private:
    struct Info
    {
        int64_t offset = 0; // seconds east of universal time
        bool dst = false;
    };

    static constexpr int64_t SecondsPerDay = 86'400;

    static TimeSpan Seconds(int64_t seconds) { return TimeSpan(seconds * TimeSpan::TicksPerSecond); }

    static int64_t UnixSeconds(int64_t ticks)
    {
        const int64_t t = ticks - DateTime::UnixEpochTicks;
        // Rounds down, not toward zero, so one tick before the epoch belongs to second -1 and not
        // to second 0.
        return t >= 0 ? t / TimeSpan::TicksPerSecond : -((-t + TimeSpan::TicksPerSecond - 1) / TimeSpan::TicksPerSecond);
    }

    static Info InfoOf(int64_t unixSeconds)
    {
        // Keep inside what the C library handles everywhere.
        constexpr int64_t limit = 253'402'300'799LL; // 9999-12-31 23:59:59
        if (unixSeconds < -62'135'596'800LL) unixSeconds = -62'135'596'800LL;
        if (unixSeconds > limit) unixSeconds = limit;
        std::time_t t = static_cast<std::time_t>(unixSeconds);
        std::tm parts{};
        // A failed conversion reads as universal time without daylight; a negative tm_isdst,
        // meaning unknown, also counts as no daylight.
        if (!localtime_r(&t, &parts)) return {};
        return {static_cast<int64_t>(parts.tm_gmtoff), parts.tm_isdst > 0};
    }

    // The standard offset of the year of the moment: its own offset outside
    // daylight time, else that of the year's winter (January or July, whichever
    // is not daylight time).
    static TimeSpan StandardOffsetOf(int64_t unixSeconds)
    {
        const Info at = InfoOf(unixSeconds);
        if (!at.dst) return Seconds(at.offset);
        const int64_t ticks = DateTime::UnixEpochTicks + unixSeconds * TimeSpan::TicksPerSecond;
        const int32_t year = YearOfTicks(ticks + at.offset * TimeSpan::TicksPerSecond);
        for (int32_t month : {1, 7})
        {
            const Info sample = InfoOf(UnixSeconds(DateTime(year, month, 1).Ticks()));
            if (!sample.dst) return Seconds(sample.offset);
        }
        // Both samples are in daylight time, so the moment's own offset serves as the standard one
        // and IsDaylightSavingTime reports false.
        return Seconds(at.offset);
    }
};

} // namespace

std::shared_ptr<const TimeZone> TimeZone::Utc()
{
    static const auto zone = std::make_shared<FixedZone>("UTC", TimeSpan::Zero());
    return zone;
}

std::shared_ptr<const TimeZone> TimeZone::Fixed(std::string id, TimeSpan offset)
{
    return std::make_shared<FixedZone>(std::move(id), offset);
}

std::shared_ptr<const TimeZone> TimeZone::WithDaylightSaving(std::string id, TimeSpan baseOffset,
                                                             TimeSpan daylightDelta, TransitionRule start,
                                                             TransitionRule end)
{
    return std::make_shared<RuleZone>(std::move(id), baseOffset, daylightDelta, start, end);
}

std::shared_ptr<const TimeZone> TimeZone::CentralEuropean()
{
    return WithDaylightSaving("Central European", TimeSpan(1, 0, 0), TimeSpan(1, 0, 0),
                              {3, 5, DayOfWeek::Sunday, TimeSpan(2, 0, 0)},
                              {10, 5, DayOfWeek::Sunday, TimeSpan(3, 0, 0)});
}

std::shared_ptr<const TimeZone> TimeZone::UsEastern()
{
    return WithDaylightSaving("US Eastern", TimeSpan(-5, 0, 0), TimeSpan(1, 0, 0),
                              {3, 2, DayOfWeek::Sunday, TimeSpan(2, 0, 0)},
                              {11, 1, DayOfWeek::Sunday, TimeSpan(2, 0, 0)});
}

std::shared_ptr<const TimeZone> TimeZone::System()
{
    static const auto zone = std::make_shared<SystemZone>();
    return zone;
}

} // namespace Engine
