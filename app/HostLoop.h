#pragma once
// The host's frame loop: creates the engine runtime, starts it on the host's
// scene and steps it headless at the fixed frame time.

#include <cstdint>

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
};

// Frames asked for by --frames, or --seconds at the frame time (rounded).
int64_t FramesToRun(const HostOptions& options);
HostRunResult RunFrameLoop(const HostOptions& options);

} // namespace Ravik::Host
