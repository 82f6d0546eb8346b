#pragma once
// Command-line options of the headless game host.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/enums/AdType.h"
#include "config/enums/ProgressDifficulty.h"

namespace Ravik::Host
{

// What the headless ad provider does: no video to show, or each show plays
// to its reward, is closed early, or fails.
enum class AdsProvider
{
    None,
    Completed,
    Skipped,
    Failed,
};
// The --ads name of a provider.
const char* AdsProviderName(AdsProvider provider);

// A tap of the pointer at a screen position (pixels, origin at the bottom left),
// injected before the given frame (counted from 0).
struct HostTap
{
    int64_t frame = 0;
    float x = 0;
    float y = 0;
};

// The most frames --seconds may ask for (a count a double holds exactly).
inline constexpr int64_t MaxFrames = int64_t(1) << 53;

struct HostOptions
{
    std::string dataDir;          // the device's data folder
    int64_t frames = -1;          // frames to run; -1 when --seconds decides
    double seconds = -1;          // seconds of game time to run
    double frameTime = 1.0 / 60;  // fixed unscaled frame time
    uint64_t seed = 1;
    std::string logLevel = "warning";
    // The network clock's time server; empty: the clock does not synchronise, so
    // the host reaches no server unless told to.
    std::string timeServer;
    // Content synchronised at start: the packaged-data folder built by
    // ravik-content (empty: none), or a content server's root address.
    std::string contentDir;
    std::string contentServer;
    // The server's object-storage region: requests are signed when it is set.
    std::string contentRegion;
    // The content version to install from the server; -1: its latestVersion.txt.
    int64_t contentVersion = -1;
    // A key file in the data folder with the storage key pair.
    std::string contentKeyFile;
    // The cloud database endpoint the progress is pushed to (empty: no push,
    // no request), its region and a key file in the data folder.
    std::string cloudServer;
    std::string cloudRegion;
    std::string cloudKeyFile;
    // Where the account endpoints and the identity exchange are: with one, the
    // push signs as the player's identity and the key file is not read.
    std::string accountServer;
    std::vector<HostTap> taps;
    // A quest id ("C01D01L01") to play with the battle set-up once the
    // configuration has loaded; --frames / --seconds then count the battle's
    // frames / game seconds from its first frame. Empty: no battle.
    std::string battle;
    // --tutorial: the first level entered as a new player whose battle
    // tutorial is unfinished, its lessons played by the host (battle holds
    // the first level's id).
    bool tutorial = false;
    // --play-chapter: the first chapter's questline of this difficulty played
    // level by level by the scripted player (the lower questlines first while
    // it is locked); --levels caps the levels entered in this run (-1: all).
    std::optional<ProgressDifficulty> playChapter;
    int64_t chapterLevels = -1;
    AdsProvider ads = AdsProvider::None;
    // A rewarded video of this type asked for once the ads service has started.
    std::optional<AdType> watchAd;
    bool help = false;
};

// What the usage says of a battle's length: how long the sample's longest
// quest level takes, so that --seconds asks for what a battle needs.
inline constexpr const char* LongestBattleText =
    "the sample's longest level, C01D03L03, is over after about 120 game seconds";

// Parses argv; on a bad option returns nothing and fills `error`.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string& error);
std::string HostUsage();
std::string DefaultDataDir();

} // namespace Ravik::Host
