/*
 * Converts offer instants to and from stored tick text, so that unusable text reads as tick 0
 * instead of failing.
 */
#include "progress/offers/OfferTime.h"

#include <charconv>

#include "platform/storage/SettingsStore.h"

namespace Ravik::OfferTime
{

Engine::DateTime ReadTicks(std::string_view key)
{
    const std::string text = Engine::StoredSettings::GetString(key, "0");
    int64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The whole text must be a number in range: "12x" stops before the end and an overflowing
    // count sets the error, and both become 0.
    if (error != std::errc() || end != text.data() + text.size() || ticks < Engine::DateTime::MinTicks ||
        ticks > Engine::DateTime::MaxTicks)
        ticks = 0;
    return Engine::DateTime(ticks, Engine::DateTimeKind::Utc);
}

void WriteTicks(std::string_view key, Engine::DateTime value, bool flush)
{
    Engine::StoredSettings::SetString(key, std::to_string(value.Ticks()));
    if (flush) Engine::StoredSettings::Flush();
}

} // namespace Ravik::OfferTime
