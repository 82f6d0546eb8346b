#include "assets/StartupAllSync.h"

#include "assets/Assets.h"
#include "assets/AssetsSync.h"
#include "assets/Log.h"
#include "assets/Manager.h"
#include "assets/Settings.h"
#include "assets/Utils.h"
#include "platform/Text.h"
#include "platform/engine/Handle.h"

namespace Kelvo::AssetSystem
{

namespace
{

std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

void StartupAllSync::OnFirstFrame()
{
    if (autoRun) Run();
}

void StartupAllSync::Run()
{
    syncRequest.reset();
    failedBundles.clear();
    GetLatestManifesVersion();
}

void StartupAllSync::GetLatestManifesVersion()
{
    BundlesMode mode = Settings::BundleMode();
    onStage.Raise(std::string(ModeStage) + Assets::BundleModeName(mode));
    switch (mode)
    {
    case BundlesMode::Server:
        CheckVersion(serverLatestBuildVersion);
        return;
    case BundlesMode::Local:
    {
        Engine::Handle<StartupAllSync> self(this);
        Utils::GetLatestLocalBuiltVersion(
            [self](int64_t version)
            {
                if (auto* sync = self.Get()) sync->CheckVersion(version);
            });
        return;
    }
    case BundlesMode::Editor:
        break;
    }
    OnAllBundleSynced();
}

void StartupAllSync::CheckVersion(int64_t version)
{
    int64_t held = Manifest::Latest()->version;
    if (version < 0)
    {
        Log::Error(NoVersionError, held);
        OnNewManifestSet();
        return;
    }
    if (version == held)
    {
        onStage.Raise(VersionSyncedStage);
        OnNewManifestSet();
        return;
    }
    if (version < held && !Settings::AllowContentDowngrade())
    {
        Log::Error(OlderVersionError, version, held);
        OnNewManifestSet();
        return;
    }
    onStage.Raise(DownloadingManifestStage);
    Engine::Handle<StartupAllSync> self(this);
    Assets::DownloadManifestWithVersion(version,
                                        [self, version](std::shared_ptr<Manifest> manifest)
                                        {
                                            if (auto* sync = self.Get())
                                                sync->OnNewManifestReceived(version, std::move(manifest));
                                        });
}

void StartupAllSync::OnNewManifestReceived(int64_t version, std::shared_ptr<Manifest> manifest)
{
    int64_t held = Manifest::Latest()->version;
    if (!manifest)
    {
        Log::Error(NoManifestError, version, held);
        OnNewManifestSet();
        return;
    }
    // The file itself may name another version than the one asked for.
    if (manifest->version < held && !Settings::AllowContentDowngrade())
    {
        Log::Error(OlderVersionError, manifest->version, held);
        OnNewManifestSet();
        return;
    }
    onStage.Raise(ManifestSetStage);
    Manifest::SetLatest(std::move(manifest));
    OnNewManifestSet();
}

void StartupAllSync::OnNewManifestSet()
{
    if (stepUpdateAllBundles)
        UpdateAllBundles();
    else
        OnAllBundleSynced();
}

void StartupAllSync::UpdateAllBundles()
{
    onStage.Raise(DownloadingBundlesStage);
    Engine::Handle<StartupAllSync> self(this);
    auto request = Assets::SyncAll(
        [self]
        {
            if (auto* sync = self.Get()) sync->OnAllBundleSynced();
        });
    syncRequest = request;
    onSyncStart.Raise(request);
}

void StartupAllSync::OnAllBundleSynced()
{
    // The request's failures are known once it is done; when it finished
    // inside SyncAll it had nothing to download.
    if (auto bulk = std::dynamic_pointer_cast<Assets::Manager::BulkDownloads>(syncRequest))
        failedBundles = bulk->Failed();
    if (failedBundles.empty())
        onStage.Raise(AllDownloadedStage);
    else
        onStage.Raise(Engine::Format(SomeFailedStage, Join(failedBundles)));
    onSyncComplete.Raise();
}

// --- presenter ------------------------------------------------------------------

void StartupAllSyncUI::OnFirstFrame()
{
    if (label) label("");
    SetProgress(0);
}

void StartupAllSyncUI::OnStage(const std::string& message)
{
    if (label) label(message);
}

void StartupAllSyncUI::OnSyncStart(std::shared_ptr<AsyncRequest> value)
{
    request = std::move(value);
}

void StartupAllSyncUI::OnSyncComplete()
{
    SetProgress(1);
}

void StartupAllSyncUI::OnFrame()
{
    if (!request) return;
    float progress = request->Progress();
    SetProgress(progress);
    if (progress == 1.0f) request.reset();
}

void StartupAllSyncUI::SetProgress(float value)
{
    if (progressFill) progressFill(value);
    onProgressUpdate.Raise(value);
}

void StartupAllSyncUI::Watch(StartupAllSync& sync)
{
    Engine::Handle<StartupAllSyncUI> self(this);
    sync.onStage.Add(
        [self](std::string message)
        {
            if (auto* ui = self.Get()) ui->OnStage(message);
        });
    sync.onSyncStart.Add(
        [self](std::shared_ptr<AsyncRequest> value)
        {
            if (auto* ui = self.Get()) ui->OnSyncStart(std::move(value));
        });
    sync.onSyncComplete.Add(
        [self]
        {
            if (auto* ui = self.Get()) ui->OnSyncComplete();
        });
}

} // namespace Kelvo::AssetSystem
