// The host playing a quest level with --battle, entered as the world map
// enters it: one seed gives one battle line, and the sample's towers kill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostMain.h"
#include "platform/Numbers.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

namespace
{

struct HostRun
{
    int exit = 0;
    std::string out;
    std::string err;
    // The battle's line without its end of line; empty when there is none.
    std::string battle;
};

HostRun Battle(const std::vector<std::string>& extra)
{
    RavikTest::TempDir dir;
    std::vector<std::string> args = {"--data-dir", (dir.Path() / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    HostRun run;
    Ravik::Host::HostConsole console{[&](std::string_view t) { run.out += t; },
                                     [&](std::string_view t) { run.err += t; }, false};
    run.exit = Ravik::Host::RunHost(args, console);
    Engine::StoredSettings::Discard();
    Engine::AppStorage::Reset();
    const std::string start = "ravik: battle ";
    if (size_t at = run.out.find(start); at != std::string::npos)
        run.battle = run.out.substr(at, run.out.find('\n', at) - at);
    return run;
}

// The number after `key` in the line; -1 without one.
long long Count(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key);
    if (at == std::string::npos) return -1;
    const size_t from = at + key.size();
    auto n = Engine::Numbers::ParseInt64(line.substr(from, line.find_first_of(",[", from) - from));
    return n ? *n : -1;
}

} // namespace

TEST(HostBattle, OneSeedPlaysOneBattleAndTheTowersKill)
{
    const std::vector<std::string> args = {"--battle", "C01D01L01", "--seconds", "40", "--seed", "5"};
    const HostRun first = Battle(args);
    ASSERT_EQ(first.exit, 0) << first.out << first.err;
    ASSERT_FALSE(first.battle.empty()) << first.out;
    EXPECT_EQ(first.battle.rfind("ravik: battle C01D01L01: seed 5, monsters spawned ", 0), 0u) << first.battle;
    EXPECT_NE(first.battle.find(", frames 2000, game seconds 40.000"), std::string::npos)
        << "40 s at the sample's battle speed 1.2 and 1/60 s frames: " << first.battle;
    EXPECT_GT(Count(first.battle, "monsters spawned "), 0) << first.battle;
    EXPECT_GT(Count(first.battle, "killed "), 0) << first.battle;
    // A new player's selected tower stands on all four lanes.
    const size_t from = first.battle.find("tower HP [") + 10;
    const std::string towers = first.battle.substr(from, first.battle.find(']', from) - from);
    const std::string tower = towers.substr(0, towers.find(' '));
    size_t named = 0;
    for (size_t at = towers.find(tower); at != std::string::npos; at = towers.find(tower, at + 1))
        ++named;
    EXPECT_EQ(named, 4u) << towers;
    EXPECT_EQ(first.err.find("[error]"), std::string::npos) << first.err;

    const HostRun second = Battle(args);
    EXPECT_EQ(second.exit, 0);
    EXPECT_EQ(second.battle, first.battle);

    // --frames counts the battle's frames from its first one.
    const HostRun frames = Battle({"--battle", "C01D01L01", "--frames", "90", "--seed", "5"});
    EXPECT_EQ(frames.exit, 0);
    EXPECT_NE(frames.battle.find(", frames 90, game seconds 1.800"), std::string::npos) << frames.battle;
}
