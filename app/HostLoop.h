#pragma once
// The host's frame loop: creates the engine runtime, starts it on the host's
// scene and steps it headless at the fixed frame time.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HostOptions.h"

namespace Ravik::Host
{

// The scene the host starts with; later start-up work registers its own scenes.
inline constexpr const char* HostSceneName = "Scenes/Host";

struct HostRunResult
{
    bool started = false;
    int64_t frames = 0;             // frames stepped
    double gameSeconds = 0;         // scaled time at the end
    double wallSeconds = 0;         // how long the loop took on the wall clock
    bool clockSynchronized = false; // the network clock got its answer
    bool contentStarted = false;    // a content synchronisation ran
    bool contentCompleted = false;  // it reached its end within the frames run
    bool contentSynchronized = false; // it completed with every bundle
    bool contentManifestObtained = false; // it had the latest manifest
    bool contentTimedOut = false;     // it ended at its deadline
    int64_t contentVersion = 0;     // the content version held afterwards (0: none)
    std::vector<std::string> contentFailures; // bundles it could not download
    bool configurationLoaded = false; // the configuration loaded after synchronisation
    bool audioManagerLoaded = false;  // the audio manager came from its content template
    bool quitRequested = false;       // the game asked to quit; the loop stopped there
    int32_t quitExitCode = 0;
    bool battlePlayed = false;        // --battle: the battle ran its frames or seconds
    std::string battleError;          // --battle: the line saying why it could not be played
    bool chapterFailed = false;       // --play-chapter: no configuration, or an error was logged
};

// The --battle result line and the lines for a battle that cannot be played.
// The digest is the battle's state digest folded over every battle frame
// (BattleDigest): two runs with equal digests played the same battle.
inline constexpr const char* BattleLine =
    "ravik: battle {0}: seed {1}, {2}, level time {3} s, monsters spawned {4}, killed {5}, reached the towers {6}, "
    "base HP {7}/{8}, tower HP [{9}], {15}, {10}, frames {11}, game seconds {12}, {13}, digest {14}\n";
// The rewards in that line: an ended battle's as its results list them; an
// unfinished battle's as they would be listed, but not collected.
// The cards in that line: drawn over the battle, and those still in hand or
// waiting to come in.
inline constexpr const char* BattleCardsText = "cards drawn {0}, held {1}";
inline constexpr const char* BattleNoCardsText = "no card deck";
inline constexpr const char* BattleRewardsText = "rewards [{0}]";
inline constexpr const char* BattleRewardsHeldText = "rewards held, not collected [{0}]";
// The battle's outcome in that line.
inline constexpr const char* BattleWonText = "won";
inline constexpr const char* BattleLostText = "lost";
inline constexpr const char* BattleUnfinishedText = "unfinished";
// Where the battle line says whether the level was won, and when (level clock).
inline constexpr const char* BattleVictoryText = "victory at game second {0}";
inline constexpr const char* BattleNoVictoryText = "no victory yet";
inline constexpr const char* BattleNoConfigurationLine = "ravik: battle {0}: no configuration loaded to play it from\n";
inline constexpr const char* BattleNoQuestLine = "ravik: battle {0}: the configuration has no such quest level\n";
inline constexpr const char* BattleNoLevelLine = "ravik: battle {0}: quest level {1} names no level\n";
inline constexpr const char* BattleNoSceneLine = "ravik: battle {0}: quest level {1} has no scene\n";
inline constexpr const char* BattleSceneNotLoadedLine = "ravik: battle {0}: the scene of quest level {1} did not load\n";
inline constexpr const char* BattleSceneIncompleteLine =
    "ravik: battle {0}: the scene of quest level {1} lacks what a battle needs\n";
inline constexpr const char* BattleNotReachedLine = "ravik: battle {0}: the configuration did not load within the frames run\n";

// At most this many frames for the leave after a --battle run.
inline constexpr int64_t MaxLeaveFrames = 600;

// What the host does between two frames of `frameTime` seconds.
void WaitForNextFrame(double frameTime);
// Frames asked for by --frames, or --seconds at the frame time (rounded).
int64_t FramesToRun(const HostOptions& options);
// `write` receives the content synchronisation's progress text (stdout by
// default); `terminal` redraws it as a bar in place. `errors` receives the
// progress line of a long --battle run (stderr by default).
HostRunResult RunFrameLoop(const HostOptions& options, std::function<void(std::string_view)> write = {},
                           bool terminal = false, std::function<void(std::string_view)> errors = {});

} // namespace Ravik::Host
