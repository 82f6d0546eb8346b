#pragma once
// A date-time kept as plain numbers so that configuration records can hold it
// (season start and end times). Copied by value; mapped as {"ticks":..,"kind":..}.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"

namespace Kelvo
{

struct DateTimeSerializable
{
    static constexpr std::string_view format = "HH:mm:ss dd/MM/yyyy";

    // 100-nanosecond units since 0001-01-01 00:00.
    int64_t ticks = 0;
    Engine::DateTimeKind kind = Engine::DateTimeKind::Unspecified;

    DateTimeSerializable() = default;
    explicit DateTimeSerializable(const Engine::DateTime& value) : ticks(value.Ticks()), kind(value.Kind()) {}

    // Throws std::out_of_range for ticks outside the date-time range.
    Engine::DateTime GetDateTime() const { return Engine::DateTime(ticks, kind); }
    explicit operator Engine::DateTime() const { return GetDateTime(); }

    // "07:08:09 05/03/2024" with the user's time and date separators.
    std::string ToString() const { return GetDateTime().FormatLocal(format); }

    KELVO_RECORD(DateTimeSerializable, KELVO_FIELD(ticks), KELVO_FIELD(kind))
};

} // namespace Kelvo
