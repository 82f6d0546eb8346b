#pragma once
// The synchronisation entries of the asset system's facade: bring the bundle
// cache in line with the latest manifest, fetch the manifest of a content
// version, and the two clean-ups of the bundle cache. In Editor mode (content
// read from the project) the synchronisations do nothing, return null and never
// call back. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/AsyncRequest.h"
#include "assets/Manifest.h"

namespace Kelvo::AssetSystem::Assets
{

inline constexpr const char* InvalidBundleError =
    "Assets.CheckAndClearInvalidBundles() bundle[{0}] doesn't exist at path:{1}";
inline constexpr const char* ManifestDownloadError = "Assets.DownloadManifestWithVersion({0}) failed: {1}";

std::shared_ptr<AsyncRequest> SyncAll(std::function<void()> callback);
std::shared_ptr<AsyncRequest> SyncRequiredBundles(std::function<void()> callback);
std::shared_ptr<AsyncRequest> SyncAreaBundles(int32_t areas, std::function<void()> callback);
std::shared_ptr<AsyncRequest> SyncBundles(const std::vector<std::string>& bundleNames,
                                          std::function<void()> callback);

// Fetches (does not install) the manifest of a content version. The callback
// gets the manifest, or null after an error when the transfer ended without the
// runner's error hook or the text is not a manifest.
void DownloadManifestWithVersion(int64_t version, std::function<void(std::shared_ptr<Manifest>)> callback);

// Outside Editor mode: Manager::ClearStorageFromUnusedBundles.
void ClearStorageFromUnusedBundles();
// Removes from the current manifest every bundle whose cache file is gone, so
// the next synchronisation downloads it again (run once the cache is ready).
void CheckAndClearInvalidBundles();

} // namespace Kelvo::AssetSystem::Assets
