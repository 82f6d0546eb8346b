/*
 * Serves content items from a content source by resolving a loose name to one asset path and
 * reading its bytes as text. Both load calls go through Resolve, which tries the exact path, then
 * the known extensions, then a match on path ends over a folder listing. The listing and the owner
 * tokens are cached for the loader's life, so a file added after the first listing is not found by
 * its path end.
 */
#include "foundation/services/FolderContentLoader.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "foundation/services/MainThreadDispatcher.h"
#include "platform/content/ContentPath.h"

namespace Kelvo
{

std::optional<std::string> FolderContentLoader::Resolve(std::string_view name) const
{
    static constexpr std::array<std::string_view, 3> Extensions = {".json", ".txt", ".scene"};
    // LoadItems relies on this test: a path comes back only when source is set, so it uses source
    // without checking again.
    if (!source || !Engine::ContentPath::IsSafe(name))
        return std::nullopt;
    if (source->Contains(name))
        return std::string(name);
    for (std::string_view extension : Extensions)
    {
        std::string path = std::string(name) + std::string(extension);
        if (source->Contains(path))
            return path;
    }
    // The leading slash forces whole segments: "b" gives "/b", which matches "a/b.json" (rest
    // ".json") but not "a/ab.json". In "a/b/c.json" the rest is "/c.json", which is refused.
    const std::string tail = "/" + std::string(name);
    for (const std::string& path : FolderPaths())
    {
        const size_t at = path.rfind(tail);
        if (at == std::string::npos)
            continue;
        std::string_view rest = std::string_view(path).substr(at + tail.size());
        if (rest.empty() || std::find(Extensions.begin(), Extensions.end(), rest) != Extensions.end())
            return path;
    }
    return std::nullopt;
}

const std::vector<std::string>& FolderContentLoader::FolderPaths() const
{
    if (folderPaths)
        return *folderPaths;
    // Filled before the scan, so a source that is not a readable folder is remembered as an empty
    // list and not scanned again.
    folderPaths.emplace();
    auto* folder = dynamic_cast<const Engine::FolderContentSource*>(source.get());
    std::error_code error;
    if (!folder || !std::filesystem::is_directory(folder->Root(), error))
        return *folderPaths;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(folder->Root(), error); !error && it != fs::end(it);
         it.increment(error))
    {
        const std::string fileName = it->path().filename().string();
        const bool hidden = !fileName.empty() && fileName[0] == '.';
        if (it->is_directory())
        {
            // Must be set while the iterator still stands on the directory; the next increment
            // would otherwise descend into it.
            if (hidden || it->path().extension() == Engine::BundleAsset::SubAssetFolderSuffix)
                it.disable_recursion_pending();
            continue;
        }
        if (hidden || it->path().extension() == ".meta")
            continue;
        // The generic form uses forward slashes on every platform, which the tail match in Resolve
        // depends on.
        folderPaths->push_back(fs::relative(it->path(), folder->Root()).generic_string());
    }
    // Directory iteration has no defined order; sorting makes the first match in Resolve
    // repeatable.
    std::sort(folderPaths->begin(), folderPaths->end());
    return *folderPaths;
}

std::shared_ptr<const void> FolderContentLoader::OwnerOf(const std::string& path)
{
    auto found = owners.find(path);
    if (found != owners.end())
        return found->second;
    // The token's address is what kept records are keyed on. Holding it in the map gives a path
    // one identity for as long as this loader lives.
    auto owner = std::make_shared<const std::string>(path);
    owners.emplace(path, owner);
    return owner;
}

ContentLoader::Items FolderContentLoader::LoadItems(std::string_view name, bool withSubAssets)
{
    auto path = Resolve(name);
    if (!path)
        return {};
    Items items;
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    if (!withSubAssets)
    {
        if (auto bytes = source->ReadAsset(*path))
            items.push_back({*path, text(*bytes), OwnerOf(*path)});
        return items;
    }
    for (const Engine::BundleAssetObject& object : source->ReadWithSubAssets(*path))
    {
        std::string itemPath = object.localId == Engine::BundleAsset::MainLocalId
                                   ? *path
                                   : Engine::BundleAsset::SubAssetEntryName(*path, object.localId);
        // The owner is taken per item path, not per asset; with a shared one, the main object and
        // its sub-assets would all get the same kept record.
        items.push_back({itemPath, text(object.data), OwnerOf(itemPath)});
    }
    return items;
}

ContentLoader::RequestPtr FolderContentLoader::LoadItemsAsync(std::string_view name, bool withSubAssets,
                                                              ItemsCallback callback)
{
    if (!Resolve(name))
    {
        CallBackEmpty(std::move(callback));
        return nullptr;
    }
    auto request = std::make_shared<ContentRequest>();
    auto items = std::make_shared<Items>(LoadItems(name, withSubAssets));
    MainThreadDispatcher::RunOnMainThread(std::function<void()>([request, items, callback = std::move(callback)] {
        // Completed before the callback runs, so a callback that polls the request sees it done.
        request->Complete();
        if (callback)
            callback(std::move(*items));
    }));
    return request;
}

} // namespace Kelvo
