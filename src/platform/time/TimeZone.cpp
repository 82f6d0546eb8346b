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
    int64_t day = first + (static_cast<int>(rule.day) - firstWeekday + 7) % 7 + 7LL * (rule.week - 1);
    int64_t monthEnd = first + DateTime::DaysInMonth(year, rule.month);
    while (day >= monthEnd)
        day -= 7;
    return day * TimeSpan::TicksPerDay + rule.timeOfDay.Ticks();
}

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
        const int32_t year = YearOfTicks(utcTicks + base);
        // The start is given in standard wall time, the end in daylight wall time.
        const int64_t startUtc = TransitionLocalTicks(year, start) - base;
        const int64_t endUtc = TransitionLocalTicks(year, end) - base - delta.Ticks();
        return InDaylight(utcTicks, startUtc, endUtc) ? BaseOffset() + delta : BaseOffset();
    }

    TimeSpan OffsetAtLocal(int64_t localTicks) const override
    {
        const int32_t year = YearOfTicks(localTicks);
        // Skipped wall times [start, start + delta) and repeated ones [end - delta, end)
        // count as standard time.
        const int64_t daylightFrom = TransitionLocalTicks(year, start) + delta.Ticks();
        const int64_t daylightUntil = TransitionLocalTicks(year, end) - delta.Ticks();
        return InDaylight(localTicks, daylightFrom, daylightUntil) ? BaseOffset() + delta : BaseOffset();
    }

  private:
    static bool InDaylight(int64_t t, int64_t from, int64_t until)
    {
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
    SystemZone() : TimeZone("System", OffsetOf(0)) {}

    TimeSpan OffsetAtUtc(int64_t utcTicks) const override
    {
        return OffsetOf((utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond);
    }

    TimeSpan OffsetAtLocal(int64_t localTicks) const override
    {
        const int64_t local = (localTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
        TimeSpan guess = OffsetOf(local);
        TimeSpan corrected = OffsetOf(local - guess.Ticks() / TimeSpan::TicksPerSecond);
        if (corrected == guess) return guess;
        // Near a change: prefer the offset that maps back to this wall time, the smaller on a tie.
        TimeSpan again = OffsetOf(local - corrected.Ticks() / TimeSpan::TicksPerSecond);
        return again == corrected ? corrected : (guess < corrected ? guess : corrected);
    }

  private:
    static TimeSpan OffsetOf(int64_t unixSeconds)
    {
        // Keep inside what the C library handles everywhere.
        constexpr int64_t limit = 253'402'300'799LL; // 9999-12-31 23:59:59
        if (unixSeconds < -62'135'596'800LL) unixSeconds = -62'135'596'800LL;
        if (unixSeconds > limit) unixSeconds = limit;
        std::time_t t = static_cast<std::time_t>(unixSeconds);
        std::tm parts{};
        if (!localtime_r(&t, &parts)) return TimeSpan::Zero();
        return TimeSpan(static_cast<int64_t>(parts.tm_gmtoff) * TimeSpan::TicksPerSecond);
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
