/*
 * Starts bundle synchronization through the manager, downloads a manifest of a chosen version, and
 * prunes stored bundles and manifest entries. The sync calls and the storage clean-up do nothing
 * in Editor mode; the manifest download and the check for missing bundle files run in every mode.
 */
#include "assets/AssetsSync.h"

#include <filesystem>
#include <system_error>

#include "assets/Log.h"
#include "assets/Manager.h"
#include "assets/Settings.h"
#include "assets/Utils.h"
#include "assets/net/WebHelper.h"

namespace Kelvo::AssetSystem::Assets
{

namespace
{

bool EditorMode()
{
    return Settings::BundleMode() == BundlesMode::Editor;
}

} // namespace

// In Editor mode the result is null and the callback is dropped without being called, as in the
// other sync functions below, so a caller must not wait for it there.
std::shared_ptr<AsyncRequest> SyncAll(std::function<void()> callback)
{
    if (EditorMode()) return nullptr;
    return Manager::SyncAll(std::move(callback));
}

std::shared_ptr<AsyncRequest> SyncRequiredBundles(std::function<void()> callback)
{
    if (EditorMode()) return nullptr;
    return Manager::SyncRequiredBundles(std::move(callback));
}

std::shared_ptr<AsyncRequest> SyncAreaBundles(int32_t areas, std::function<void()> callback)
{
    if (EditorMode()) return nullptr;
    return Manager::SyncAreaBundles(areas, std::move(callback));
}

std::shared_ptr<AsyncRequest> SyncBundles(const std::vector<std::string>& bundleNames,
                                          std::function<void()> callback)
{
    if (EditorMode()) return nullptr;
    return Manager::SyncBundles(bundleNames, std::move(callback));
}

void DownloadManifestWithVersion(int64_t version, std::function<void(std::shared_ptr<Manifest>)> callback)
{
    BundlesSource source = Settings::BundlesSource();
    std::string address = Utils::LocalReadAddress(source, Utils::RemoteManifestVersionPath(source, version));
    // The address is captured by value because the item may build its request after this function
    // has returned.
    auto item = std::make_shared<Networking::UWRItem>(
        [address](Networking::UWRItem::RequestContinuation deliver)
        { Utils::PrepareRequestAsync(Engine::HttpRequest::Get(address), std::move(deliver)); });
    Networking::WebHelper::UWR(item,
                               [address, version, callback](const std::shared_ptr<Networking::UWRItem>& done)
                               {
                                   // Stays null if the download failed or left no response object,
                                   // so the callback runs in those cases too and has to check for
                                   // null. The manifest goes to the callback alone; it is not made
                                   // the current one here.
                                   std::shared_ptr<Manifest> manifest;
                                   if (done->Error())
                                       Log::Error(ManifestDownloadError, version, done->Error()->message);
                                   else if (done->UWR())
                                       manifest = Manifest::FromText(done->UWR()->ResponseText(), address);
                                   if (callback) callback(std::move(manifest));
                               });
}

void ClearStorageFromUnusedBundles()
{
    if (EditorMode()) return;
    Manager::ClearStorageFromUnusedBundles();
}

void CheckAndClearInvalidBundles()
{
    auto current = Manifest::Current();
    bool removed = false;
    // Walks backwards so that erasing does not skip entries: with three bundles it visits 2, 1, 0,
    // and erasing 1 moves only the already visited 2. An empty list fails the test at once, before
    // the index is used.
    for (size_t i = current->bundles.size(); i-- > 0;)
    {
        const auto& bundle = current->bundles[i];
        std::string path = bundle->GetBundleCachePath();
        std::error_code ec;
        // This overload reports errors through `ec` instead of throwing and returns false for
        // them, so a path that cannot be queried counts as missing.
        if (std::filesystem::exists(path, ec)) continue;
        // Logged before the erase, which invalidates the `bundle` reference.
        Log::Error(InvalidBundleError, bundle->name, path);
        current->bundles.erase(current->bundles.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    // Saved once after the loop, and only if an entry was removed.
    if (removed) Manifest::SaveCurrent();
}

} // namespace Kelvo::AssetSystem::Assets
