/*
 * Reads assets either from a folder on disk or from an opened bundle behind one interface. The
 * folder source sends every asset path through its own Resolve, which logs and refuses an unsafe
 * one, so even Contains can write an error line. The bundle source hands each call on to its
 * BundleFile and, when it holds none, answers as if nothing were there.
 */
#include "platform/content/ContentSource.h"

#include <algorithm>
#include <system_error>

#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/content/ContentPath.h"

namespace Engine
{

std::optional<std::filesystem::path> FolderContentSource::Resolve(std::string_view path) const
{
    if (!ContentPath::IsSafe(path) || path.find(BundleAsset::SubAssetSeparator) != std::string_view::npos)
    {
        Log::Error(Format(UnsafePathText, path));
        return std::nullopt;
    }
    return root / std::filesystem::path(std::string(path));
}

std::optional<std::vector<uint8_t>> FolderContentSource::ReadAsset(std::string_view path) const
{
    auto file = Resolve(path);
    return file ? ReadFileBytes(*file) : std::nullopt;
}

std::vector<std::pair<int64_t, std::filesystem::path>> FolderContentSource::SubAssetFiles(
    const std::filesystem::path& assetFile)
{
    std::vector<std::pair<int64_t, std::filesystem::path>> files;
    auto folder = assetFile;
    // += lengthens the file name itself, where /= would name a folder below the file.
    folder += std::string(BundleAsset::SubAssetFolderSuffix);
    std::error_code ec;
    // A missing folder sets ec, so an asset without sub-assets gives an empty list and no
    // exception.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        if (auto id = BundleAsset::LocalIdFromFileName(it->path().filename().string()))
            files.emplace_back(*id, it->path());
    }
    // Directory iteration has no specified order, so the ascending order must be made here.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return files;
}

std::vector<BundleAssetObject> FolderContentSource::ReadWithSubAssets(std::string_view path) const
{
    auto file = Resolve(path);
    if (!file)
        return {};
    auto main = ReadFileBytes(*file);
    if (!main)
        return {};
    std::vector<BundleAssetObject> objects{BundleAssetObject{BundleAsset::MainLocalId, std::move(*main)}};
    // A sub-asset file that cannot be read is left out and the others are kept, while an
    // unreadable main object gives an empty result above.
    for (const auto& [id, subFile] : SubAssetFiles(*file))
        if (auto data = ReadFileBytes(subFile))
            objects.push_back(BundleAssetObject{id, std::move(*data)});
    return objects;
}

bool FolderContentSource::Contains(std::string_view path) const
{
    auto file = Resolve(path);
    std::error_code ec;
    // The error_code form does not throw for a missing file; a folder at that path gives false.
    return file && std::filesystem::is_regular_file(*file, ec);
}

std::optional<std::vector<uint8_t>> BundleContentSource::ReadAsset(std::string_view path) const
{
    return bundle ? bundle->ReadAsset(path) : std::nullopt;
}

std::vector<BundleAssetObject> BundleContentSource::ReadWithSubAssets(std::string_view path) const
{
    return bundle ? bundle->ReadWithSubAssets(path) : std::vector<BundleAssetObject>{};
}

bool BundleContentSource::Contains(std::string_view path) const
{
    return bundle && bundle->Contains(path);
}

} // namespace Engine
