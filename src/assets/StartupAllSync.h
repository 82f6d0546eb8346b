#pragma once
// Makes sure at every start that the device holds the content version in force
// before anything is loaded from bundles: learns the latest content version
// (given by the start-up sequence in Server mode, read from "latestVersion.txt"
// of the shipped content in Local mode), fetches and installs that version's
// manifest when it differs from the latest one held, then synchronises all
// bundles. Each step is reported as a text (onStage), the synchronisation's
// request is handed out (onSyncStart) and the end of the run is signalled
// (onSyncComplete).
//
// A content version older than the one held is refused (the held manifest is
// kept) unless the settings allow a downgrade; a manifest that cannot be had or
// read keeps the held one too. Both are logged and the run goes on with the
// bundles of the held manifest. When some bundles could not be downloaded the
// last stage names them instead of "All bundles downloaded!"; when no manifest
// could be had and none is held, it says so instead.
//
// The whole run has one deadline (Settings::SyncDeadlineSeconds of unscaled
// time from StartDeadline or Run): once it passes, the run completes with what
// it has, as after any other failure: the held manifest when the latest was not
// had yet, and the bundles not downloaded by then named as failed. The
// downloads still running go on by themselves; the run no longer waits.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AsyncRequest.h"
#include "assets/Manifest.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Kelvo::AssetSystem
{

class StartupAllSync : public Engine::Component
{
  public:
    static constexpr const char* ModeStage = "Get latest manifest version with mode: ";
    static constexpr const char* DownloadingManifestStage = "Downloading new manifest version...";
    static constexpr const char* ManifestSetStage = "New manifest version set.";
    static constexpr const char* VersionSyncedStage = "Version Synced!";
    static constexpr const char* DownloadingBundlesStage = "Downloading all bundles...";
    static constexpr const char* AllDownloadedStage = "All bundles downloaded!";
    static constexpr const char* SomeFailedStage = "Bundles not downloaded: {0}";
    static constexpr const char* OlderVersionError =
        "StartupAllSync: content version {0} is older than the installed version {1}; it is refused.";
    static constexpr const char* NoManifestError =
        "StartupAllSync: no manifest for content version {0}; the installed version {1} is kept.";
    static constexpr const char* NoVersionError =
        "StartupAllSync: the latest content version is unknown; the "
        "installed version {0} is kept.";
    static constexpr const char* NoContentStage = "No content manifest could be had: nothing to synchronise.";
    static constexpr const char* DeadlineError =
        "StartupAllSync: the synchronisation did not finish within {0} s; it goes on with what it has.";

    // Start by itself at the first frame.
    bool autoRun = false;
    // After the manifest step, synchronise all bundles; off, the run completes
    // right after the manifest step.
    bool stepUpdateAllBundles = true;
    // The content version to use in Server mode, set before Run.
    int64_t serverLatestBuildVersion = 0;

    Engine::Event<std::string> onStage;
    Engine::Event<std::shared_ptr<AsyncRequest>> onSyncStart;
    Engine::Event<> onSyncComplete;

    void SetServerLatestBuildVersion(int64_t version) { serverLatestBuildVersion = version; }
    void Run();
    // Starts the deadline early, for a caller that learns the content version
    // itself before Run (Run starts it otherwise). Past the deadline before Run,
    // the run completes at once when it starts.
    void StartDeadline();

    // Whether the last run had the latest manifest in force (the held one was
    // current, the new one was installed, or an older one was refused): false
    // when the version was unknown, the manifest could not be had or read, or
    // the deadline came first.
    bool ManifestObtained() const { return manifestObtained; }
    // Whether the last run ended at its deadline.
    bool TimedOut() const { return timedOut; }
    bool Completed() const { return completed; }

    // The bundles the last run could not download (empty after a full success).
    const std::vector<std::string>& FailedBundles() const { return failedBundles; }
    // The request of the last run's bundle synchronisation, when there was one.
    const std::shared_ptr<AsyncRequest>& SyncRequest() const { return syncRequest; }

    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void Expire();
    void Complete();
    void GetLatestManifesVersion();
    void CheckVersion(int64_t version);
    void OnNewManifestReceived(int64_t version, std::shared_ptr<Manifest> manifest);
    void OnNewManifestSet();
    void UpdateAllBundles();
    void OnAllBundleSynced();

    std::shared_ptr<AsyncRequest> syncRequest;
    std::vector<std::string> failedBundles;
    // Answers of an earlier run (ended at its deadline) are ignored.
    uint64_t run = 0;
    bool running = false;
    bool completed = false;
    bool manifestObtained = false;
    bool timedOut = false;
    bool deadlineSet = false;
    double deadline = -1; // unscaled time when the run gives up; < 0: none
};

// An optional presenter of a start-up synchronisation: a status text and a
// progress fill, polled from the synchronisation's request each frame.
class StartupAllSyncUI : public Engine::Component
{
  public:
    // The status text element and the fill amount of the progress image, when
    // the scene wires them.
    std::function<void(const std::string&)> label;
    std::function<void(float)> progressFill;
    Engine::Event<float> onProgressUpdate;
    // The request being watched, or null.
    std::shared_ptr<AsyncRequest> request;

    void OnStage(const std::string& message);
    void OnSyncStart(std::shared_ptr<AsyncRequest> value);
    void OnSyncComplete();
    // Subscribes this presenter to the three events of a synchronisation.
    void Watch(StartupAllSync& sync);

    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void SetProgress(float value);
};

} // namespace Kelvo::AssetSystem
