#pragma once
// Content versions: 17-digit numbers yyyyMMddHHmmssfff (UTC), the form the
// manifest stores. The build takes them from the newest input file's
// modification time or from the command line, never from the clock, so an
// unchanged content tree always builds to the same version.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace Ravik::ContentTool
{

class ContentVersion
{
public:
    // True for a 17-digit number that names a real UTC time.
    static bool IsValid(int64_t version);
    static std::optional<int64_t> Parse(std::string_view text);
    static int64_t FromFileTime(std::filesystem::file_time_type time);
    // The version one millisecond later (a valid version stays valid).
    static int64_t Next(int64_t version);
};

} // namespace Ravik::ContentTool
