#pragma once
// Where content is read from by asset path: a content folder (the authoring
// tree, read directly in Editor mode) or an opened bundle (Local and Server
// modes). Both give the same bytes for the same path, so a record loads the same
// either way. Paths are content paths (ContentPath); an unsafe one is refused.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/content/BundleAsset.h"
#include "platform/content/BundleFile.h"

namespace Engine
{

class ContentSource
{
public:
    virtual ~ContentSource() = default;
    // The asset's main object; nothing when absent.
    virtual std::optional<std::vector<uint8_t>> ReadAsset(std::string_view path) const = 0;
    // The main object, then its sub-assets in ascending local id; empty when absent.
    virtual std::vector<BundleAssetObject> ReadWithSubAssets(std::string_view path) const = 0;
    virtual bool Contains(std::string_view path) const = 0;
};

class FolderContentSource : public ContentSource
{
public:
    static constexpr std::string_view UnsafePathText = "ContentFolder: refused unsafe asset path [{0}]";

    explicit FolderContentSource(std::filesystem::path root) : root(std::move(root)) {}
    const std::filesystem::path& Root() const { return root; }

    std::optional<std::vector<uint8_t>> ReadAsset(std::string_view path) const override;
    std::vector<BundleAssetObject> ReadWithSubAssets(std::string_view path) const override;
    bool Contains(std::string_view path) const override;

    // The sub-asset files of an asset in the folder ("X.json.sub/<localId>..."),
    // in ascending local id; files not named by a local id are ignored.
    static std::vector<std::pair<int64_t, std::filesystem::path>> SubAssetFiles(const std::filesystem::path& assetFile);

private:
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;
    std::filesystem::path root;
};

class BundleContentSource : public ContentSource
{
public:
    explicit BundleContentSource(std::shared_ptr<BundleFile> bundle) : bundle(std::move(bundle)) {}
    const std::shared_ptr<BundleFile>& Bundle() const { return bundle; }

    std::optional<std::vector<uint8_t>> ReadAsset(std::string_view path) const override;
    std::vector<BundleAssetObject> ReadWithSubAssets(std::string_view path) const override;
    bool Contains(std::string_view path) const override;

private:
    std::shared_ptr<BundleFile> bundle;
};

} // namespace Engine
