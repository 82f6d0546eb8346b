#pragma once
// What an asset is inside a bundle: the asset file itself (its main object) and
// the files of its sub-objects, each with the local id that typed references use
// to pick one. The main object's local id is always MainLocalId; sub-assets have
// their own ids and come after it, in ascending local-id order, which is also the
// order of the manifest's "localIds" list.
//
// In a bundle archive, the main object is the entry named by the asset path and a
// sub-asset the entry "{path}#{localId}". In a content folder, the sub-assets of
// "X.json" are the files of the folder "X.json.sub", each named by its decimal
// local id with any extension ("X.json.sub/21300002.json").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

struct BundleAssetObject
{
    int64_t localId = 0;
    std::vector<uint8_t> data;

    friend bool operator==(const BundleAssetObject&, const BundleAssetObject&) = default;
};

class BundleAsset
{
public:
    static constexpr int64_t MainLocalId = 1;
    static constexpr char SubAssetSeparator = '#';
    static constexpr std::string_view SubAssetFolderSuffix = ".sub";

    // "{path}#{localId}".
    static std::string SubAssetEntryName(std::string_view path, int64_t localId);
    // Splits an archive entry name into the asset path and the local id:
    // "a.json" gives ("a.json", MainLocalId), "a.json#7" gives ("a.json", 7);
    // a '#' not followed by a positive decimal id gives nothing.
    static std::optional<std::pair<std::string, int64_t>> SplitEntryName(std::string_view entry);
    // The local id named by a sub-asset file name ("21300002.json" gives 21300002),
    // nothing when the name does not start with a positive decimal id.
    static std::optional<int64_t> LocalIdFromFileName(std::string_view fileName);
};

} // namespace Engine
