// The headless game host: creates the engine layer, runs its frame loop at a
// fixed frame time and exits with a clear status.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "DeviceId.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"

int main(int argc, char** argv)
{
    using namespace Ravik::Host;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseHostOptions(args, error);
    if (!options)
    {
        std::fprintf(stderr, "ravik: %s\n%s", error.c_str(), HostUsage().c_str());
        return 2;
    }
    if (options->help)
    {
        std::fputs(HostUsage().c_str(), stdout);
        return 0;
    }

    Engine::Log::SetConsoleEnabled(true);
    Engine::Random::InitState(options->seed);
    // The device's folders and stored settings live under the data folder.
    if (!Engine::AppStorage::SetDataFolder(options->dataDir) ||
        !Engine::AppStorage::SetCacheFolder(std::filesystem::path(options->dataDir) / "cache") ||
        !Engine::StoredSettings::Open(options->dataDir))
    {
        std::fprintf(stderr, "ravik: cannot use the data folder \"%s\"\n", options->dataDir.c_str());
        return 1;
    }
    LoadOrCreateDeviceId();
    HostRunResult run = RunFrameLoop(*options, {}, isatty(fileno(stdout)) != 0);
    bool settingsSaved = Engine::StoredSettings::Close();
    if (!run.started)
    {
        std::fprintf(stderr, "ravik: the engine did not start\n");
        return 1;
    }
    if (run.contentStarted)
    {
        if (run.contentSynchronized)
            std::printf("ravik: content version %lld synchronised\n", static_cast<long long>(run.contentVersion));
        else if (!run.contentFailures.empty())
            std::printf("ravik: content version %lld, %zu bundle(s) not downloaded\n",
                        static_cast<long long>(run.contentVersion), run.contentFailures.size());
        else
            std::printf("ravik: content synchronisation did not finish within the frames run\n");
    }
    if (run.quitRequested)
        std::printf("ravik: the game asked to quit (exit code %d)\n", static_cast<int>(run.quitExitCode));
    std::printf("ravik: ran %lld frames (%.3f s of game time) in %.3f s\n", static_cast<long long>(run.frames),
                run.gameSeconds, run.wallSeconds);
    if (!settingsSaved) return 1;
    return run.quitRequested ? run.quitExitCode : 0;
}
