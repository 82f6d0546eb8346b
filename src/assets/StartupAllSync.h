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
// last stage names them instead of "All bundles downloaded!".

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

    // The bundles the last run could not download (empty after a full success).
    const std::vector<std::string>& FailedBundles() const { return failedBundles; }
    // The request of the last run's bundle synchronisation, when there was one.
    const std::shared_ptr<AsyncRequest>& SyncRequest() const { return syncRequest; }

    void OnFirstFrame() override;

  private:
    void GetLatestManifesVersion();
    void CheckVersion(int64_t version);
    void OnNewManifestReceived(int64_t version, std::shared_ptr<Manifest> manifest);
    void OnNewManifestSet();
    void UpdateAllBundles();
    void OnAllBundleSynced();

    std::shared_ptr<AsyncRequest> syncRequest;
    std::vector<std::string> failedBundles;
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
