/*
 * Supplies the current time and local zone from one mutex-guarded state. A fixed moment wins over
 * an installed source, and the system clock serves when neither is set.
 */
#include "platform/time/DeviceClock.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace Engine
{

namespace
{

struct ClockState
{
    std::mutex mutex;
    DeviceClock::Source source;
    std::optional<int64_t> fixedTicks;
    std::shared_ptr<const TimeZone> zone;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

int64_t SystemUtcTicks()
{
    using namespace std::chrono;
    // The system clock counts from 1970, and 100 nanoseconds make one tick.
    auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::UnixEpochTicks + since / 100;
}

} // namespace

int64_t DeviceClock::UtcNowTicks()
{
    Source source;
    {
        std::lock_guard lock(State().mutex);
        if (State().fixedTicks) return *State().fixedTicks;
        // Copied so that it runs after the lock is released; a source that calls back into
        // DeviceClock would otherwise deadlock.
        source = State().source;
    }
    return source ? source() : SystemUtcTicks();
}

DateTime DeviceClock::UtcNow()
{
    return DateTime(UtcNowTicks(), DateTimeKind::Utc);
}

DateTime DeviceClock::Now()
{
    return UtcNow().ToLocalTime();
}

void DeviceClock::SetSource(Source source)
{
    std::lock_guard lock(State().mutex);
    // A fixed moment left in place would hide the new source.
    State().fixedTicks.reset();
    State().source = std::move(source);
}

void DeviceClock::ResetSource()
{
    SetSource(nullptr);
}

void DeviceClock::SetFixed(DateTime moment)
{
    // Converted before locking, because the conversion may call LocalTimeZone, which takes the
    // same non-recursive mutex.
    int64_t utc = moment.ToUniversalTime().Ticks();
    std::lock_guard lock(State().mutex);
    State().source = nullptr;
    State().fixedTicks = utc;
}

void DeviceClock::Advance(TimeSpan by)
{
    std::lock_guard lock(State().mutex);
    // Does nothing unless the clock is fixed.
    if (State().fixedTicks) State().fixedTicks = DateTime(*State().fixedTicks).Add(by).Ticks();
}

std::shared_ptr<const TimeZone> DeviceClock::LocalTimeZone()
{
    std::lock_guard lock(State().mutex);
    return State().zone ? State().zone : TimeZone::System();
}

void DeviceClock::SetLocalTimeZone(std::shared_ptr<const TimeZone> zone)
{
    std::lock_guard lock(State().mutex);
    State().zone = std::move(zone);
}

} // namespace Engine
