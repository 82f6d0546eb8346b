#pragma once
// Finds assets of a manifest by name the way the manifest's own search does
// (the first bundle in order, and in it the first asset, whose path matches:
// whole segments from the end, with or without the file extension), without
// walking every asset of every bundle for each name. Every key a path can match
// is listed once when the index is built, keeping the first match of each.
// Main thread.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "assets/Manifest.h"

namespace Kelvo::AssetSystem
{

class AssetNameIndex
{
  public:
    struct Match
    {
        std::string bundleName;
        std::string assetPath;
    };

    explicit AssetNameIndex(const Manifest& manifest);
    // The keys point into the index's own paths.
    AssetNameIndex(const AssetNameIndex&) = delete;
    AssetNameIndex& operator=(const AssetNameIndex&) = delete;

    // The first match, or null.
    const Match* Find(std::string_view searchAssetName) const;

    // The bundle name and full path of a name in the latest manifest, through an
    // index kept while the latest manifest stays the same; no match logs the
    // manifest's not-found error and gives empty texts.
    static std::string FindInLatest(std::string_view searchAssetName, std::string& foundAssetPath);

    // What the index was built from, to tell when it is stale.
    static size_t Fingerprint(const Manifest& manifest);

  private:
    // Every key is a piece of the path of its match.
    using Table = std::unordered_map<std::string_view, size_t>;
    static void AddKeys(Table& table, std::string_view target, size_t match);

    std::vector<Match> matches;
    Table withExtension;    // searches that have an extension
    Table withoutExtension; // searches that have none
};

} // namespace Kelvo::AssetSystem
