/*
 * Formats times and counts for display, writes development logs, walks object hierarchies and
 * copies directory trees. Both bounds methods feed a BoxBuilder through IterateChildren, which
 * checks its arguments once and leaves the recursion to ParseChildren. CopyDirectoryRecursive
 * likewise checks the source before CopyAll recurses. Bad input such as a negative count or a
 * missing source directory is logged through the engine log directly, so those messages do not
 * depend on the development build test in Log and LogError.
 */
#include "foundation/helpers/Utils.h"

#include <algorithm>
#include <climits>

#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace Kelvo
{

namespace
{
std::string TwoDigits(int32_t value) { return value < 10 ? "0" + std::to_string(value) : std::to_string(value); }

// Thousands with one decimal; millions from where the thousands text would read 1000.
std::string ShortForm(double count)
{
    // The unit is chosen after rounding: 12345 gives 12.3 and stays in thousands, while 999960
    // gives 1000.0 and falls through to millions instead of reading "1000K".
    const double thousands = Engine::Numbers::RoundHalfEven(static_cast<double>(static_cast<float>(count / 1000.0)), 1);
    if (thousands < 1000.0)
        return Engine::Numbers::LocalGeneral(thousands, Engine::Numbers::DoublePrecision) + "K";
    const double millions = Engine::Numbers::RoundHalfEven(static_cast<double>(static_cast<float>(count / 1000000.0)));
    return Engine::Numbers::LocalGeneral(millions, Engine::Numbers::DoublePrecision) + "M";
}

bool Excluded(const Engine::Object* object, std::span<Engine::Object* const> exclude)
{
    // Null entries in the list are skipped.
    for (const Engine::Object* ex : exclude)
        if (ex && (object == ex || object->IsChildOf(ex)))
            return true;
    return false;
}

struct BoxBuilder
{
    Engine::Bounds box{};
    // Marks that no box has been added yet. The first one replaces the zero box; merging with it
    // would stretch every result to the world origin.
    bool empty = true;
    void Add(const Engine::Bounds& b)
    {
        if (empty)
        {
            box = b;
            empty = false;
        }
        else
            box.Encapsulate(b);
    }
};
} // namespace

std::string Utils::SecondsToStringTime(int32_t seconds, bool showHours)
{
    // Exactly 86400 seconds is not over a day and goes on to the clock form, "24:00:00" with hours
    // shown.
    if (seconds > SecondsPerDay)
    {
        int32_t days = seconds / SecondsPerDay;
        const int32_t rest = seconds % SecondsPerDay;
        // A started hour counts in full: 90001 seconds is 1 day and 2 hours. At 172799 the rest of
        // 86399 rounds up to 24, which the carry below turns into 2 days and 0 hours.
        int32_t hours = rest / 3600 + (rest % 3600 != 0 ? 1 : 0);
        // Rounded-up hours reaching a whole day read as the next day.
        if (hours == 24)
        {
            ++days;
            hours = 0;
        }
        return Engine::Format(TextLookup::Get(DaysHoursKey), days, hours);
    }
    const int32_t h = seconds / 3600;
    const int32_t m = (seconds % 3600) / 60;
    const int32_t s = seconds % 60;
    if (showHours)
        return Engine::Format("{0}:{1}:{2}", TwoDigits(h), TwoDigits(m), TwoDigits(s));
    // Hours are left out here, not added to the minutes: 3700 seconds reads "01:40".
    return Engine::Format("{0}:{1}", TwoDigits(m), TwoDigits(s));
}

std::string Utils::ShortCount(int32_t count)
{
    if (count < 0)
    {
        Engine::Log::Error(Engine::Format(NegativeCountText, count));
        return {};
    }
    if (count <= 9999)
        return std::to_string(count);
    return ShortForm(count);
}

std::string Utils::ShortCount(float count)
{
    if (count < 0.0f)
    {
        Engine::Log::Error(Engine::Format(NegativeCountText, count));
        return {};
    }
    // Fractions below the limit go through the locale's number form, unlike the integer overload,
    // which prints plain digits.
    if (count < 10000.0f)
        return Engine::Numbers::LocalGeneral(count);
    return ShortForm(count);
}

// A millisecond is 10000 ticks, and the division drops the remainder.
int64_t Utils::Miliseconds()
{
    // Whole ticks divided exactly: today's tick counts are beyond a double's
    // integer precision, so a product in double could land a millisecond late.
    return NetworkDateTime::Now().Ticks() / 10000;
}

std::string Utils::StringFillWithZeros(int32_t value, int32_t length)
{
    const bool negative = value < 0;
    // The magnitude of INT_MIN does not fit in 32 bits.
    std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    const size_t wanted = static_cast<size_t>(std::max(0, length));
    const size_t sign = negative ? 1 : 0;
    // The test also protects the unsigned subtraction, which would wrap to a huge count if the
    // text were already long enough.
    if (digits.size() + sign < wanted)
        digits.insert(0, wanted - digits.size() - sign, '0');
    return negative ? "-" + digits : digits;
}

std::string Utils::Path(const Engine::Object* trans)
{
    std::string path;
    // Walks up from the object and puts each name in front, so the root ends up first; a null
    // object gives empty text.
    for (const Engine::Object* o = trans; o; o = o->Parent())
        path.insert(0, "/" + o->Name());
    return path;
}

void Utils::Log(std::string_view text)
{
    if (Engine::PlatformInfo::IsDevelopmentBuild())
        Engine::Log::Message(text);
}

void Utils::LogError(std::string_view text)
{
    if (Engine::PlatformInfo::IsDevelopmentBuild())
        Engine::Log::Error(text);
}

// The text is put together inside the build test, so other builds skip the formatting, though the
// caller has already built args.
void Utils::LogFormat(std::string_view format, const std::vector<std::string>& args)
{
    if (Engine::PlatformInfo::IsDevelopmentBuild())
        Engine::Log::Message(Engine::FormatArgs(format, args));
}

void Utils::LogErrorFormat(std::string_view format, const std::vector<std::string>& args)
{
    if (Engine::PlatformInfo::IsDevelopmentBuild())
        Engine::Log::Error(Engine::FormatArgs(format, args));
}

void Utils::IterateChildren(Engine::Object* t, const ChildCallback& callback, int32_t depth)
{
    if (!callback || !t)
        return;
    ParseChildren(t, std::max(0, depth), callback);
}

// Expects a non-null trans and a callable callback, which IterateChildren ensures. The child is
// used again after its callback when descending, so the callback must not destroy it. The child
// count is read anew at each step, so adding or removing siblings in the callback shifts what is
// visited next.
void Utils::ParseChildren(Engine::Object* trans, int32_t depth, const ChildCallback& callback)
{
    for (int i = 0; i < trans->ChildCount(); ++i)
    {
        Engine::Object* child = trans->Child(i);
        callback(child);
        // Depth 0 stops at the children, 1 adds the grandchildren.
        if (depth - 1 >= 0)
            ParseChildren(child, depth - 1, callback);
    }
}

Engine::Bounds Utils::GetObjectBounds(Engine::Object* transform, std::span<Engine::Object* const> exclude)
{
    BoxBuilder builder;
    if (!transform)
        return builder.box;
    // The starting object counts even when it is inactive or listed in exclude; those tests apply
    // to descendants only.
    if (auto* own = transform->GetComponent<Engine::Renderer>())
        builder.Add(own->WorldBounds());
    IterateChildren(
        transform,
        [&](Engine::Object* child) {
            // Returning skips this object alone and the walk still enters its children. Those
            // below an excluded object are dropped by the same test, through IsChildOf.
            if (!child->ActiveInHierarchy() || Excluded(child, exclude))
                return;
            if (auto* renderer = child->GetComponent<Engine::Renderer>())
                builder.Add(renderer->WorldBounds());
        },
        INT_MAX);
    return builder.box;
}

Engine::Bounds Utils::GetObjectColliderBounds(Engine::Object* transform)
{
    BoxBuilder builder;
    if (!transform)
        return builder.box;
    auto add = [&](Engine::Object* object) {
        // An object with both kinds of collider adds only the 3D one.
        if (auto* collider = object->GetComponent<Engine::Collider>())
            builder.Add(collider->WorldBounds());
        else if (auto* collider2D = object->GetComponent<Engine::Collider2D>())
            builder.Add(collider2D->WorldBounds());
    };
    // Added outside the walk, which starts at the children, and without the active test.
    add(transform);
    IterateChildren(
        transform,
        [&](Engine::Object* child) {
            if (child->ActiveInHierarchy())
                add(child);
        },
        INT_MAX);
    return builder.box;
}

void Utils::CopyDirectoryRecursive(const std::filesystem::path& sourcePath, const std::filesystem::path& targePath)
{
    // Also true for a source that exists but is a plain file, so that is logged and not copied.
    if (!std::filesystem::is_directory(sourcePath))
    {
        Engine::Log::Error(Engine::Format(MissingSourceText, sourcePath.string()));
        return;
    }
    CopyAll(sourcePath, targePath);
}

void Utils::CopyAll(const std::filesystem::path& source, const std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    // Creates missing parents too and accepts an existing directory, so copying merges into the
    // target; files found only there stay.
    fs::create_directories(target);
    std::vector<fs::path> directories;
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
    {
        if (entry.is_directory())
            directories.push_back(entry.path());
        else
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    // Subdirectories wait until the listing is finished, so no directory iterator stays open
    // during the recursion.
    for (const fs::path& directory : directories)
        CopyAll(directory, target / directory.filename());
}

} // namespace Kelvo
