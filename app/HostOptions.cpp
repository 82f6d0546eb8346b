/*
 * Turns the command line into one HostOptions value, or into a single error sentence for the first
 * problem met. Parsing starts from defaults and walks the arguments once, left to right, with each
 * branch checking and storing its own value. Rules that join several options, and the fallback for
 * the run length, come after the walk, because they need to know what was given anywhere on the
 * line. A count of -1 stands for "not given" until then. The usage text takes the tutorial's quest
 * id and length from the same constants the parser applies.
 */
#include "HostOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "ContentSync.h"
#include "HostTutorial.h"
#include "battle/flow/level/PlayController.h"
#include "online/CloudSettings.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/net/Url.h"

namespace Ravik::Host
{

namespace
{
// The --ads names, one table for reading the option and for saying it back.
constexpr std::pair<const char*, AdsProvider> AdsProviders[] = {{"none", AdsProvider::None},
                                                                {"completed", AdsProvider::Completed},
                                                                {"skipped", AdsProvider::Skipped},
                                                                {"failed", AdsProvider::Failed}};
} // namespace

// Reads the table from value to name, while --ads reads it from name to value, so a name printed
// here is accepted back by the parser. The result points at a string literal, so the caller never
// frees it.
const char* AdsProviderName(AdsProvider provider)
{
    for (const auto& [name, value] : AdsProviders)
        if (value == provider) return name;
    // Reached only by a value without a row in the table, such as an enumerator added to
    // AdsProvider and not listed there.
    return "none";
}

// Picks the first usable place in a fixed order and only builds the path: nothing here creates the
// folder or checks that it exists.
std::string DefaultDataDir()
{
    // getenv gives null for an unset variable, and the second test also turns away one that is set
    // but empty, which would otherwise put the folder at "/ravik" in the file system root.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::string(state) + "/ravik";
    // The usual place for state files when XDG_STATE_HOME is not set: a HOME of /home/p gives
    // /home/p/.local/state/ravik.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/ravik";
    // A relative path, so the folder then depends on the directory the host was started from.
    return ".ravik";
}

// The defaults quoted in the text, such as 1/60, seed 1 and warning, are written out by hand and
// repeat the initialisers in HostOptions, so a changed default has to be changed in both places.
std::string HostUsage()
{
    // Neighbouring literals merge into one before any + is applied. The std::string wrappers make
    // each + a concatenation, as two character pointers cannot be added.
    return "usage: ravik [options]\n"
           "  --data-dir DIR     the device's data folder (default: $XDG_STATE_HOME/ravik)\n"
           "  --frames N         run N frames, then exit\n"
           "  --seconds S        run S seconds of game time, then exit\n"
           "  --frame-time S     fixed frame time in seconds (default 1/60)\n"
           "  --seed N           seed of the random generator (default 1)\n"
           "  --log-level L      message, warning, error or exception (default warning)\n"
           "  --time-server URL  synchronise the network clock against this https address\n"
           "                     (default: none; the device clock serves, unsynchronised)\n"
           "  --content DIR      packaged content to synchronise from (default: this build's)\n"
           "  --content-server URL  synchronise the content from this server instead\n"
           "  --content-region R    sign content requests for this object-storage region\n"
           "  --content-version N   content version to install (default: the server's latest)\n"
           "  --content-keys FILE   storage key file in the data folder\n"
           "  --no-content       do not synchronise content\n"
           "  --cloud-server URL    cloud database (https): at start the remote configuration is read, the\n"
           "                        progress pulled (a newer cloud copy installed) and pushed once\n"
           "  --cloud-region R      the cloud database's region (default eu-west-1)\n"
           "  --cloud-keys FILE     cloud key file in the data folder: its key pair and identity id sign\n"
           "                        the pull and push in runs without --account-server; its read-only\n"
           "                        pair reads the remote configuration\n"
           "  --account-server URL  sign the push as the player's own identity, from the account\n"
           "                        endpoints and the identity exchange at URL (https)\n"
           "  --tap F:X,Y        tap the screen at pixel X,Y before frame F (repeatable)\n"
           "  --battle ID        once the configuration has loaded, mark the battle tutorial and the\n"
           "                     first-HP-loss hint finished (both would stop the battle for the player)\n"
           "                     and enter quest ID (as C01D01L01) as the world map does; --frames / --seconds\n"
           "                     count from the battle's first frame, then the battle is quit;\n"
           "                     " + std::string(LongestBattleText) + ";\n"
           "                     a run longer than a few seconds tells its progress on standard error\n"
           "  --tutorial         once the configuration has loaded, enter the first level (" + std::string(TutorialQuestId) + ") as a\n"
           "                     new player: its battle tutorial prepares and starts it and the host plays\n"
           "                     the four lessons (each card dragged onto the point the hand shows); the\n"
           "                     first-HP-loss hint is marked finished; the run tells the battle's outcome\n"
           "                     and whether the step was marked (a second run on the same --data-dir\n"
           "                     finds it finished and plays the level without lessons); --frames /\n"
           "                     --seconds count as with --battle (default: until the battle ends, at\n"
           "                     most " + Engine::Numbers::Fixed(TutorialDefaultSeconds, 0) + " game seconds)\n"
           "  --play-chapter D   play the first chapter's questline of difficulty D (Normal, Nightmare or\n"
           "                     Hell, or 0, 1, 2) from the progress in --data-dir: the questlines its\n"
           "                     unlock rules require first, then each of its levels not yet completed,\n"
           "                     entered in order as the world map does (the battle tutorial included)\n"
           "                     and played by a scripted player (each ready card dragged to its aim,\n"
           "                     every skip window taken); before each level one item per equipment\n"
           "                     slot is equipped and talent points are bought with the gold held and\n"
           "                     spent; one line per level;\n"
           "                     the run stops at a lost level; exit 1 when an error was logged\n"
           "  --levels N         with --play-chapter: enter at most N levels in this run\n"
           "  --ads P            the ad provider: none (no video to show, the default), completed,\n"
           "                     skipped (closed before the reward) or failed\n"
           "  --watch-ad TYPE    once the ads service has started, ask for a rewarded video of TYPE\n"
           "                     (DoubleRewards, AFKChestBoost, LootBoxBoost, FreeGoldGems, FreeTreasureChest)\n"
           "  --help             this text\n";
}

// The arguments must come without the program's name, which would be refused as an unknown option.
// `error` is written only on failure, so the caller tests the returned value and not the text. A
// repeated option overwrites its earlier value, except --tap, which collects. --help does not end
// the parsing, so a bad option beside it still fails.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, std::string& error)
{
    HostOptions o;
    // Both defaults are worked out at run time and must be set before the loop, so that an option
    // can replace them.
    o.dataDir = DefaultDataDir();
    o.contentDir = DefaultContentDir();
    // The index also moves inside value(), so every turn of the loop begins at an option and not
    // at the value of the one before.
    for (size_t i = 0; i < args.size(); ++i)
    {
        // Stays bound to the option's own name after value() has moved the index on, which is why
        // the messages below can still quote it.
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so `--seed -5` reaches the range check
        // and is refused there with the fitting message.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
            {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Outside servers are reached over https only (plain http on loopback).
        auto serverAddress = [&](const std::string& address) {
            // A filled result is the reason the address cannot be used; an empty one means it
            // passed.
            if (auto problem = Engine::ServerAddressProblem(address))
            {
                error = a + " takes an https address, not '" + Engine::AddressForLog(address) + "': " + *problem;
                return false;
            }
            return true;
        };
        // Holds the text of values that must be converted before they are stored; plain text
        // options are read straight into their field.
        std::string v;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--time-server")
        {
            // The order matters: the address is checked only after value() has filled it, and a
            // missing value keeps its own message.
            if (!value(o.timeServer) || !serverAddress(o.timeServer))
                return std::nullopt;
        }
        else if (a == "--content")
        {
            if (!value(o.contentDir))
                return std::nullopt;
        }
        else if (a == "--no-content")
        {
            // Clears whatever was set so far, so position counts: a --content-server given before
            // this is dropped, one given after it still takes effect.
            o.contentDir.clear();
            o.contentServer.clear();
        }
        else if (a == "--content-server")
        {
            if (!value(o.contentServer) || !serverAddress(o.contentServer))
                return std::nullopt;
        }
        else if (a == "--content-region")
        {
            if (!value(o.contentRegion))
                return std::nullopt;
        }
        else if (a == "--content-keys")
        {
            if (!value(o.contentKeyFile))
                return std::nullopt;
        }
        else if (a == "--cloud-server")
        {
            if (!value(o.cloudServer))
                return std::nullopt;
            if (!serverAddress(o.cloudServer))
                return std::nullopt;
        }
        else if (a == "--account-server")
        {
            if (!value(o.accountServer) || !serverAddress(o.accountServer))
                return std::nullopt;
        }
        else if (a == "--cloud-region")
        {
            if (!value(o.cloudRegion))
                return std::nullopt;
        }
        else if (a == "--cloud-keys")
        {
            if (!value(o.cloudKeyFile))
                return std::nullopt;
        }
        else if (a == "--content-version")
        {
            if (!value(v))
                return std::nullopt;
            // Negative numbers are refused, which keeps -1 free to mean the server's latest
            // version.
            auto n = Engine::Numbers::ParseInt64(v);
            if (!n || *n < 0)
            {
                error = "--content-version takes a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
            o.contentVersion = *n;
        }
        else if (a == "--data-dir")
        {
            if (!value(o.dataDir))
                return std::nullopt;
        }
        else if (a == "--frames")
        {
            if (!value(v))
                return std::nullopt;
            // Zero is a valid count; a negative one would read as "not given" in the checks after
            // the loop.
            auto n = Engine::Numbers::ParseInt64(v);
            if (!n || *n < 0)
            {
                error = "--frames takes a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
            o.frames = *n;
        }
        else if (a == "--seconds" || a == "--frame-time")
        {
            if (!value(v))
                return std::nullopt;
            auto d = Engine::Numbers::ParseDouble(v);
            // isfinite is needed because NaN passes both comparisons. A frame time of 0 is refused
            // since the length check at the end divides by it, while --seconds 0 is accepted.
            if (!d || !std::isfinite(*d) || *d < 0 || (a == "--frame-time" && *d <= 0))
            {
                error = a + " takes a positive number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            (a == "--seconds" ? o.seconds : o.frameTime) = *d;
        }
        else if (a == "--seed")
        {
            if (!value(v))
                return std::nullopt;
            // Read as a signed number, so the largest seed is 9223372036854775807; being
            // non-negative, it converts to unsigned unchanged.
            auto n = Engine::Numbers::ParseInt64(v);
            if (!n || *n < 0)
            {
                error = "--seed takes a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint64_t>(*n);
        }
        else if (a == "--tap")
        {
            if (!value(v))
                return std::nullopt;
            size_t colon = v.find(':');
            // The search starts at the colon, so a comma in front of it does not count and "1,2:3"
            // is refused. For "12:30,40" the colon is at 2 and the comma at 5, giving frame 12, x
            // 30 and y 40.
            size_t comma = v.find(',', colon == std::string::npos ? 0 : colon);
            std::optional<int64_t> frame;
            std::optional<double> x, y;
            if (colon != std::string::npos && comma != std::string::npos)
            {
                frame = Engine::Numbers::ParseInt64(v.substr(0, colon));
                x = Engine::Numbers::ParseDouble(v.substr(colon + 1, comma - colon - 1));
                y = Engine::Numbers::ParseDouble(v.substr(comma + 1));
            }
            // A missing separator leaves all three empty, so this one test covers both a wrong
            // shape and a part that is not a number.
            if (!frame || *frame < 0 || !x || !y)
            {
                error = "--tap takes FRAME:X,Y (a frame >= 0 and two numbers), not '" + v + "'";
                return std::nullopt;
            }
            // Taps keep the order of the command line and are not sorted by frame.
            o.taps.push_back({*frame, static_cast<float>(*x), static_cast<float>(*y)});
        }
        else if (a == "--battle")
        {
            if (!value(o.battle))
                return std::nullopt;
            // The three numbers serve only to test the id; what is kept is the text itself.
            int32_t chapter = -1, difficulty = -1, level = -1;
            if (!Ravik::PlayController::ReadQuestId(o.battle, chapter, difficulty, level))
            {
                error = "--battle takes a quest id such as C01D01L01, not '" + o.battle + "'";
                return std::nullopt;
            }
        }
        else if (a == "--tutorial")
        {
            o.tutorial = true;
        }
        else if (a == "--play-chapter")
        {
            if (!value(v))
                return std::nullopt;
            // Numbers are taken as well as names, so a successful parse is not enough: IsDefined
            // turns away a number that belongs to no difficulty.
            o.playChapter = Ravik::ParseEnum<ProgressDifficulty>(v);
            if (!o.playChapter || !Ravik::IsDefined(*o.playChapter))
            {
                error = "--play-chapter takes Normal, Nightmare or Hell (or 0, 1, 2), not '" + v + "'";
                return std::nullopt;
            }
        }
        else if (a == "--levels")
        {
            if (!value(v))
                return std::nullopt;
            const auto count = Engine::Numbers::ParseInt64(v);
            // At least one level must be asked for, and the upper bound is 2147483647. Without the
            // option the field stays -1, meaning no cap.
            if (!count || *count < 1 || *count > std::numeric_limits<int32_t>::max())
            {
                error = "--levels takes a count of levels >= 1, not '" + v + "'";
                return std::nullopt;
            }
            o.chapterLevels = *count;
        }
        else if (a == "--ads")
        {
            if (!value(v))
                return std::nullopt;
            // Compares the text itself, exact in case, so "None" is refused.
            auto found = std::find_if(std::begin(AdsProviders), std::end(AdsProviders),
                                      [&](const auto& p) { return v == p.first; });
            if (found == std::end(AdsProviders))
            {
                error = "--ads takes none, completed, skipped or failed, not '" + v + "'";
                return std::nullopt;
            }
            o.ads = found->second;
        }
        else if (a == "--watch-ad")
        {
            if (!value(v))
                return std::nullopt;
            o.watchAd = Ravik::ParseEnum<AdType>(v);
            // Names only: a number would name a type no feature offers.
            if (!o.watchAd || Engine::Numbers::ParseInt64(v))
            {
                error = "--watch-ad takes an ad type such as FreeGoldGems, not '" + v + "'";
                return std::nullopt;
            }
        }
        else if (a == "--log-level")
        {
            if (!value(o.logLevel))
                return std::nullopt;
            // The level stays text, so this check is what limits it to the four names, in lower
            // case.
            if (o.logLevel != "message" && o.logLevel != "warning" && o.logLevel != "error" &&
                o.logLevel != "exception")
            {
                error = "--log-level takes message, warning, error or exception, not '" + o.logLevel + "'";
                return std::nullopt;
            }
        }
        else
        {
            // There are no positional arguments, so a stray word without dashes ends here too.
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Must run before the --tutorial block below fills in the battle; up to there a non-empty
    // battle means that --battle was given.
    if (o.playChapter && (o.tutorial || !o.battle.empty()))
    {
        error = "--play-chapter enters its levels itself and takes no --battle or --tutorial";
        return std::nullopt;
    }
    // Relies on both fields still being -1 when not given, so it has to stay ahead of the defaults
    // set further down.
    if (o.playChapter && (o.frames >= 0 || o.seconds >= 0))
    {
        // Each level is played to its end; a count of frames would be silently dropped.
        error = "--play-chapter plays each level to its end and takes no --frames or --seconds (--levels N bounds "
                "the run)";
        return std::nullopt;
    }
    if (o.chapterLevels >= 0 && !o.playChapter)
    {
        error = "--levels counts the levels of --play-chapter";
        return std::nullopt;
    }
    if (o.tutorial)
    {
        // Tested before the next assignment, after which the battle is never empty and every
        // tutorial run would be refused.
        if (!o.battle.empty())
        {
            error = "--tutorial plays the first level itself and takes no --battle";
            return std::nullopt;
        }
        // From here on a tutorial run carries a quest id just as a --battle run does, and the
        // tutorial flag tells the two apart.
        o.battle = TutorialQuestId;
        // Has to come before the general default below, which would otherwise end the tutorial
        // after 600 frames, 10 seconds at 1/60.
        if (o.frames < 0 && o.seconds < 0) o.seconds = TutorialDefaultSeconds;
    }
    // A --play-chapter run gets the 600 too, so past this point the field no longer tells whether
    // --frames was given.
    if (o.frames < 0 && o.seconds < 0)
        o.frames = 600;
    // The frame count --seconds asks for must be a number of frames the loop can count.
    if (o.frames < 0 && !(o.seconds / o.frameTime < static_cast<double>(MaxFrames)))
    {
        // Asking for "not less than" also catches a quotient that overflows to infinity. 60
        // seconds at 1/60 is about 3600 frames and passes. With --frames given the test is
        // skipped, as no count has to be derived from the seconds.
        error = Engine::Format("--seconds {0} at a frame time of {1} s asks for more frames than can be run",
                               o.seconds, o.frameTime);
        return std::nullopt;
    }
    // At this point at least one of frames and seconds is zero or more, and the battle is set
    // whenever tutorial is.
    return o;
}

} // namespace Ravik::Host
