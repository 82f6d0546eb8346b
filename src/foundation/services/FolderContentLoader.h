#pragma once
// A content loader over a content source (the content folder in Editor mode and
// in tests, or one opened bundle): a name is an asset path with or without its
// file extension (".json", ".txt", ".scene" are tried in that order). Over a
// content folder a name may also be the end of a path (whole segments), as the
// asset system matches names: the first asset path in sorted order wins.
// Asynchronous loads read at once and deliver on a later frame through the
// main-thread dispatcher; a name that is not there is refused at once (no
// request) and its callback runs with nothing on a later frame, as the asset
// system answers a name no manifest knows.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/services/ContentLoader.h"
#include "platform/content/ContentSource.h"

namespace Kelvo
{

class FolderContentLoader final : public ContentLoader
{
  public:
    explicit FolderContentLoader(std::shared_ptr<const Engine::ContentSource> source) : source(std::move(source)) {}

    Items LoadItems(std::string_view name, bool withSubAssets) override;
    RequestPtr LoadItemsAsync(std::string_view name, bool withSubAssets, ItemsCallback callback) override;

    // The asset path a name stands for, or nothing.
    std::optional<std::string> Resolve(std::string_view name) const;

  private:
    std::shared_ptr<const void> OwnerOf(const std::string& path);
    const std::vector<std::string>& FolderPaths() const;

    std::shared_ptr<const Engine::ContentSource> source;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> owners;
    mutable std::optional<std::vector<std::string>> folderPaths;
};

} // namespace Kelvo
