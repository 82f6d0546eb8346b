/*
 * Answers name searches with one hash lookup by listing beforehand the path endings that a search
 * can match. The constructor copies the assets in manifest order and AddKeys enters their endings
 * in two tables; Find picks the table by whether the search has an extension. FindInLatest keeps
 * one static index and rebuilds it when the latest manifest or its fingerprint changes.
 */
#include "assets/AssetNameIndex.h"

namespace Kelvo::AssetSystem
{

// try_emplace leaves an existing key alone, so the earliest asset in manifest order wins. The keys
// are views, so target must point into text that outlives the table.
void AssetNameIndex::AddKeys(Table& table, std::string_view target, size_t match)
{
    // A search matches the end of the path from its start, from just after a '/',
    // or from a '/' when the search itself starts with one.
    table.try_emplace(target, match);
    // "a/b.png" gives the keys "a/b.png", "/b.png" and "b.png". A '/' at the very end adds no
    // empty key.
    for (size_t p = target.find('/'); p != std::string_view::npos; p = target.find('/', p + 1))
    {
        table.try_emplace(target.substr(p), match);
        if (p + 1 < target.size()) table.try_emplace(target.substr(p + 1), match);
    }
}

AssetNameIndex::AssetNameIndex(const Manifest& manifest)
{
    size_t count = 0;
    for (const auto& bundle : manifest.bundles)
        count += bundle->assets.size();
    matches.reserve(count); // never reallocated: the keys point into it
    // Only a starting size: these tables may grow, since a rehash leaves the viewed path text in
    // place.
    withExtension.reserve(count * 4);
    withoutExtension.reserve(count * 4);
    for (const auto& bundle : manifest.bundles)
        for (const auto& asset : bundle->assets)
        {
            size_t match = matches.size();
            matches.push_back({bundle->name, asset.path});
            std::string_view path = matches.back().assetPath;
            size_t extension = Manifest::ExtensionStart(path);
            if (extension != std::string_view::npos)
            {
                AddKeys(withExtension, path, match);
                AddKeys(withoutExtension, path.substr(0, extension), match);
            }
            else
            {
                AddKeys(withoutExtension, path, match);
            }
        }
}

const AssetNameIndex::Match* AssetNameIndex::Find(std::string_view searchAssetName) const
{
    if (searchAssetName.empty()) return nullptr;
    const Table& table =
        Manifest::ExtensionStart(searchAssetName) != std::string_view::npos ? withExtension : withoutExtension;
    auto found = table.find(searchAssetName);
    return found == table.end() ? nullptr : &matches[found->second];
}

size_t AssetNameIndex::Fingerprint(const Manifest& manifest)
{
    size_t count = manifest.bundles.size();
    // Multiplying by 31 makes the order of the bundles count; overflow simply wraps, as size_t is
    // unsigned.
    for (const auto& bundle : manifest.bundles)
        count = count * 31 + bundle->assets.size() + std::hash<std::string>{}(bundle->name);
    return count;
}

std::string AssetNameIndex::FindInLatest(std::string_view searchAssetName, std::string& foundAssetPath)
{
    struct Cached
    {
        std::weak_ptr<Manifest> manifest;
        size_t fingerprint = 0;
        std::unique_ptr<AssetNameIndex> index;
    };
    static Cached cached;
    auto latest = Manifest::Latest();
    size_t fingerprint = Fingerprint(*latest);
    // The weak pointer gives null once the old manifest is gone, so a new manifest at the same
    // address is not taken for it. The fingerprint catches a manifest changed in place.
    if (!cached.index || cached.manifest.lock() != latest || cached.fingerprint != fingerprint)
    {
        cached.index = std::make_unique<AssetNameIndex>(*latest);
        cached.manifest = latest;
        cached.fingerprint = fingerprint;
    }
    if (const Match* match = cached.index->Find(searchAssetName))
    {
        foundAssetPath = match->assetPath;
        return match->bundleName;
    }
    // The manifest's own search logs the miss.
    return latest->FindBundleByAssetName(searchAssetName, foundAssetPath);
}

} // namespace Kelvo::AssetSystem
