/*
 * Adapts the asset facade to the foundation's content loader: names go in, loaded asset objects
 * come back as content items, and facade requests are wrapped so the foundation can poll them.
 * Synchronous and asynchronous loads share the same conversion, so both drop null and destroyed
 * objects and give an empty list when nothing loads.
 */
#include "assets/AssetsContentLoader.h"

#include <memory>

#include "assets/Assets.h"

namespace Kelvo::AssetSystem
{

namespace
{
// The main object keeps the plain asset path, while a sub-asset gets an entry name built from the
// path and its local id, which tells it apart from the main object of the same file. The text is
// copied, and the object travels with the item.
Kelvo::ContentItem ItemOf(const AssetObjectPtr& object)
{
    std::string path = object->LocalId() == Engine::BundleAsset::MainLocalId
                           ? object->Path()
                           : Engine::BundleAsset::SubAssetEntryName(object->Path(), object->LocalId());
    return {std::move(path), std::string(object->Text()), object};
}

Kelvo::ContentLoader::Items ItemsOf(const std::vector<AssetObjectPtr>& objects)
{
    Kelvo::ContentLoader::Items items;
    for (const AssetObjectPtr& object : objects)
        if (object && !object->IsDestroyed())
            items.push_back(ItemOf(object));
    return items;
}

// The facade's request seen through the foundation's request.
class FacadeRequest final : public Kelvo::ContentRequest
{
  public:
    // Inside the initializer `request` names the parameter, not the member. It must not be null,
    // since the methods below forward to it unchecked.
    explicit FacadeRequest(Assets::AssetRequestPtr request) : request(std::move(request)) {}
    float Progress() const override { return request->Progress(); }
    bool IsDone() const override { return request->IsDone(); }
    int32_t Priority() const override { return request->Priority(); }
    void SetPriority(int32_t value) override { request->SetPriority(value); }

  private:
    Assets::AssetRequestPtr request;
};
} // namespace

Kelvo::ContentLoader::Items AssetsContentLoader::LoadItems(std::string_view name, bool withSubAssets)
{
    if (withSubAssets)
        return ItemsOf(Assets::LoadWithSubAssets(name));
    AssetObjectPtr object = Assets::Load(name);
    // Goes through the list conversion even for one object, so a destroyed one yields no item.
    return object ? ItemsOf({object}) : Items{};
}

Kelvo::ContentLoader::RequestPtr AssetsContentLoader::LoadItemsAsync(std::string_view name, bool withSubAssets,
                                                                     ItemsCallback callback)
{
    // The facade refuses every name in Editor mode without a word; a name no
    // manifest knows it answers with nothing on the next frame itself.
    if (Assets::IsEditorMode())
    {
        CallBackEmpty(std::move(callback));
        return nullptr;
    }
    Assets::AssetRequestPtr request;
    if (withSubAssets)
        request = Assets::LoadWithSubAssetsAsync(name, [callback](std::vector<AssetObjectPtr> objects) {
            if (callback)
                callback(ItemsOf(objects));
        });
    else
        request = Assets::LoadAsync(name, [callback](AssetObjectPtr object) {
            if (callback)
                callback(object ? ItemsOf({object}) : Items{});
        });
    // For an unknown name the facade has already scheduled the empty answer; calling back here too
    // would deliver it twice.
    if (!request)
        return nullptr;
    return std::make_shared<FacadeRequest>(std::move(request));
}

void AssetsContentLoader::Install() { Kelvo::ContentLoader::Install(std::make_shared<AssetsContentLoader>()); }

} // namespace Kelvo::AssetSystem
