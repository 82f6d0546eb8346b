#pragma once
// Every address of the content tree, derived from the asset system's settings:
// under each platform folder, manifests/{content version}/manifest.json and
// bundles/{bundle version}/{bundle name}, plus latestVersion.txt for shipped
// content. Also the bundle cache path of a bundle version and the folder and
// display names of content versions. Bundle names must be ASCII: they go into
// signed addresses, whose signature is computed over ASCII bytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "assets/BundlesMode.h"
#include "platform/content/ContentHash.h"
#include "platform/net/HttpRequest.h"

namespace Kelvo::AssetSystem
{

class Utils
{
public:
    static constexpr const char* BundlesFolder = "bundles";
    static constexpr const char* ManifestsFolder = "manifests";
    static constexpr const char* ManifestFile = "manifest.json";
    static constexpr const char* ManifestEditorFile = "manifest_edit.json";
    static constexpr const char* LatestVersionFile = "latestVersion.txt";
    static constexpr const char* PlatformFolderName = "platform";
    static constexpr const char* Unsupported = "UNSUPPORTED";
    static constexpr const char* LocalFilePrefix = "file://";

    // The packaged-data folder followed by "/bundles".
    static std::string LocalRoot();

    // Local: the local root; Server: the provider's host, or "UNSUPPORTED"
    // without one; another value logs "RemoteRoot.Unimplemented[{0}]" and gives
    // the empty text.
    static std::string RemoteRootPath(BundlesSource mode);
    // The running platform's name in lower case ("android").
    static std::string PlatformFolder();
    static std::string RemotePlatformFolderPath(BundlesSource mode, bool relative = false);
    static std::string RemoteManifestsFolderPath(BundlesSource mode, bool relative = false);
    static std::string RemoteManifestVersionFolderPath(BundlesSource mode, int64_t version, bool relative = false);
    static std::string RemoteManifestVersionPath(BundlesSource mode, int64_t version, bool relative = false);
    static std::string RemoteManifestEditorVersionPath(BundlesSource mode, int64_t version, bool relative = false);
    static std::string RemoteBundlesFolderPath(BundlesSource mode, bool relative = false);
    static std::string RemoteBundleVersionFolderPath(BundlesSource mode, int64_t version, bool relative = false);
    // The server's address escapes the bundle name as a path segment
    // (Engine::EscapePath); the relative form (the object key) and local paths
    // keep it as it is.
    static std::string RemoteBundlePath(BundlesSource mode, std::string_view name, int64_t version, bool relative = false);

    // The address of a local read: with source Local on the macOS editor or iOS,
    // "file://" goes in front; elsewhere the path is used as it is.
    static std::string LocalReadAddress(BundlesSource mode, std::string_view path);

    // Server: the provider prepares (signs) the request; with no provider,
    // "Prefs.PrepareRequest: Server Provider NOT assigned!" is logged and the
    // callback gets no request, so the caller's run ends with an error.
    // Local: the request is passed on unchanged.
    static void PrepareRequestAsync(std::shared_ptr<Engine::HttpRequest> uwr,
                                    std::function<void(std::shared_ptr<Engine::HttpRequest>)> callback);

    // Reads latestVersion.txt of the local content straight through the HTTP
    // client (no runner, no signing) and calls back with its decimal number; a
    // file that cannot be read or holds no decimal number logs an error and
    // calls back with -1.
    static void GetLatestLocalBuiltVersion(std::function<void(int64_t)> callback);

    // "{0}/{1}/{2}/__data": the bundle cache folder, the bundle name, the hash text.
    static std::string GetBundleCachePath(std::string_view bundleName, std::string_view hash);
    static std::string GetBundleCachePath(std::string_view bundleName, const Engine::Hash128& hash);
    // The folder the device's bundle cache writes to.
    static std::filesystem::path BundleCacheFolder();

    // 20230315143005123 -> "2023.03.15_14.30.05.123" / "2023.03.15 14:30:05.123";
    // a decimal text that is not 17 characters long logs the length error and
    // gives nothing.
    static std::optional<std::string> VersionToFolderName(int64_t value);
    static std::optional<std::string> VersionToDisplayName(int64_t value);
    // Keeps the decimal digits and reads them (0 when there are none or too many).
    static int64_t FolderNameToVersion(std::string_view folder);
};

} // namespace Kelvo::AssetSystem
