#pragma once
// The host's player progress: the progress services installed for the run,
// the document loaded or created once the configuration is there, its refresh
// component, the progress line, and with a cloud endpoint the start-up's cloud
// work: the remote configuration read, the progress pulled (a newer cloud copy
// installed), then one push. Without an endpoint the cloud is off: the host
// says so, the pushes of a battle are answered as not pushed, and no request
// leaves the host.

#include <functional>
#include <string>
#include <string_view>

#include "HostOptions.h"

namespace Engine
{
class Runtime;
}

namespace Ravik::Host
{

class HostProgress
{
  public:
    static constexpr const char* ProgressLine = "ravik: progress: {0}, level {1}, gold {2}, gems {3}, stamina {4}/{5}, items held: {6}\n";
    // The name the progress line shows in a chapter run: the new player's own
    // name is made from the clock, and a chapter run prints the same lines for
    // the same seed.
    static constexpr const char* ChapterPlayerName = "(player)";
    static constexpr const char* CampaignLine =
        "ravik: campaign: levels completed: {0}, chapters unlocked: {1}, daily reward: {2}\n";
    static constexpr const char* RewardsLine =
        "ravik: rewards: tower {0}, battle pass: {1}, achievement rewards: {2}\n";
    static constexpr const char* PushedLine = "ravik: progress pushed: {0}\n";
    static constexpr const char* CloudOffLine =
        "ravik: cloud service off (no --cloud-server): no remote configuration, the progress stays on this device\n";
    static constexpr const char* RemoteConfigLine =
        "ravik: remote config: build {0}, generation {1}, function version {2}, content version {3}\n";
    static constexpr const char* RemoteConfigFailedLine =
        "ravik: remote config: not read (see the log); the stored copy stays in effect\n";
    static constexpr const char* PulledInstalledLine =
        "ravik: progress pulled: the cloud's newer copy (generation {0}) installed; the local one is kept aside\n";
    static constexpr const char* PulledAdoptedLine =
        "ravik: progress pulled: the cloud holds this device's last push (generation {0}); the local copy stays\n";
    static constexpr const char* PulledUpToDateLine = "ravik: progress pulled: nothing newer in the cloud\n";
    static constexpr const char* PullFailedLine = "ravik: progress pulled: failed (see the log); the local copy stays\n";

    // Installs the progress and online services and the cloud settings.
    HostProgress(const HostOptions& options, std::function<void(std::string_view)> report);
    ~HostProgress();
    HostProgress(const HostProgress&) = delete;
    HostProgress& operator=(const HostProgress&) = delete;

    // Once the configuration loaded: the document, its refresh, the cloud's
    // start-up work, the lines.
    void Start();
    // Gives the saves and the push in flight frames to end (bounded), so none is lost.
    void Finish(Engine::Runtime& runtime, double frameTime);

  private:
    void Report();
    void PullThenPush();

    std::function<void(std::string_view)> report;
    bool push = false;
    bool started = false;
    bool hideName = false;
    // Cloud requests of the start whose answer has not come yet.
    int waiting = 0;
};

} // namespace Ravik::Host
