/*
 * Carries a start-up run through a chain of callbacks: the mode gives a version, the version may
 * lead to a manifest download, then the bundles are synchronised and Complete ends the run. A
 * failed step logs and moves on with what is held, so the chain still reaches its end. Answers
 * that arrive later carry the run number they were asked under and are dropped when it no longer
 * matches. The presenter stays outside this chain: it listens to the three events and polls the
 * request it was handed.
 */
#include "assets/StartupAllSync.h"

#include "assets/Assets.h"
#include "assets/AssetsSync.h"
#include "assets/Log.h"
#include "assets/Manager.h"
#include "assets/Settings.h"
#include "assets/Utils.h"
#include "platform/Text.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace Kelvo::AssetSystem
{

namespace
{

// The separator goes in front of a name once the text holds something, so "a" and "b" give "a, b"
// and an empty list gives an empty text.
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

void StartupAllSync::StartDeadline()
{
    // The first call wins until Complete clears the flag. With 30 s allowed, a call at time 5 sets
    // the deadline to 35, and a Run at time 20 keeps it and has 15 s left.
    if (deadlineSet) return;
    deadlineSet = true;
    const double seconds = Settings::SyncDeadlineSeconds();
    // A setting of zero or less gives -1, which the checks in Run and OnFrame take as no deadline.
    deadline = seconds > 0 ? Engine::Time::RealtimeSinceStartup() + seconds : -1;
}

void StartupAllSync::Run()
{
    // Comes before the resets: a callback of the previous run now fails its number check and
    // cannot write into the fields cleared below.
    ++run;
    running = true;
    completed = false;
    manifestObtained = false;
    timedOut = false;
    syncRequest.reset();
    failedBundles.clear();
    StartDeadline();
    if (deadline >= 0 && Engine::Time::RealtimeSinceStartup() >= deadline)
    {
        Expire();
        return;
    }
    GetLatestManifesVersion();
}

void StartupAllSync::OnFrame()
{
    // Also while the caller still learns the version: the deadline covers that too.
    if (deadline >= 0 && !completed && Engine::Time::RealtimeSinceStartup() >= deadline) Expire();
}

void StartupAllSync::Expire()
{
    Log::Error(DeadlineError, Settings::SyncDeadlineSeconds());
    timedOut = true;
    ++run; // answers still on their way are no longer waited for
    std::vector<std::string> failed;
    // With a bulk request in hand, the names it reports as failed come first, then the loads still
    // below full progress, leaving out names already listed. Before that step there is no request,
    // the cast gives null, and the bundles of the held manifest that need an update are named
    // instead.
    if (auto bulk = std::dynamic_pointer_cast<Assets::Manager::BulkDownloads>(syncRequest))
    {
        failed = bulk->Failed();
        for (const auto& load : bulk->Loads())
            if (load->Progress() < 1.0f && std::find(failed.begin(), failed.end(), load->Name()) == failed.end())
                failed.push_back(load->Name());
    }
    else
        for (const auto& bundle : Manifest::Latest()->bundles)
            if (Manifest::BundleNeedsUpdate(bundle->name)) failed.push_back(bundle->name);
    failedBundles = std::move(failed);
    Complete();
}

void StartupAllSync::Complete()
{
    if (failedBundles.empty() && !manifestObtained && Manifest::Latest()->version == 0)
        onStage.Raise(NoContentStage);
    else if (failedBundles.empty())
        onStage.Raise(AllDownloadedStage);
    else
        onStage.Raise(Engine::Format(SomeFailedStage, Join(failedBundles)));
    // The state is settled before the completion event, so a listener that calls Run from its
    // handler starts a fresh run with a new deadline. Listeners of the last stage text still see
    // Completed() as false.
    running = false;
    completed = true;
    deadlineSet = false;
    deadline = -1;
    onSyncComplete.Raise();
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
        // The file read may answer after this component is gone, so the callback holds a handle
        // and tests it instead of keeping a plain pointer.
        Engine::Handle<StartupAllSync> self(this);
        Utils::GetLatestLocalBuiltVersion(
            [self, id = run](int64_t version)
            {
                auto* sync = self.Get();
                if (sync && sync->run == id) sync->CheckVersion(version);
            });
        return;
    }
    case BundlesMode::Editor:
        break;
    }
    manifestObtained = true; // the project's content is read as it is
    OnAllBundleSynced();
}

void StartupAllSync::CheckVersion(int64_t version)
{
    int64_t held = Manifest::Latest()->version;
    // Has to come before the comparisons with the held version: -1 is below any held version and
    // would otherwise be taken for an older one, which counts as a manifest obtained.
    if (version < 0)
    {
        Log::Error(NoVersionError, held);
        OnNewManifestSet();
        return;
    }
    if (version == held)
    {
        manifestObtained = true;
        onStage.Raise(VersionSyncedStage);
        OnNewManifestSet();
        return;
    }
    if (version < held && !Settings::AllowContentDowngrade())
    {
        manifestObtained = true;
        Log::Error(OlderVersionError, version, held);
        OnNewManifestSet();
        return;
    }
    onStage.Raise(DownloadingManifestStage);
    Engine::Handle<StartupAllSync> self(this);
    Assets::DownloadManifestWithVersion(version,
                                        [self, version, id = run](std::shared_ptr<Manifest> manifest)
                                        {
                                            auto* sync = self.Get();
                                            if (sync && sync->run == id)
                                                sync->OnNewManifestReceived(version, std::move(manifest));
                                        });
}

void StartupAllSync::OnNewManifestReceived(int64_t version, std::shared_ptr<Manifest> manifest)
{
    // Read again here, since the download took time after CheckVersion looked at it.
    int64_t held = Manifest::Latest()->version;
    if (!manifest)
    {
        Log::Error(NoManifestError, version, held);
        OnNewManifestSet();
        return;
    }
    manifestObtained = true;
    // The file itself may name another version than the one asked for.
    if (manifest->version < held && !Settings::AllowContentDowngrade())
    {
        Log::Error(OlderVersionError, manifest->version, held);
        OnNewManifestSet();
        return;
    }
    // Raised before the manifest is installed, so a listener of this stage still finds the
    // previous one in Manifest::Latest().
    onStage.Raise(ManifestSetStage);
    Manifest::SetLatest(std::move(manifest));
    OnNewManifestSet();
}

// Common continuation of the manifest step, reached as well when the held manifest was kept after
// a refusal or an error.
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
        [self, id = run]
        {
            auto* sync = self.Get();
            if (sync && sync->run == id) sync->OnAllBundleSynced();
        });
    // If SyncAll calls back before it returns, Complete has already run by now, with syncRequest
    // still null. Listeners must therefore accept onSyncStart after onSyncComplete.
    syncRequest = request;
    onSyncStart.Raise(request);
}

void StartupAllSync::OnAllBundleSynced()
{
    // The request's failures are known once it is done; when it finished
    // inside SyncAll it had nothing to download.
    if (auto bulk = std::dynamic_pointer_cast<Assets::Manager::BulkDownloads>(syncRequest))
        failedBundles = bulk->Failed();
    Complete();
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
    // Dropped after the value 1 has been reported, so later frames return at once. A request that
    // stays below 1 is kept and polled on.
    if (progress == 1.0f) request.reset();
}

void StartupAllSyncUI::SetProgress(float value)
{
    if (progressFill) progressFill(value);
    onProgressUpdate.Raise(value);
}

void StartupAllSyncUI::Watch(StartupAllSync& sync)
{
    // The handlers reach the presenter through a handle, so it may be destroyed before the
    // synchronisation. Watch belongs before Run, which raises its first stage text straight away.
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
