// The host run whole, as a player starts it: each command line with the exit
// status it must end with and the first line it writes to standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ContentSync.h"
#include "HostMain.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

using namespace Ravik::Host;
namespace fs = std::filesystem;

namespace
{

enum class Before
{
    Nothing,
    BadDeviceId,     // device-id.txt holds something that is not an id
    EarlierContent, // an earlier run synchronised this build's content
};

struct Case
{
    std::vector<std::string> args; // "{data}" is the data folder, "{server}" a content server failing with 500
    Before before;
    int exit;
    std::string firstError; // the first line on standard error; empty: none at all
    std::string alsoError;  // another line standard error must hold, when set
};

std::string Substituted(std::string text, const std::string& data, const std::string& server)
{
    for (auto [key, value] : {std::pair<std::string, std::string>{"{data}", data}, {"{server}", server}})
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    return text;
}

struct Output
{
    int exit = 0;
    std::string out;
    std::string err;
};

Output RunHostWith(const std::vector<std::string>& args)
{
    Output o;
    HostConsole console{[&](std::string_view t) { o.out += t; }, [&](std::string_view t) { o.err += t; }, false};
    o.exit = RunHost(args, console);
    Engine::StoredSettings::Discard();
    Engine::AppStorage::Reset();
    return o;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0, end; start < text.size(); start = end + 1)
    {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

} // namespace

TEST(HostCommandLine, ExitStatusAndFirstErrorLine)
{
    const std::string noContent =
        "ravik: no content manifest could be had and none is held from an earlier run; the game has no content";
    const std::vector<Case> cases = {
        {{"--seconds", "inf"}, Before::Nothing, 2, "ravik: --seconds takes a positive number of seconds, not 'inf'", ""},
        {{"--seconds", "1e300", "--frame-time", "1e-300"}, Before::Nothing, 2,
         "ravik: --seconds 1E+300 at a frame time of 1E-300 s asks for more frames than can be run", ""},
        {{"--frame-time", "nan"}, Before::Nothing, 2, "ravik: --frame-time takes a positive number of seconds, not 'nan'", ""},
        {{"--frames", "2", "--no-content"}, Before::Nothing, 0, "", ""},
        // Every run starts the social SDK anew, uninitialised.
        {{"--frames", "2", "--no-content", "--log-level", "message"}, Before::Nothing, 0,
         "[message] FacebookAuth: the SDK is initialised: False",
         "[message] NetworkDateTime: no time server is set; the device clock is used, time is not "
         "network-synchronised"},
        {{"--frames", "2", "--content", "{data}/nowhere"}, Before::Nothing, 0,
         "[warning] ravik: no packaged content at {data}/nowhere; content is not synchronised", ""},
        {{"--frames", "2", "--content", "{data}/nowhere", "--log-level", "error"}, Before::Nothing, 0, "", ""},
        {{"--frames", "1", "--no-content"}, Before::BadDeviceId, 0,
         "[warning] ravik: device-id.txt did not hold a valid device id; it was replaced by a new one", ""},
        {{"--frames", "600", "--content-server", "{server}", "--log-level", "exception"}, Before::Nothing, 1,
         noContent, ""},
        {{"--frames", "600", "--content-server", "{server}"}, Before::Nothing, 1,
         "[error] ravik: the content server's latest version is unknown (HTTP/1.1 500 Internal Server Error)",
         noContent},
        {{"--frames", "600", "--content-server", "{server}"}, Before::EarlierContent, 0,
         "[error] ravik: the content server's latest version is unknown (HTTP/1.1 500 Internal Server Error)",
         "[warning] ravik: no content manifest could be had; the held content version {held} is used"},
        // A battle: an id that does not read is refused; one naming no level, or no content to play from, ends the run.
        {{"--battle", "C1D01L01"}, Before::Nothing, 2,
         "ravik: --battle takes a quest id such as C01D01L01, not 'C1D01L01'", ""},
        {{"--battle", "C09D01L01"}, Before::Nothing, 1, "ravik: battle C09D01L01: the configuration has no such quest level",
         ""},
        {{"--battle", "C01D01L01", "--no-content"}, Before::Nothing, 1,
         "ravik: battle C01D01L01: no configuration loaded to play it from", ""},
        {{"--tutorial", "--battle", "C01D01L02"}, Before::Nothing, 2,
         "ravik: --tutorial plays the first level itself and takes no --battle", ""},
    };
    RavikTest::LoopbackHttpServer server;
    server.Set("/android/latestVersion.txt", RavikTest::Reply(500));
    const std::string held = Lines(
        [] {
            std::ifstream in(fs::path(DefaultContentDir()) / "bundles/android/latestVersion.txt");
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }())
                                 .front();
    for (const Case& c : cases)
    {
        RavikTest::TempDir dir;
        const std::string data = (dir.Path() / "data").string();
        auto expand = [&](const std::string& text)
        {
            std::string s = Substituted(text, data, server.Url(""));
            for (size_t at; (at = s.find("{held}")) != std::string::npos;) s.replace(at, 6, held);
            return s;
        };
        std::vector<std::string> args = {"--data-dir", data};
        for (const std::string& a : c.args) args.push_back(expand(a));
        std::string label;
        for (const std::string& a : c.args) label += a + " ";

        if (c.before == Before::BadDeviceId)
        {
            fs::create_directories(data);
            std::ofstream(fs::path(data) / "device-id.txt") << "not an id\n";
        }
        if (c.before == Before::EarlierContent)
        {
            ASSERT_EQ(RunHostWith({"--data-dir", data, "--frames", "120", "--log-level", "exception"}).exit, 0) << label;
        }

        Output o = RunHostWith(args);
        EXPECT_EQ(o.exit, c.exit) << label << "\n" << o.out << o.err;
        // The web runner's own line for the failed request comes first; the host's report follows it.
        std::vector<std::string> lines = Lines(o.err);
        std::erase_if(lines, [](const std::string& l) { return l.rfind("[error] UWR.Send(", 0) == 0; });
        EXPECT_EQ(lines.empty() ? std::string() : lines.front(), expand(c.firstError)) << label << "\n" << o.err;
        if (!c.alsoError.empty())
        {
            EXPECT_NE(std::find(lines.begin(), lines.end(), expand(c.alsoError)), lines.end()) << label << "\n" << o.err;
        }
        if (c.exit == 2)
        {
            EXPECT_NE(o.err.find("usage: ravik"), std::string::npos) << label;
        }
        else
        {
            EXPECT_NE(o.out.find("ravik: ran "), std::string::npos) << label << "\n" << o.out;
        }
    }
}

TEST(HostCommandLine, HelpIsTheUsageOnStandardOutput)
{
    Output o = RunHostWith({"--help"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.out, HostUsage());
    EXPECT_EQ(o.err, "");
}
