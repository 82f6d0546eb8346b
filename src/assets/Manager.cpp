/*
 * Brings the device's bundles up to date with the latest manifest and prunes those it no longer
 * lists. Each Sync method picks bundles, and Request turns those needing an update into Downloader
 * entries that share one SyncRun. The run counts outstanding downloads; when the count returns to
 * zero, Check does the closing work and calls the caller back. The returned BulkDownloads reports
 * progress and failures meanwhile.
 */
#include "assets/Manager.h"

#include "assets/Downloader.h"
#include "assets/Log.h"
#include "assets/Manifest.h"
#include "platform/content/BundleCache.h"

namespace Kelvo::AssetSystem::Assets
{

namespace
{

// Empty until SetLoadedBundleRemover fills it, so the pruning code tests it before calling.
std::function<void(const std::string&)>& LoadedBundleRemover()
{
    static std::function<void(const std::string&)> remover;
    return remover;
}

// The kind changes only how a run ends: All prunes unused bundles, and Named skips saving the
// current manifest.
enum class SyncKind
{
    All,
    Required,
    Areas,
    Named,
};

// One synchronisation in flight: counts the downloads it started and finishes
// when the last one has completed.
struct SyncRun
{
    SyncKind kind;
    std::shared_ptr<Manager::BulkDownloads> bulk = std::make_shared<Manager::BulkDownloads>();
    Manager::Callback callback;
    int counter = 0;
    bool finished = false;

    void Check()
    {
        // Reached after every completion and once after the requests are issued; the flag keeps
        // the closing steps from running twice.
        if (counter != 0 || finished) return;
        finished = true;
        // Pruning comes before the completion mark and the callback, so both see the cleaned-up
        // state.
        if (kind == SyncKind::All) Manager::ClearStorageFromUnusedBundles();
        bulk->MarkCompleted();
        if (kind != SyncKind::Named) Manifest::SaveCurrent();
        // Let go of the request and the callback: the downloads keep this run
        // through their completion lists.
        auto done = std::move(callback);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly.
        callback = nullptr;
        bulk.reset();
        if (done) done();
    }
};

void Request(const std::shared_ptr<SyncRun>& run, const Manifest::BundlePtr& bundle, bool logged)
{
    ++run->counter;
    // The completion needs the entry, which exists only once Download returns, so the slot is
    // filled afterwards. It is weak because the entry owns this callback, and a strong pointer
    // would make the entry keep itself alive.
    auto slot = std::make_shared<std::weak_ptr<Downloader::DownloadProgress>>();
    std::string name = bundle->name;
    auto entry = Downloader::Download(
        bundle->name, bundle->version, bundle->Hash128(), bundle->crc, false,
        [run, slot, name, logged](std::shared_ptr<Engine::BundleFile>)
        {
            auto entry = slot->lock();
            if (entry && entry->Failed())
            {
                // The bulk pointer is null once the run has finished.
                if (run->bulk) run->bulk->AddFailed(name);
            }
            else if (logged)
                Log::Message(Manager::DownloadedMessage, name);
            // A failed download counts down as well, so failures do not keep the run from
            // finishing.
            --run->counter;
            run->Check();
        },
        bundle->sha256);
    *slot = entry;
    run->bulk->Add(entry);
}

std::shared_ptr<Manager::BulkDownloads>
SyncSelected(SyncKind kind, const std::vector<Manifest::BundlePtr>& selected, Manager::Callback callback)
{
    auto run = std::make_shared<SyncRun>();
    run->kind = kind;
    run->callback = std::move(callback);
    // Taken now because Check may reset the run's own pointer before this function returns.
    auto bulk = run->bulk;
    auto latest = Manifest::Latest();
    for (const auto& bundle : selected)
        Manifest::IterateBundleAndDependencies(*latest, bundle,
                                               [&](const Manifest::BundlePtr& visited)
                                               {
                                                   // If two selected bundles lead to the same
                                                   // dependency while it still needs an update, the
                                                   // Downloader joins the requests; the counter rises
                                                   // by two and each callback lowers it by one.
                                                   if (Manifest::BundleNeedsUpdate(visited->name))
                                                       Request(run, visited, false);
                                               });
    // When nothing needed an update the counter is still 0, so the run finishes here and the
    // callback runs before the caller receives the result.
    run->Check();
    return bulk;
}

} // namespace

float Manager::BulkDownloads::Progress() const
{
    // An empty set counts as done, which also avoids dividing by zero.
    if (loads.empty()) return 1.0f;
    float sum = 0;
    for (const auto& load : loads)
        sum += load->Progress();
    // A plain average that ignores bundle size: loads at 1.0 and 0.5 give 0.75.
    return sum / static_cast<float>(loads.size());
}

void Manager::BulkDownloads::Add(std::shared_ptr<ILoad> load)
{
    if (load) loads.push_back(std::move(load));
}

std::shared_ptr<Manager::BulkDownloads> Manager::SyncAll(Callback callback)
{
    auto run = std::make_shared<SyncRun>();
    run->kind = SyncKind::All;
    run->callback = std::move(callback);
    auto bulk = run->bulk;
    // A copy: a download completing later must not change the list walked here.
    auto bundles = Manifest::Latest()->bundles;
    for (const auto& bundle : bundles)
        if (Manifest::BundleNeedsUpdate(bundle->name))
        {
            Log::Message(NeedsUpdateMessage, bundle->name);
            Request(run, bundle, true);
        }
    run->Check();
    return bulk;
}

std::shared_ptr<Manager::BulkDownloads> Manager::SyncRequiredBundles(Callback callback)
{
    std::vector<Manifest::BundlePtr> selected;
    for (const auto& bundle : Manifest::Latest()->bundles)
        if (bundle->required) selected.push_back(bundle);
    return SyncSelected(SyncKind::Required, selected, std::move(callback));
}

std::shared_ptr<Manager::BulkDownloads> Manager::SyncAreaBundles(int32_t areas, Callback callback)
{
    std::vector<Manifest::BundlePtr> selected;
    // Bit mask test, where one shared bit is enough: areas 6 selects a bundle marked 4 but not one
    // marked 1, and a bundle marked 0 is not selected.
    for (const auto& bundle : Manifest::Latest()->bundles)
        if ((bundle->areas & areas) != 0) selected.push_back(bundle);
    return SyncSelected(SyncKind::Areas, selected, std::move(callback));
}

std::shared_ptr<Manager::BulkDownloads> Manager::SyncBundles(const std::vector<std::string>& bundleNames,
                                                             Callback callback)
{
    std::vector<Manifest::BundlePtr> selected;
    auto latest = Manifest::Latest();
    for (const auto& name : bundleNames)
    {
        // An unknown name is logged and skipped; the other names are still synchronised.
        if (auto bundle = latest->FindByName(name))
            selected.push_back(bundle);
        else
            Log::Error(BundleNotFoundError, name);
    }
    return SyncSelected(SyncKind::Named, selected, std::move(callback));
}

void Manager::ClearStorageFromUnusedBundles()
{
    auto current = Manifest::Current();
    auto latest = Manifest::Latest();
    bool removed = false;
    // Walks backwards so that an erase shifts only entries already visited. The test reads i
    // before lowering it, so three bundles give 2, 1, 0 and the unsigned index is not used after
    // wrapping.
    for (size_t i = current->bundles.size(); i-- > 0;)
    {
        auto bundle = current->bundles[i];
        // Matched by name alone: a bundle listed with another version stays.
        if (latest->FindByName(bundle->name)) continue;
        // Loaded copies are handled before the cached files are cleared.
        RemoveLoaded(bundle->name);
        if (auto& remover = LoadedBundleRemover()) remover(bundle->name);
        Engine::BundleCache::Device().ClearAllVersions(bundle->name);
        current->bundles.erase(current->bundles.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    if (removed) Manifest::SaveCurrent();
}

void Manager::SetLoadedBundleRemover(std::function<void(const std::string&)> remover)
{
    LoadedBundleRemover() = std::move(remover);
}

} // namespace Kelvo::AssetSystem::Assets
