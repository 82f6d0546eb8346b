#include "HostLoop.h"

#include <chrono>
#include <cmath>

#include "platform/engine/Runtime.h"

namespace Ravik::Host
{

int64_t FramesToRun(const HostOptions& options)
{
    if (options.frames >= 0) return options.frames;
    if (options.seconds <= 0 || options.frameTime <= 0) return 0;
    return static_cast<int64_t>(std::llround(options.seconds / options.frameTime));
}

HostRunResult RunFrameLoop(const HostOptions& options)
{
    HostRunResult result;
    Engine::Runtime runtime;
    runtime.RegisterScene(HostSceneName, [](Engine::Scene&) {});
    if (!runtime.Start(HostSceneName)) return result;
    result.started = true;
    int64_t frames = FramesToRun(options);
    // Wall time is the host's report only; game logic reads the engine's clock.
    auto wallStart = std::chrono::steady_clock::now();
    for (; result.frames < frames; ++result.frames)
        runtime.Step(options.frameTime);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.gameSeconds = runtime.Clock().time;
    return result;
}

} // namespace Ravik::Host
