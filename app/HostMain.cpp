/*
 * Turns a command line into one headless run of the game and an exit code that tells how it went.
 * RunHost parses the options, opens the storage under the data folder, hands control to
 * RunFrameLoop and then reads the returned HostRunResult to choose its closing lines. The log sink
 * is attached before the storage is touched, and the stored settings stay open from before the
 * device id is loaded until the loop has returned.
 */
#include "HostMain.h"

#include <filesystem>

#include "DeviceId.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik::Host
{

namespace
{

constexpr const char* ConsoleLineFormat = "[{0}] {1}\n";
constexpr const char* NoDataFolderError = "ravik: cannot use the data folder \"{0}\"\n";
constexpr const char* NotStartedError = "ravik: the engine did not start\n";
constexpr const char* NoContentError =
    "ravik: no content manifest could be had and none is held from an earlier run; the game has no content\n";
// Has no line end, unlike its neighbours: it goes through the log, where ConsoleLineFormat adds
// one.
constexpr const char* HeldContentWarning =
    "ravik: no content manifest could be had; the held content version {0} is used";
constexpr const char* SynchronisedText = "ravik: content version {0} synchronised\n";
constexpr const char* NotDownloadedText = "ravik: content version {0}, {1} bundle(s) not downloaded\n";
constexpr const char* NotFinishedText = "ravik: content synchronisation did not finish within the frames run\n";
constexpr const char* QuitText = "ravik: the game asked to quit (exit code {0})\n";
constexpr const char* DeviceClockText = "ravik: time comes from the device clock, not network-synchronised (no --time-server)\n";
constexpr const char* ClockNotSyncedText = "ravik: the time server gave no time within the frames run; time comes from the device clock\n";
constexpr const char* RanText = "ravik: ran {0} frames ({1} s of game time) in {2} s\n";
constexpr const char* SettingsNotSavedError = "ravik: the stored settings could not be saved\n";

// The name must match exactly; an unknown one falls back to Warning.
Engine::LogLevel LevelNamed(const std::string& name)
{
    for (Engine::LogLevel level : {Engine::LogLevel::Message, Engine::LogLevel::Warning, Engine::LogLevel::Error,
                                   Engine::LogLevel::Exception})
        if (name == Engine::LogLevelName(level)) return level;
    return Engine::LogLevel::Warning;
}

// The host's console: log entries at or above the chosen level, while alive.
class ConsoleSink
{
  public:
    ConsoleSink(std::function<void(std::string_view)> write, Engine::LogLevel level)
    {
        // The callback owns its writer and level, so it doesn't refer back to this object; only
        // the token is kept, to detach it again.
        token = Engine::Log::AddSink(
            [write = std::move(write), level](const Engine::LogEntry& entry)
            {
                // Compares the enum's numeric values, so their order must follow severity.
                if (static_cast<int>(entry.level) >= static_cast<int>(level))
                    write(Engine::Format(ConsoleLineFormat, Engine::LogLevelName(entry.level), entry.text));
            });
    }
    ~ConsoleSink() { Engine::Log::RemoveSink(token); }
    // A copy would hold the same token and remove the sink a second time.
    ConsoleSink(const ConsoleSink&) = delete;
    ConsoleSink& operator=(const ConsoleSink&) = delete;

  private:
    int token = 0;
};

std::string Seconds(double value)
{
    return Engine::Numbers::Fixed(value, 3);
}

} // namespace

// Returns 2 for arguments that don't parse, 0 after the help text, 1 for a failed run, and
// otherwise the game's own quit code or 0.
int RunHost(const std::vector<std::string>& args, const HostConsole& console)
{
    std::string error;
    auto options = ParseHostOptions(args, error);
    if (!options)
    {
        console.err("ravik: " + error + "\n" + HostUsage());
        return 2;
    }
    if (options->help)
    {
        console.out(HostUsage());
        return 0;
    }

    // Lives until RunHost returns, so the held-content warning logged after the loop still passes
    // through it.
    ConsoleSink sink(console.err, LevelNamed(options->logLevel));
    // A --battle run seeds again with the same value on entry, so draws made before then don't
    // shift the battle.
    Engine::Random::InitState(options->seed);
    // The device's folders and stored settings live under the data folder.
    if (!Engine::AppStorage::SetDataFolder(options->dataDir) ||
        !Engine::AppStorage::SetCacheFolder(std::filesystem::path(options->dataDir) / "cache") ||
        !Engine::StoredSettings::Open(options->dataDir))
    {
        // The checks stop at the first failure, so the settings may never have been opened here.
        console.err(Engine::Format(NoDataFolderError, options->dataDir));
        Engine::StoredSettings::Discard();
        return 1;
    }
    LoadOrCreateDeviceId();
    HostRunResult run = RunFrameLoop(*options, console.out, console.terminal, console.err);
    // Closed ahead of the started check, so this happens even when the engine did not start.
    const bool settingsSaved = Engine::StoredSettings::Close();
    if (!run.started)
    {
        console.err(NotStartedError);
        return 1;
    }
    if (!run.battleError.empty()) console.err(run.battleError);
    bool noContent = false;
    if (run.contentStarted)
    {
        // Version 0 means no content is held. Without a manifest, version 0 is an error and ends
        // in exit code 1, while version 7 only logs a warning and the run can still return 0.
        if (!run.contentCompleted)
            console.out(NotFinishedText);
        else if (!run.contentManifestObtained && run.contentVersion == 0)
        {
            console.err(NoContentError);
            noContent = true;
        }
        else
        {
            if (!run.contentManifestObtained)
                Engine::Log::Warning(Engine::Format(HeldContentWarning, run.contentVersion));
            // Held content with no failed bundles prints neither line, as the warning has already
            // named its version.
            if (!run.contentFailures.empty())
                console.out(Engine::Format(NotDownloadedText, run.contentVersion, run.contentFailures.size()));
            else if (run.contentManifestObtained)
                console.out(Engine::Format(SynchronisedText, run.contentVersion));
        }
    }
    // Timers, rewards and the player's name all read this clock, so say which one ran.
    if (!run.clockSynchronized) console.out(options->timeServer.empty() ? DeviceClockText : ClockNotSyncedText);
    if (run.quitRequested) console.out(Engine::Format(QuitText, run.quitExitCode));
    // A chapter run has told its own length: its lines repeat for a seed.
    if (!options->playChapter)
        console.out(Engine::Format(RanText, run.frames, Seconds(run.gameSeconds), Seconds(run.wallSeconds)));
    if (!settingsSaved)
    {
        console.err(SettingsNotSavedError);
        return 1;
    }
    // Failures outrank the game's quit code: a failed chapter that quit with 3 returns 1.
    // Unfinished synchronisation or missing bundles alone don't change the code.
    if (noContent || !run.battleError.empty() || run.chapterFailed) return 1;
    return run.quitRequested ? run.quitExitCode : 0;
}

} // namespace Ravik::Host
