#pragma once
// A time zone: the offset of local wall-clock time from universal time at a given
// moment. Fixed offsets, a yearly daylight-saving rule (tests use these to place
// midnights, Sundays and year ends exactly), and the host system's own zone.
//
// Local times that a change of offset skips or repeats read with the standard
// offset, the same in every kind of zone (for a change that is no daylight change,
// the offset before it).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/time/DateTime.h"
#include "platform/time/TimeSpan.h"

namespace Engine
{

class TimeZone
{
  public:
    // A yearly moment: the week-th weekday of the month (week 5 = the last one),
    // at the given local wall-clock time of day (of the time in force before the change).
    struct TransitionRule
    {
        int32_t month = 1;
        int32_t week = 1;
        DayOfWeek day = DayOfWeek::Sunday;
        TimeSpan timeOfDay;
    };

    virtual ~TimeZone() = default;

    const std::string& Id() const { return id; }
    // The standard offset (the system zone's: in the year it was first asked for).
    TimeSpan BaseOffset() const { return baseOffset; }
    // The standard offset in force in the year of a universal moment.
    virtual TimeSpan BaseOffsetAtUtc(int64_t) const { return baseOffset; }

    // Offset at a universal moment (ticks as in DateTime).
    virtual TimeSpan OffsetAtUtc(int64_t utcTicks) const = 0;
    // Offset in force at a local wall-clock time.
    virtual TimeSpan OffsetAtLocal(int64_t localTicks) const = 0;
    bool IsDaylightSavingTime(int64_t utcTicks) const { return OffsetAtUtc(utcTicks) != BaseOffsetAtUtc(utcTicks); }

    static std::shared_ptr<const TimeZone> Utc();
    static std::shared_ptr<const TimeZone> Fixed(std::string id, TimeSpan offset);
    // Daylight time of baseOffset + daylightDelta from `start` to `end` each year
    // (start after end in the year for the southern hemisphere).
    static std::shared_ptr<const TimeZone> WithDaylightSaving(std::string id, TimeSpan baseOffset,
                                                              TimeSpan daylightDelta, TransitionRule start,
                                                              TransitionRule end);
    // UTC+1, summer time UTC+2 from the last Sunday of March 02:00 to the last Sunday of October 03:00.
    static std::shared_ptr<const TimeZone> CentralEuropean();
    // UTC-5, summer time UTC-4 from the second Sunday of March to the first Sunday of November, 02:00.
    static std::shared_ptr<const TimeZone> UsEastern();
    // The host's zone as the C library reports it (TZ, /etc/localtime).
    static std::shared_ptr<const TimeZone> System();

  protected:
    TimeZone(std::string id, TimeSpan baseOffset) : id(std::move(id)), baseOffset(baseOffset) {}

  private:
    std::string id;
    TimeSpan baseOffset;
};

} // namespace Engine
