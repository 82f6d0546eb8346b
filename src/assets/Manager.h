#pragma once
// The bundle manager of the asset system. This part holds the synchronisation
// of the bundle cache with the latest manifest: all bundles, the required ones,
// those of some areas, or named ones, each reporting through one BulkDownloads
// request; and the clean-up of bundles the latest manifest no longer lists.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/AsyncRequest.h"
#include "assets/ILoad.h"

namespace Kelvo::AssetSystem::Assets
{

class Manager
{
  public:
    static constexpr const char* NeedsUpdateMessage = "Needs Update: {0}";
    static constexpr const char* DownloadedMessage = "Downloaded: {0}";
    static constexpr const char* BundleNotFoundError = "Bundle with name {0} was NOT found!";

    // The request of one synchronisation: progress is the mean of its
    // downloads' progress (1 without any), done once every download it started
    // has completed. Failed() names the bundles whose downloads ended without
    // the bundle; they stay out of date and the next synchronisation asks again.
    class BulkDownloads : public AsyncRequest
    {
      public:
        float Progress() const override;
        bool IsDone() const override { return done; }
        void Add(std::shared_ptr<ILoad> load);
        void MarkCompleted() { done = true; }
        void AddFailed(std::string bundleName) { failed.push_back(std::move(bundleName)); }
        const std::vector<std::shared_ptr<ILoad>>& Loads() const { return loads; }
        const std::vector<std::string>& Failed() const { return failed; }

      private:
        bool done = false;
        std::vector<std::shared_ptr<ILoad>> loads;
        std::vector<std::string> failed;
    };

    using Callback = std::function<void()>;

    // Every bundle of the latest manifest that needs an update; then unused
    // bundles are cleared, the current manifest saved and `callback` called
    // (before returning when nothing needs an update).
    static std::shared_ptr<BulkDownloads> SyncAll(Callback callback);
    // The bundles marked required, with their direct dependencies; saves.
    static std::shared_ptr<BulkDownloads> SyncRequiredBundles(Callback callback);
    // The bundles whose area bits meet `areas`, with their direct dependencies; saves.
    static std::shared_ptr<BulkDownloads> SyncAreaBundles(int32_t areas, Callback callback);
    // The named bundles (unknown names are logged and skipped), with their
    // direct dependencies; does not save.
    static std::shared_ptr<BulkDownloads> SyncBundles(const std::vector<std::string>& bundleNames,
                                                      Callback callback);

    // Removes from the cache and the current manifest every bundle the latest
    // manifest no longer lists, closing it first when it is open.
    static void ClearStorageFromUnusedBundles();
    // How the clean-up closes and forgets an open bundle of a name: set by the
    // part of the manager that keeps the open bundles.
    static void SetLoadedBundleRemover(std::function<void(const std::string&)> remover);
};

} // namespace Kelvo::AssetSystem::Assets
