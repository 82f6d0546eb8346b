#pragma once
// The game's display texts and small scene and file helpers: the countdown text
// of every menu timer, the short form of large counts (12.3K), a millisecond
// clock on network time, logging that is silent outside development builds,
// walking and measuring an object hierarchy, and copying directory trees.
// Keeps no state. Main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/helpers/ListHelper.h"
#include "platform/math/Bounds.h"

namespace Engine
{
class Object;
}

namespace Kelvo
{

class Utils
{
  public:
    static constexpr const char* DaysHoursKey = "timer_days_hours";
    static constexpr const char* NegativeCountText = "Utils.ShortCount({0}) value is negative!";
    static constexpr const char* MissingSourceText = "Source Directory[{0}] does NOT exist!";
    static constexpr int32_t SecondsPerDay = 86400;

    // More than a day: the localised "timer_days_hours" text with the days and
    // the hours rounded up (24 hours carry into a day). Otherwise "hh:mm:ss"
    // (showHours) or "mm:ss", each field at least two digits.
    static std::string SecondsToStringTime(int32_t seconds, bool showHours);
    // Up to 9999 the number; then thousands with one decimal ("12.3K"), then
    // millions rounded ("2M"), in the device's number form. A thousands text
    // that rounds to 1000 moves on to "1M". Negative: logged, empty text.
    static std::string ShortCount(int32_t count);
    static std::string ShortCount(float count);
    // The network clock's local time in milliseconds since year 1.
    static int64_t Miliseconds();
    // The value in decimal with zeros put after its sign until the text is at
    // least `length` long (-5, 3 gives "-05"); never shortened.
    static std::string StringFillWithZeros(int32_t value, int32_t length);
    // "/Root/Parent/Object".
    static std::string Path(const Engine::Object* trans);

    // Written only in development builds.
    static void Log(std::string_view text);
    static void LogError(std::string_view text);
    static void LogFormat(std::string_view format, const std::vector<std::string>& args);
    static void LogErrorFormat(std::string_view format, const std::vector<std::string>& args);

    using ChildCallback = std::function<void(Engine::Object*)>;
    // The descendants of t depth first in pre-order, down to `depth` levels
    // below its children (negative: children only); t itself is not visited.
    static void IterateChildren(Engine::Object* t, const ChildCallback& callback, int32_t depth);
    static void ParseChildren(Engine::Object* trans, int32_t depth, const ChildCallback& callback);

    // The world box around the renderers of the hierarchy: the object's own,
    // then every descendant active in the hierarchy that is not one of (or
    // below one of) `exclude`. All zero when there is none.
    static Engine::Bounds GetObjectBounds(Engine::Object* transform, std::span<Engine::Object* const> exclude = {});
    // The same walk over 3D colliders, or 2D ones where an object has no 3D one.
    static Engine::Bounds GetObjectColliderBounds(Engine::Object* transform);

    // Copies the tree (files, then subdirectories), overwriting files; a missing
    // source is logged. Other file system failures reach the caller.
    static void CopyDirectoryRecursive(const std::filesystem::path& sourcePath, const std::filesystem::path& targePath);
    static void CopyAll(const std::filesystem::path& source, const std::filesystem::path& target);

    template <typename T>
    static void AppendArrayToList(std::vector<T>& list, const std::vector<T>* arr)
    {
        ListHelper::AppendArrayToList(list, arr);
    }
    template <typename T>
    static void AppendArrayToList(std::vector<T>& list, std::span<const T> arr)
    {
        ListHelper::AppendArrayToList(list, arr);
    }
};

} // namespace Kelvo
