// The host playing a quest level with --battle, entered as the world map
// enters it: one seed gives one battle line ending with the battle's digest,
// whatever ran before the battle; the sample's towers kill; a long run tells
// its progress on standard error.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BattleProgressLine.h"
#include "HostMain.h"
#include "HostOptions.h"
#include "HostTutorial.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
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

// A run on that data folder (a new one when none is given).
HostRun Battle(const std::vector<std::string>& extra, const std::string& dataDir = {})
{
    RavikTest::TempDir dir;
    std::vector<std::string> args = {"--data-dir", dataDir.empty() ? (dir.Path() / "data").string() : dataDir};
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

// The battle's digest: the line's last word.
std::string DigestOf(const std::string& line)
{
    const std::string key = ", digest ";
    const size_t at = line.rfind(key);
    return at == std::string::npos ? std::string() : line.substr(at + key.size());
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
    EXPECT_EQ(first.battle.rfind("ravik: battle C01D01L01: seed 5, unfinished, level time ", 0), 0u) << first.battle;
    EXPECT_NE(first.battle.find(", frames 2000, game seconds 40.000"), std::string::npos)
        << "40 s at the sample's battle speed 1.2 and 1/60 s frames: " << first.battle;
    EXPECT_GT(Count(first.battle, "monsters spawned "), 0) << first.battle;
    EXPECT_GT(Count(first.battle, "killed "), 0) << first.battle;
    // A new player's deck is filled as the hub does: the battle deals and draws cards.
    EXPECT_GT(Count(first.battle, "cards drawn "), 5) << first.battle;
    EXPECT_GE(Count(first.battle, "held "), 0) << first.battle;
    // A new player's selected tower stands on all four lanes.
    const size_t from = first.battle.find("tower HP [") + 10;
    const std::string towers = first.battle.substr(from, first.battle.find(']', from) - from);
    const std::string tower = towers.substr(0, towers.find(' '));
    size_t named = 0;
    for (size_t at = towers.find(tower); at != std::string::npos; at = towers.find(tower, at + 1))
        ++named;
    EXPECT_EQ(named, 4u) << towers;
    // The kills' drops are held, not collected, and listed merged: one gold entry at most.
    EXPECT_NE(first.battle.find(", rewards held, not collected ["), std::string::npos) << first.battle;
    const size_t held = first.battle.find("not collected [");
    const std::string list = first.battle.substr(held, first.battle.find(']', held) - held);
    EXPECT_EQ(list.find("Gold "), list.rfind("Gold ")) << list;
    EXPECT_EQ(first.err.find("[error]"), std::string::npos) << first.err;

    const HostRun second = Battle(args);
    EXPECT_EQ(second.exit, 0);
    EXPECT_EQ(second.battle, first.battle);

    // --frames counts the battle's frames from its first one.
    const HostRun frames = Battle({"--battle", "C01D01L01", "--frames", "90", "--seed", "5"});
    EXPECT_EQ(frames.exit, 0);
    EXPECT_NE(frames.battle.find(", frames 90, game seconds 1.800"), std::string::npos) << frames.battle;
}

TEST(HostBattle, ABattlePlayedToItsEndStopsThereWithItsOutcomeBaseHPAndRewards)
{
    const HostRun run = Battle({"--battle", "C01D02L03", "--seconds", "400", "--seed", "9"});
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(run.battle.rfind("ravik: battle C01D02L03: seed 9, won, level time ", 0), 0u) << run.battle;
    EXPECT_LT(Count(run.battle, "frames "), 400 * 50) << "the run ends with the battle: " << run.battle;
    // Monsters reached the towers: the base lost HP to their markers.
    EXPECT_GT(Count(run.battle, "reached the towers "), 0) << run.battle;
    const size_t at = run.battle.find("base HP ") + 8;
    const size_t slash = run.battle.find('/', at);
    const double hp = std::stod(run.battle.substr(at, slash - at));
    const double max = std::stod(run.battle.substr(slash + 1));
    EXPECT_GT(hp, 0) << run.battle;
    EXPECT_LT(hp, max) << run.battle;
    // Sorted by type: gold before the equipment materials and the equipment.
    const size_t gold = run.battle.find("Gold ", run.battle.find("rewards ["));
    EXPECT_LT(gold, run.battle.find("EquipmentMaterial ")) << run.battle;
    EXPECT_LT(gold, run.battle.find("Equipment 1")) << run.battle;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
}

TEST(HostBattle, TheDigestTellsBattlesApartAndOneSeedKeepsItsOwnOnOneDataFolder)
{
    // The first run on a new data folder spends more frames before its battle
    // (content, a new player) than the runs after it.
    RavikTest::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    const std::vector<std::string> args = {"--battle", "C01D02L03", "--seconds", "60", "--seed", "9"};
    const HostRun first = Battle(args, data);
    ASSERT_EQ(first.exit, 0) << first.out << first.err;
    const std::string digest = DigestOf(first.battle);
    ASSERT_EQ(digest.size(), 16u) << first.battle;
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
    for (int run = 2; run <= 3; ++run)
    {
        const HostRun again = Battle(args, data);
        EXPECT_EQ(again.battle, first.battle) << "run " << run;
    }

    // Seeds whose battles differ give different digests.
    std::map<std::string, std::string> seen;
    for (const char* seed : {"1", "2", "4", "6"})
    {
        const HostRun run = Battle({"--battle", "C01D01L01", "--seconds", "30", "--seed", seed});
        ASSERT_EQ(run.exit, 0) << run.err;
        const std::string d = DigestOf(run.battle);
        EXPECT_EQ(d.size(), 16u) << run.battle;
        EXPECT_TRUE(seen.emplace(d, seed).second) << "seeds " << seen[d] << " and " << seed << " share " << d;
        EXPECT_EQ(run.err.find("monsters alive"), std::string::npos) << "a short run stays quiet: " << run.err;
    }
}

TEST(HostBattle, ALongBattleTellsItsProgressAtMostOnceAWallSecond)
{
    struct Case
    {
        double wall;
        bool line;
    };
    // Quiet for the first seconds, then at most one line per wall second.
    const Case cases[] = {{0.5, false}, {2.9, false}, {3.0, true},  {3.5, false}, {3.99, false},
                          {4.0, true},  {4.2, false}, {6.5, true},  {7.0, false}, {7.5, true}};
    Ravik::Host::BattleProgressLine seconds("C01D03L03", -1, 1e9);
    for (const Case& c : cases)
        EXPECT_EQ(seconds.Due(c.wall), c.line) << c.wall;
    EXPECT_EQ(seconds.Line(900, 18.04, 7),
              "ravik: battle C01D03L03: 18.0 of 1000000000.0 game seconds, 7 monsters alive\n");
    Ravik::Host::BattleProgressLine frames("C01D01L01", 5000, -1);
    EXPECT_EQ(frames.Line(900, 18, 0), "ravik: battle C01D01L01: 900 of 5000 frames, 0 monsters alive\n");

    // The usage says how long a battle lasts, so nobody asks for days of it.
    EXPECT_NE(Ravik::Host::HostUsage().find(Ravik::Host::LongestBattleText), std::string::npos);
}

TEST(HostBattle, TheTutorialPlaysTheFirstLevelsLessonsMarksTheStepAndASecondRunFindsItFinished)
{
    RavikTest::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    const HostRun first = Battle({"--tutorial"}, data);
    ASSERT_EQ(first.exit, 0) << first.out << first.err;
    EXPECT_NE(first.battle.find("C01D01L01: seed 1, won"), std::string::npos) << first.battle;
    EXPECT_NE(first.out.find(Engine::Format(Ravik::Host::TutorialLine, 4, 4, Ravik::Host::TutorialMarkedText)),
              std::string::npos)
        << first.out;
    const HostRun second = Battle({"--tutorial"}, data);
    ASSERT_EQ(second.exit, 0) << second.out << second.err;
    EXPECT_NE(second.battle.find(", won"), std::string::npos) << second.battle;
    EXPECT_NE(second.out.find(Engine::Format(Ravik::Host::TutorialLine, 0, 4, Ravik::Host::TutorialFinishedAlreadyText)),
              std::string::npos)
        << second.out;
}
