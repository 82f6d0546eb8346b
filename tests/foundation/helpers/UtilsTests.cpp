/*
 * Exercises the Utils functions in two ways: tables of numbers against the text they turn into,
 * and a small object tree or temporary directory on which walks, bounds and copies are run.
 * Several tests change shared state, namely the text lookup handler, the number locale and the
 * development-build flag, and set it back at their end so that later tests start from the
 * defaults. Error paths are observed through a LogCapture, which has to exist before the call
 * whose messages it collects.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/helpers/Utils.h"
#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "support/TestSupport.h"

namespace
{

using Kelvo::Utils;

TEST(Utils, CountdownTexts)
{
    // Only the days-and-hours key yields a usable template. Any other key comes back in angle
    // brackets, so a lookup of the wrong key shows up in the compared text.
    Kelvo::TextLookup::SetHandler([](std::string_view key) {
        return key == Utils::DaysHoursKey ? std::string("{0}d {1}h") : "<" + std::string(key) + ">";
    });
    struct Case
    {
        int32_t seconds;
        bool showHours;
        const char* text;
    };
    // Up to and including 86400 seconds the result is a clock; beyond that it is days plus hours
    // rounded up. 90001 is one day, one hour and one second, hence "1d 2h". Without hours the
    // clock drops them: 3725 is 1:02:05 and reads "02:05".
    const Case cases[] = {
        {0, true, "00:00:00"},         {59, true, "00:00:59"},
        {3725, true, "01:02:05"},      {36000, true, "10:00:00"},
        {86400, true, "24:00:00"},     {86401, true, "1d 1h"},
        {90000, true, "1d 1h"},        {90001, true, "1d 2h"},
        {125, false, "02:05"},         {3725, false, "02:05"},
        // Rounded-up hours never read 24: one second short of two days is 2 days.
        {86400 + 86399, true, "2d 0h"}, {3 * 86400 + 1, false, "3d 1h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::SecondsToStringTime(c.seconds, c.showHours), c.text) << c.seconds;
    Kelvo::TextLookup::SetHandler(nullptr);
}

TEST(Utils, ShortCounts)
{
    struct Case
    {
        int32_t count;
        const char* text;
    };
    // Counts below 10000 stay whole, then thousands get at most one decimal. 999950 would round to
    // 1000.0K, so it moves on to 1M. Millions have no decimals and round halves to even: 2.5 gives
    // 2 and 3.5 gives 4.
    const Case cases[] = {
        {0, "0"},          {9999, "9999"},      {10000, "10K"},     {12345, "12.3K"},
        {12351, "12.4K"},  {999949, "999.9K"},  {999950, "1M"},     {999999, "1M"},       {1000000, "1M"},
        {1500000, "2M"},   {2500000, "2M"},     {3500000, "4M"},    {INT_MAX, "2147M"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::ShortCount(c.count), c.text) << c.count;

    EXPECT_EQ(Utils::ShortCount(12.5f), "12.5");
    EXPECT_EQ(Utils::ShortCount(12345.0f), "12.3K");
    EXPECT_EQ(Utils::ShortCount(2500000.0f), "2M");

    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    // The decimal separator follows the current locale, since this text is meant for display.
    EXPECT_EQ(Utils::ShortCount(12345), "12,3K");
    EXPECT_EQ(Utils::ShortCount(12.5f), "12,5");
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Invariant());

    Engine::LogCapture log;
    // A negative count is reported as an error and yields an empty text, with no exception.
    EXPECT_EQ(Utils::ShortCount(-1), "");
    EXPECT_EQ(Utils::ShortCount(-2.5f), "");
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (std::vector<std::string>{"Utils.ShortCount(-1) value is negative!",
                                                                           "Utils.ShortCount(-2.5) value is negative!"}));
}

TEST(Utils, ZeroFilledNumbers)
{
    struct Case
    {
        int32_t value;
        int32_t length;
        const char* text;
    };
    // The length includes the minus sign, and zeros go after it: -5 at length 3 is "-05". A length
    // that is too short, zero or negative leaves the number as it is. INT_MIN is included because
    // its magnitude does not fit in 32 bits.
    const Case cases[] = {{5, 3, "005"},    {42, 1, "42"},     {42, 2, "42"},  {0, 0, "0"},
                          {-5, 3, "-05"},   {-5, 1, "-5"},     {7, -2, "7"},   {INT_MIN, 12, "-02147483648"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utils::StringFillWithZeros(c.value, c.length), c.text) << c.value << "," << c.length;
}

TEST(Utils, MillisecondsFollowTheNetworkClock)
{
    // The clock moves between calls, so the value is bracketed by two readings instead of compared
    // with one. Dividing ticks by 10000 gives milliseconds.
    const int64_t before = Kelvo::NetworkDateTime::Now().Ticks() / 10000;
    const int64_t ms = Utils::Miliseconds();
    const int64_t after = Kelvo::NetworkDateTime::Now().Ticks() / 10000;
    EXPECT_GE(ms, before);
    EXPECT_LE(ms, after);
}

TEST(Utils, LogsOnlyInDevelopmentBuilds)
{
    // After a reset the build does not count as a development build, so the first two calls must
    // leave no entry at all.
    Engine::PlatformInfo::Reset();
    Engine::LogCapture log;
    Utils::Log("quiet");
    Utils::LogErrorFormat("quiet {0}", {"too"});
    EXPECT_TRUE(log.Entries().empty());
    Engine::PlatformInfo::SetDevelopmentBuild(true);
    Utils::Log("said");
    Utils::LogError("failed");
    Utils::LogFormat("{0} and {1}", {"a", "b"});
    Utils::LogErrorFormat("err {0}", {"x"});
    // Without a level, Texts returns the entries of both levels in the order they were logged.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"said", "failed", "a and b", "err x"}));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (std::vector<std::string>{"failed", "err x"}));
    Engine::PlatformInfo::Reset();
}

// Builds the tree Canvas > (Panel > (Icon, Label), Footer) for each test. The tests only borrow
// the object pointers and delete none of them. Components and active flags set by one test do not
// reach the next, because each gets a new fixture with its own runtime.
class UtilsScene : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        runtime.Start();
        canvas = runtime.CreateObject("Canvas");
        panel = runtime.CreateObject("Panel", canvas);
        icon = runtime.CreateObject("Icon", panel);
        label = runtime.CreateObject("Label", panel);
        footer = runtime.CreateObject("Footer", canvas);
    }
    // Returns the names in visiting order, so a test can check the order as well as the reach of
    // IterateChildren.
    std::vector<std::string> Walk(Engine::Object* from, int32_t depth)
    {
        std::vector<std::string> names;
        Utils::IterateChildren(from, [&](Engine::Object* o) { names.push_back(o->Name()); }, depth);
        return names;
    }
    Engine::Runtime runtime;
    Engine::Object* canvas = nullptr;
    Engine::Object* panel = nullptr;
    Engine::Object* icon = nullptr;
    Engine::Object* label = nullptr;
    Engine::Object* footer = nullptr;
};

TEST_F(UtilsScene, PathsAndWalks)
{
    EXPECT_EQ(Utils::Path(icon), "/Canvas/Panel/Icon");
    EXPECT_EQ(Utils::Path(canvas), "/Canvas");
    // Depth counts the levels below the direct children: 0 or less visits just those, and 1 adds
    // Icon and Label right after their parent Panel. INT_MAX checks that the largest depth does
    // not overflow.
    EXPECT_EQ(Walk(canvas, 0), (std::vector<std::string>{"Panel", "Footer"}));
    EXPECT_EQ(Walk(canvas, -3), (std::vector<std::string>{"Panel", "Footer"}));
    EXPECT_EQ(Walk(canvas, 1), (std::vector<std::string>{"Panel", "Icon", "Label", "Footer"}));
    EXPECT_EQ(Walk(canvas, INT_MAX), (std::vector<std::string>{"Panel", "Icon", "Label", "Footer"}));
    Utils::IterateChildren(canvas, nullptr, 3); // nothing happens
}

TEST_F(UtilsScene, RenderAndColliderBounds)
{
    using Engine::Bounds;
    using Engine::Vector3;
    EXPECT_EQ(Utils::GetObjectBounds(canvas), Bounds{});

    icon->SetLocalPosition(Vector3(10, 0, 0));
    icon->AddComponent<Engine::Renderer>(Bounds{Vector3(), Vector3(1, 1, 1)});
    label->AddComponent<Engine::Renderer>(Bounds{Vector3(0, 5, 0), Vector3(1, 1, 1)});
    footer->SetActive(false);
    footer->AddComponent<Engine::Renderer>(Bounds{Vector3(-50, 0, 0), Vector3(1, 1, 1)});

    // Icon spans x 9 to 11 and Label y 4 to 6, which gives the corners (-1,-1,-1) and (11,6,1).
    // Footer would have pulled the minimum x to -51.
    EXPECT_EQ(Utils::GetObjectBounds(canvas), Bounds::FromMinMax(Vector3(-1, -1, -1), Vector3(11, 6, 1)))
        << "inactive objects are skipped";
    std::vector<Engine::Object*> exclude = {panel};
    EXPECT_EQ(Utils::GetObjectBounds(canvas, exclude), Bounds{}) << "everything below an excluded object is left out";
    // The starting object's own renderer counts too, not just those of its children.
    canvas->AddComponent<Engine::Renderer>(Bounds{Vector3(0, 0, 0), Vector3(2, 2, 2)});
    EXPECT_EQ(Utils::GetObjectBounds(canvas, exclude), (Bounds{Vector3(), Vector3(2, 2, 2)}));

    icon->AddComponent<Engine::Collider>(Bounds{Vector3(), Vector3(1, 1, 1)});
    label->AddComponent<Engine::Collider2D>(Engine::Vector2(0, 0), Engine::Vector2(4, 2));
    // Bounds take half sizes but the 2D collider takes a full size: 4 by 2 spans x -2 to 2 and y
    // -1 to 1. The union with Icon's collider at x 9 to 11 gives the expected corners.
    EXPECT_EQ(Utils::GetObjectColliderBounds(canvas), Bounds::FromMinMax(Vector3(-2, -1, -1), Vector3(11, 1, 1)));
    EXPECT_EQ(Utils::GetObjectColliderBounds(footer), Bounds{});
}

TEST(UtilsFiles, CopyDirectoryTrees)
{
    RavikTest::TempDir dir;
    const auto source = dir.Path() / "src";
    std::filesystem::create_directories(source / "a" / "b");
    // The unnamed streams close at the end of their statements, so the contents are on disk before
    // the copy starts.
    std::ofstream(source / "top.txt") << "top";
    std::ofstream(source / "a" / "b" / "deep.txt") << "deep";
    const auto target = dir.Path() / "out";
    std::filesystem::create_directories(target);
    // An existing file in the target must be overwritten.
    std::ofstream(target / "top.txt") << "old";

    Utils::CopyDirectoryRecursive(source, target);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(target / "top.txt"), "top");
    EXPECT_EQ(read(target / "a" / "b" / "deep.txt"), "deep");

    Engine::LogCapture log;
    Utils::CopyDirectoryRecursive(dir.Path() / "missing", target);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Source Directory[" + (dir.Path() / "missing").string() + "] does NOT exist!"));
}

TEST(Utils, AppendArrayToListForwardsToTheListHelper)
{
    std::vector<int> list = {1};
    const std::vector<int> more = {2, 3};
    Utils::AppendArrayToList(list, &more);
    // A null array adds nothing. The element type is spelled out because it cannot be deduced from
    // nullptr.
    Utils::AppendArrayToList<int>(list, nullptr);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
}

} // namespace
