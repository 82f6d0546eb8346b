#pragma once
// The device's wall clock and local time zone. The player can set this clock, so
// game timers read the network clock instead; the device clock serves what the
// original reads from the device (request signing, editor paths, the network
// clock's editor branch). Both the time source and the zone are injectable so
// tests place "now" exactly (midnight roll-overs, Sundays, year ends).
//
// Thread-safe: the source and zone may be read from worker threads.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/time/DateTime.h"
#include "platform/time/TimeZone.h"

namespace Engine
{

class DeviceClock
{
  public:
    // Returns the current universal time in DateTime ticks.
    using Source = std::function<int64_t()>;

    static int64_t UtcNowTicks();
    static DateTime UtcNow();
    // UtcNow converted through the local zone, kind Local.
    static DateTime Now();

    // Replaces the time source (tests); ResetSource restores the system clock.
    static void SetSource(Source source);
    static void ResetSource();
    // A stopped clock at the given moment (a Local or Unspecified value is taken
    // as local time); Advance moves it on. Advance without a stopped clock does nothing.
    static void SetFixed(DateTime moment);
    static void Advance(TimeSpan by);

    static std::shared_ptr<const TimeZone> LocalTimeZone();
    // nullptr restores the system zone.
    static void SetLocalTimeZone(std::shared_ptr<const TimeZone> zone);
    static void ResetLocalTimeZone() { SetLocalTimeZone(nullptr); }
};

} // namespace Engine
