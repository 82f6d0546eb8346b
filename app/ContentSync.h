#pragma once
// The host's start-up content synchronisation: points the asset system at the
// content (the packaged-data folder built by ravik-content, or a content server
// given on the command line), runs StartupAllSync on the host scene and shows
// its progress: a bar redrawn in place on a terminal, plain lines otherwise.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HostOptions.h"

namespace Engine
{
class Runtime;
}

namespace Ravik::Host
{

// Renders the synchronisation's stages and progress as text.
class ProgressPrinter
{
  public:
    static constexpr int BarWidth = 30;

    // `terminal`: redraw one line in place ("\r"); otherwise one line per stage
    // and per tenth of progress, or only the full bar when `tenths` is false
    // (how far the workers have come at a frame is no output a seed repeats).
    ProgressPrinter(std::function<void(std::string_view)> write, bool terminal, bool tenths = true);

    void Stage(const std::string& text);
    void Progress(float value);
    // Ends a bar line in progress; later updates are ignored.
    void Finish();

    // "[#########.....................]  30%"
    static std::string Bar(float value);

  private:
    void Redraw();

    std::function<void(std::string_view)> write;
    bool terminal;
    bool tenths;
    std::string stage;
    float progress = 0;
    int lastTenth = -1;
    bool lineOpen = false;
    bool finished = false;
};

struct ContentSyncResult
{
    bool started = false;   // there was content to synchronise against
    bool completed = false; // the run reached its end
    bool manifestObtained = false; // it had the latest manifest (see StartupAllSync::ManifestObtained)
    bool timedOut = false;  // it ended at its deadline
    int64_t version = 0;    // the latest manifest's content version afterwards (0: none held)
    std::vector<std::string> failedBundles;
};

// One synchronisation, started on the running engine and followed frame by frame.
class ContentSync
{
  public:
    ContentSync(const HostOptions& options, Engine::Runtime& runtime,
                std::function<void(std::string_view)> write, bool terminal);
    ~ContentSync();
    ContentSync(const ContentSync&) = delete;
    ContentSync& operator=(const ContentSync&) = delete;

    bool Completed() const;
    ContentSyncResult Result() const;

  private:
    struct State;
    std::shared_ptr<State> state;
};

// The packaged-data folder of this build (the build's "packaged" folder).
std::string DefaultContentDir();

} // namespace Ravik::Host
