#pragma once
// Instants of the offers kept in the stored settings as decimal tick text
// (network UTC), which reads back the same whatever the device's culture.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/DateTime.h"

namespace Ravik::OfferTime
{

// The tick text of a stored setting as a UTC instant; tick 0 when the key is
// missing or its text is no tick count in range.
Engine::DateTime ReadTicks(std::string_view key);
// Stores the instant's tick text and flushes when `flush`.
void WriteTicks(std::string_view key, Engine::DateTime value, bool flush = true);
// Ticks from `from` to `to`.
inline int64_t TicksBetween(Engine::DateTime from, Engine::DateTime to) { return to.Ticks() - from.Ticks(); }

} // namespace Ravik::OfferTime
