#pragma once
// The device's bundle cache: downloaded bundle versions kept on disk, one data
// file per (bundle name, content hash) at "{cache}/{name}/{hashText}/__data",
// hashText being the 32 lowercase hexadecimal digits of the hash. Names and
// hashes come from manifests, that is from outside: a name that is not one safe
// path segment or a hash text that is not 32 hexadecimal digits is refused with
// an error line, so no manifest can make the cache read, write or delete outside
// its folder. Files are written whole or not at all (temporary file, rename).
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentHash.h"

namespace Engine
{

class BundleCache
{
public:
    static constexpr std::string_view DataFileName = "__data";
    static constexpr std::string_view PathFormat = "{0}/{1}/{2}/__data";

    static constexpr std::string_view NotReadyText = "BundleCache: the cache is not ready";
    static constexpr std::string_view UnsafeNameText = "BundleCache: refused unsafe bundle name [{0}]";
    static constexpr std::string_view BadHashText = "BundleCache: refused hash [{0}] of bundle [{1}]: not 32 hexadecimal digits";
    static constexpr std::string_view WriteFailedText = "BundleCache: cannot store bundle [{0}] version [{1}]: {2}";
    static constexpr std::string_view ClearFailedText = "BundleCache: cannot clear {0}: {1}";

    static constexpr std::string_view DeviceFolderName = "bundles";

    // Uses (and creates) the folder; the cache is ready when the folder exists.
    explicit BundleCache(std::filesystem::path writeFolder);

    // The device's cache: "{cache folder}/bundles" of the application's cache
    // folder (AppStorage); not ready while that folder is not set. Follows the
    // folder when it is set again, so take it afresh rather than keeping the
    // reference.
    static BundleCache& Device();

    bool IsReady() const { return ready; }
    // The folder downloads are written to.
    const std::filesystem::path& WritePath() const { return root; }

    // The data file of one cached version (whether or not it exists); nothing,
    // after an error line, for an unsafe name or a bad hash text.
    std::optional<std::filesystem::path> DataPath(std::string_view bundleName, std::string_view hashText) const;
    std::optional<std::filesystem::path> DataPath(std::string_view bundleName, const Hash128& hash) const;
    bool IsCached(std::string_view bundleName, const Hash128& hash) const;

    struct StoreResult
    {
        bool ok = false;
        bool cacheHit = false; // the version was already cached; nothing was written
        std::filesystem::path path;
    };
    // Stores a downloaded bundle under (name, hash). A version already cached is a
    // cache hit: the stored file is kept and the bytes are not written again.
    StoreResult Store(std::string_view bundleName, const Hash128& hash, std::span<const uint8_t> bytes);
    // The same for a downloaded file, which is moved into the cache (or left where
    // it is on a cache hit).
    StoreResult StoreFile(std::string_view bundleName, const Hash128& hash, const std::filesystem::path& file);

    // The cached versions of a bundle, in ascending hash-text order.
    std::vector<Hash128> CachedVersions(std::string_view bundleName) const;
    // Removes every cached version of a bundle. True when nothing of it is left.
    bool ClearAllVersions(std::string_view bundleName);
    // Removes every cached version of a bundle except the one with keepHash.
    bool ClearOtherVersions(std::string_view bundleName, const Hash128& keepHash);
    // Removes one cached version.
    bool ClearVersion(std::string_view bundleName, const Hash128& hash);
    // Removes everything in the cache.
    bool ClearAll();

private:
    bool CheckName(std::string_view bundleName) const;
    bool RemoveFolder(const std::filesystem::path& folder) const;
    std::optional<std::filesystem::path> StoreTarget(std::string_view bundleName, const Hash128& hash,
                                                     StoreResult& result) const;

    std::filesystem::path root;
    bool ready = false;
};

} // namespace Engine
