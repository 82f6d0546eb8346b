#pragma once
// The list of every bundle of one content version: each bundle's version,
// content hash, checksum, flags, areas, dependencies and the assets inside it.
// The device keeps two in its stored settings: the current manifest (what the
// bundle cache holds) and the latest one (the content server's manifest of the
// version in force). Downloads bring the current manifest up to the latest one
// bundle by bundle; loaders look bundles and assets up in them.
//
// Stored form: the record mapping's JSON, keys in declaration order ("version",
// "bundles"; per bundle "name", "version", "hash", "crc", "size", "required",
// "persistent", "areas", "dependencies", "assets", and "sha256" only when the
// content server gave one; per asset "path", "guid", "localIds"). A missing
// stored setting reads as "{}" (an empty manifest at version 0); a stored text
// that is not a manifest reads as empty too, with an error, so start-up goes
// on and downloads afresh. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/content/ContentHash.h"

namespace Kelvo::AssetSystem
{

class Manifest
{
  public:
    static constexpr const char* CurrentKey = "ab_manifest_current";
    static constexpr const char* LatestKey = "ab_manifest_latest";
    static constexpr const char* EmptyText = "{}";

    class Asset
    {
      public:
        // The asset's content path, with extension.
        std::string path;
        std::string guid;
        // Local ids of the asset's objects, in sub-asset index order.
        std::vector<int64_t> localIds;

        KELVO_RECORD(Asset, KELVO_FIELD(path), KELVO_FIELD(guid), KELVO_FIELD(localIds))
    };

    class Bundle
    {
      public:
        Bundle() = default;
        Bundle(std::string name, int64_t version, std::string hash, uint32_t crc, int64_t size, bool required,
               bool persistent, int32_t areas, std::vector<std::string> dependencies,
               std::vector<Asset> assets);

        std::string name;
        // A bundle needs a download when the latest manifest's version differs.
        int64_t version = 0;
        uint32_t crc = 0;
        int64_t size = 0;
        bool required = false;
        bool persistent = false;
        // Bit i: the area at position i of the settings' area list.
        int32_t areas = 0;
        std::vector<std::string> dependencies;
        std::vector<Asset> assets;
        // Lower-case hex SHA-256 of the bundle file, when the content server
        // lists it; a downloaded bundle must then match it.
        std::optional<std::string> sha256;

        // The 32 hex digits of the content hash. Setting an empty text or the
        // value it has changes nothing; another value replaces it.
        const std::string& Hash() const { return hash; }
        void SetHash(std::string_view value);
        // The content hash parsed on first use (all zero when the text is not one).
        Engine::Hash128 Hash128() const;

        // The first asset with this guid: its path and the position of localId in
        // its local ids (-1 when absent, still true). No such asset: false.
        bool FindAssetPathByGUID(std::string_view guid, int64_t localId, std::string& assetPath,
                                 int32_t& assetIndex) const;
        // The data file of this bundle version in the device's bundle cache.
        std::string GetBundleCachePath() const;

      private:
        std::string hash;
        mutable std::optional<Engine::Hash128> hash128;

        KELVO_RECORD(Bundle, KELVO_FIELD(name), KELVO_FIELD(version), KELVO_FIELD(hash, Private, KeyName()),
                     KELVO_FIELD(crc), KELVO_FIELD(size), KELVO_FIELD(required), KELVO_FIELD(persistent),
                     KELVO_FIELD(areas), KELVO_FIELD(dependencies), KELVO_FIELD(assets), KELVO_FIELD(sha256))
    };

    using BundlePtr = std::shared_ptr<Bundle>;

    // The content version: yyyyMMddHHmmssfff as a number.
    int64_t version = 0;
    std::vector<BundlePtr> bundles;

    // --- the two stored manifests ---------------------------------------------

    // Read from the stored setting on first access, then kept in memory.
    static std::shared_ptr<Manifest> Current();
    static std::shared_ptr<Manifest> Latest();
    // Stores the text of Current under "ab_manifest_current" and flushes.
    static void SaveCurrent();
    // Makes `latest` the latest manifest; every bundle of Current that it also
    // holds takes its areas, assets and dependencies; then both are stored.
    // Bundles are neither added nor removed here. Null is refused with an error.
    static void SetLatest(std::shared_ptr<Manifest> latest);
    // Whether the latest manifest holds another version of the bundle than the
    // current one (false while both manifests have the same content version).
    static bool BundleNeedsUpdate(std::string_view bundleName);
    // Whether a bundle may be loaded now, synchronously (it must be in Current)
    // or asynchronously (it may be downloaded first); logs why not, or what is
    // stale.
    static bool ValidateBundleNameForLoading(std::string_view bundleName, bool asyncLoad);
    // Brings Current's entry of the bundle to the latest state after a download,
    // and clears cached versions that are no longer used. Does not save.
    static void SyncBundle(std::string_view bundleName);
    // Forgets both manifests in memory and deletes both stored settings.
    static void ClearRuntime();
    // Forgets both manifests in memory only: the next use reads them from the
    // stored settings again (a new start-up on another data folder).
    static void ForgetLoaded();
    // Calls back with `bundle`, then each bundle of `manifest` named in its
    // dependencies, in order (not their dependencies). A name the manifest does
    // not hold is logged and skipped.
    static void IterateBundleAndDependencies(const Manifest& manifest, const BundlePtr& bundle,
                                             const std::function<void(const BundlePtr&)>& callback);

    // A manifest from its JSON text; null (after an error naming `origin`) for a
    // text that is not a manifest.
    static std::shared_ptr<Manifest> FromText(std::string_view text, std::string_view origin);

    // --- lookups in one manifest ----------------------------------------------

    // The first bundle with exactly this name, or null.
    BundlePtr FindByName(std::string_view bundleName) const;
    // The first bundle (in order) holding an asset whose path matches the search
    // text: the whole path, or its end after a '/' ("Hero" and "Units/Hero.png"
    // match "Maelon/Units/Hero.png"; "Hero.png" does not match ".../Hero", nor
    // "Icon" "BigIcon.png"). A search without an extension also matches a path
    // without its extension. Gives the bundle name and the asset's full path;
    // no match (or an empty search) logs an error and gives two empty texts.
    std::string FindBundleByAssetName(std::string_view searchAssetName, std::string& foundAssetPath) const;
    // The bundle that first lists the guid, the asset's path and the position of
    // localId (-1 when absent, still true). Not found: error, empty texts, -1.
    bool FindBundleByAssetGUID(std::string_view assetGUID, int64_t localId, std::string& bundleName,
                               std::string& assetPath, int32_t& assetIndex) const;
    // The same search over all bundles in order, without the guid index.
    bool FindAssetPathByGUID(std::string_view guid, int64_t localId, std::string& assetPath,
                             int32_t& assetIndex) const;

    // The compact JSON text.
    std::string ToString() const;

    // Where a path's extension starts (its last segment's last '.'), npos for none.
    static size_t ExtensionStart(std::string_view path);

  private:
    static bool CheckAssetPath(std::string_view fullPath, std::string_view partialPath);
    static std::shared_ptr<Manifest> Load(const char* key);
    static void Store(const char* key, const Manifest& manifest);

    // Asset guid -> bundle position, built on first use; the first bundle
    // listing a guid keeps it. Rebuilt when the bundle list no longer agrees
    // with it (Current changes as bundles are synchronised).
    mutable std::unordered_map<std::string, size_t> guidIndex;
    mutable bool guidIndexBuilt = false;
    mutable size_t guidIndexCount = 0;
    const BundlePtr* IndexedBundle(std::string_view guid) const;

    KELVO_RECORD(Manifest, KELVO_FIELD(version), KELVO_FIELD(bundles))
};

} // namespace Kelvo::AssetSystem
