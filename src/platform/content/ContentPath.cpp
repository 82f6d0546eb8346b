/*
 * Checks content paths by their text alone, without asking the file system; IsSafeSegment and
 * Resolve build on IsSafe.
 */
#include "platform/content/ContentPath.h"

namespace Engine
{

bool ContentPath::IsSafe(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return false;
    size_t start = 0;
    // "a/b" gives "a", then "b", where no '/' is left and the path passes. "a/" leaves an empty
    // last segment and is refused.
    for (;;)
    {
        size_t end = path.find('/', start);
        std::string_view segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        for (char c : segment)
        {
            // Where char is signed, UTF-8 bytes from 0x80 up are negative and would wrongly count
            // as below 0x20.
            unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f || c == '\\' || c == ':')
                return false;
        }
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

bool ContentPath::IsSafeSegment(std::string_view name)
{
    return IsSafe(name) && name.find('/') == std::string_view::npos;
}

std::optional<std::filesystem::path> ContentPath::Resolve(const std::filesystem::path& root,
                                                          std::string_view path)
{
    if (!IsSafe(path))
        return std::nullopt;
    // operator/ drops root when the right side is absolute, so IsSafe must come first.
    return root / std::filesystem::path(std::string(path));
}

std::string_view ContentPath::Extension(std::string_view path)
{
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last segment counts: "a.b/c" gives an empty extension, "a/b.tar.gz" gives ".gz".
    size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : last.substr(dot);
}

} // namespace Engine
