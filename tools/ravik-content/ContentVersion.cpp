/*
 * Packs a UTC time into one decimal number and takes it apart again, two digits for each field
 * between the year and the milliseconds. Split unpacks and FromTimePoint packs, and the public
 * functions are built on these two. Parse yields nothing for text that IsValid rejects, while Next
 * expects a number that is already valid.
 */
#include "ContentVersion.h"

#include <chrono>
#include <charconv>

namespace Ravik::ContentTool
{

namespace
{

using namespace std::chrono;

struct Parts
{
    int year, month, day, hour, minute, second, millisecond;
};

// Peels fields off the low end without checking them: 20240229235958007 gives millisecond 7,
// second 58, minute 59, and leaves 2024 as the year.
Parts Split(int64_t v)
{
    Parts p{};
    p.millisecond = static_cast<int>(v % 1000);
    v /= 1000;
    p.second = static_cast<int>(v % 100);
    v /= 100;
    p.minute = static_cast<int>(v % 100);
    v /= 100;
    p.hour = static_cast<int>(v % 100);
    v /= 100;
    p.day = static_cast<int>(v % 100);
    v /= 100;
    p.month = static_cast<int>(v % 100);
    v /= 100;
    p.year = static_cast<int>(v);
    return p;
}

int64_t FromTimePoint(sys_time<milliseconds> t)
{
    // Flooring to the day keeps the time of day from 0 up to just under 24 hours, so no field
    // spills into its neighbour.
    auto day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss<milliseconds> tod{t - day};
    int64_t v = static_cast<int>(ymd.year());
    v = v * 100 + static_cast<unsigned>(ymd.month());
    v = v * 100 + static_cast<unsigned>(ymd.day());
    v = v * 100 + tod.hours().count();
    v = v * 100 + tod.minutes().count();
    v = v * 100 + tod.seconds().count();
    v = v * 1000 + tod.subseconds().count();
    return v;
}

} // namespace

bool ContentVersion::IsValid(int64_t version)
{
    if (version < 10000000000000000LL || version > 99999999999999999LL)
        return false;
    Parts p = Split(version);
    // The calendar check refuses dates such as 30 February. Milliseconds need no test, since Split
    // takes them modulo 1000.
    year_month_day ymd{year(p.year), month(static_cast<unsigned>(p.month)), day(static_cast<unsigned>(p.day))};
    return ymd.ok() && p.hour < 24 && p.minute < 60 && p.second < 60;
}

std::optional<int64_t> ContentVersion::Parse(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.size() != 17)
        return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that is no digit, so the end must be compared too,
    // or "2024-..." would pass as 2024.
    if (ec != std::errc() || end != text.data() + text.size() || !IsValid(v))
        return std::nullopt;
    return v;
}

int64_t ContentVersion::FromFileTime(std::filesystem::file_time_type time)
{
    auto sys = std::chrono::file_clock::to_sys(time);
    return FromTimePoint(floor<milliseconds>(sys));
}

int64_t ContentVersion::Next(int64_t version)
{
    Parts p = Split(version);
    sys_days d{year(p.year) / month(static_cast<unsigned>(p.month)) / day(static_cast<unsigned>(p.day))};
    // Adding to a time point carries through every field: 20231231235959999 becomes
    // 20240101000000000, where adding 1 to the number would leave 60 seconds.
    sys_time<milliseconds> t = d + hours(p.hour) + minutes(p.minute) + seconds(p.second) + milliseconds(p.millisecond);
    return FromTimePoint(t + milliseconds(1));
}

} // namespace Ravik::ContentTool
