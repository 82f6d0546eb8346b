#pragma once
// Builds the archive of one content bundle (a zip file). The bytes depend only on
// what is added: entries are sorted by asset path, each asset's sub-assets follow
// it in ascending local-id order, every entry carries the same fixed time stamp
// and no extra fields, and the bundle's name is the archive comment. So building
// the same content twice gives the same bytes, hash and CRC. Used by the content
// build tool; the game only reads bundles.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/BundleAsset.h"
#include "platform/content/ContentHash.h"

namespace Engine
{

enum class BundleCompression
{
    Store = 0,   // entries stored as they are
    Deflate = 1, // zlib deflate at its default level
};

class BundleWriter
{
public:
    explicit BundleWriter(std::string bundleName, BundleCompression compression = BundleCompression::Store);

    // Adds one asset with its sub-assets. Refused (false, with Error() set) when the
    // path is not a safe content path, contains '#', is already added, or a sub-asset
    // id is not above MainLocalId or appears twice.
    bool AddAsset(std::string_view path, std::vector<uint8_t> data,
                  std::vector<BundleAssetObject> subAssets = {});

    // The archive bytes; nothing (with Error() set) when the name is not a safe
    // segment or the archive library fails.
    std::optional<std::vector<uint8_t>> Finish();

    // The content hash of the bytes the last Finish gave (see ContentHash.h).
    Hash128 ContentHash() const { return contentHash; }
    // The local ids of an added asset, main first: the manifest's "localIds".
    std::vector<int64_t> LocalIds(std::string_view path) const;
    const std::string& Error() const { return error; }

private:
    struct Asset
    {
        std::vector<uint8_t> data;
        std::vector<BundleAssetObject> subAssets; // ascending local id
    };

    std::string name;
    BundleCompression compression;
    std::map<std::string, Asset> assets; // sorted by path: the archive order
    std::string error;
    Hash128 contentHash;
};

} // namespace Engine
