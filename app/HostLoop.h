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
};

// Frames asked for by --frames, or --seconds at the frame time (rounded).
int64_t FramesToRun(const HostOptions& options);
// `write` receives the content synchronisation's progress text (stdout by
// default); `terminal` redraws it as a bar in place.
HostRunResult RunFrameLoop(const HostOptions& options, std::function<void(std::string_view)> write = {},
                           bool terminal = false);

} // namespace Ravik::Host
