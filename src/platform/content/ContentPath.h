#pragma once
// Asset paths of the content tree ("Maelon/Data/Misc/LocalizationSettings.json"):
// relative, '/'-separated, never leaving the folder they are read from. Every
// path that comes from outside (a manifest, an archive entry, a bundle name) is
// checked here before it touches the file system or a bundle.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class ContentPath
{
public:
    // A relative path of non-empty '/'-separated segments: no leading '/', no
    // "." or ".." segment, no backslash, no ':' (drive letters), no control
    // characters. "a/b.json" is safe; "../x", "/etc/x", "a//b", "a/./b" are not.
    static bool IsSafe(std::string_view path);
    // One safe segment (a bundle name, a cache folder name): IsSafe and no '/'.
    static bool IsSafeSegment(std::string_view name);
    // root / path when path IsSafe, nothing otherwise. The result stays inside root.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                        std::string_view path);
    // The path's extension: the text from the last '.' of its last segment, or empty.
    static std::string_view Extension(std::string_view path);
};

} // namespace Engine
