#pragma once
// A reference stored inside content data that names one asset of the content
// bundles by the asset's guid and the local id of the object inside the asset
// file, independent of paths and bundle names. On first use it resolves itself
// once against the latest manifest (bundle name, asset path, sub-asset index)
// and loads through the bundle manager, synchronously or asynchronously. A
// resolution, successful or not, holds until Unload(); a missing guid is logged
// once by the manifest. The typed form (TypedAssetRef<T>) keeps the loaded
// asset; a failed load keeps nothing and is tried again at the next access.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "assets/AssetAsyncRequest.h"
#include "assets/AssetObject.h"
#include "assets/Assets.h"
#include "assets/Manager.h"
#include "assets/ManagerBehaviour.h"
#include "foundation/json/Record.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Kelvo::AssetSystem
{

class AssetRef
{
  public:
    static constexpr const char* WrongTypeError =
        "AssetRef.LoadAsset() assetPath[{0}].index[{1}] is of type[{2}]. Can't be cast to target type[{3}]";
    static constexpr const char* WrongTypeAsyncError = "AssetRef.LoadAssetAsync() assetPath[{0}].index[{1}] "
                                                       "is of type[{2}]. Can't be cast to target type[{3}]";

    AssetRef() = default;
    virtual ~AssetRef() = default;
    AssetRef(const AssetRef&) = default;
    AssetRef& operator=(const AssetRef&) = default;

    // Guid of the asset as the manifest lists it; empty for a null reference.
    std::string guid;
    // Local id of the object inside the asset file; selects a sub-asset.
    int64_t localId = 0;
    // True: the asset file's main object; false: one of its sub-assets.
    bool isMainAsset = false;

    bool IsNull() const { return guid.empty(); }
    // The resolved asset path; empty for a null reference or a guid the latest
    // manifest does not list.
    const std::string& AssetPath();
    // The resolved bundle name (resolving first when it is empty).
    const std::string& BundleName();
    // Position of the local id in the manifest asset's local ids; -1 unresolved.
    int32_t AssetIndex() const { return assetIndex; }
    // Forgets the resolution.
    virtual void Unload();

    // The asset as T, or nothing (with a message when it is of another type).
    template <class T> std::shared_ptr<T> LoadAsset();
    // Starts an asynchronous load; the callback runs once, never inside the
    // call. Nothing is returned (and the callback gets nothing on the next
    // frame) for a reference that resolves to no path.
    template <class T>
    Assets::AssetRequestPtr LoadAssetAsync(std::function<void(std::shared_ptr<T>)> callback);

    KELVO_RECORD(AssetRef, KELVO_FIELD(guid), KELVO_FIELD(localId), KELVO_FIELD(isMainAsset))

  private:
    std::string bundleName;
    std::optional<std::string> assetPath;
    int32_t assetIndex = -1;
};

// A reference that keeps the asset it loaded.
template <class T> class TypedAssetRef : public AssetRef
{
  public:
    using AssetType = T;

    TypedAssetRef() = default;
    // A copy has its own cache and its own lifetime for loads in flight.
    TypedAssetRef(const TypedAssetRef& other) : AssetRef(other), asset(other.asset) {}
    TypedAssetRef& operator=(const TypedAssetRef& other)
    {
        AssetRef::operator=(other);
        asset = other.asset;
        return *this;
    }

    // The cached asset is present (a destroyed object counts as absent).
    bool IsLoaded() const
    {
        if (!asset) return false;
        if constexpr (std::is_base_of_v<AssetObject, T>)
            return !asset->IsDestroyed();
        else
            return true;
    }
    // The cached asset, loading it synchronously when absent.
    std::shared_ptr<T> Asset()
    {
        if (!IsLoaded()) asset = LoadAsset<T>();
        return asset;
    }
    std::shared_ptr<T> Load() { return Asset(); }
    operator std::shared_ptr<T>() { return Asset(); }
    // Always starts a load; the delivered asset (also nothing) replaces the cache
    // before the callback runs (unless the reference is gone by then).
    Assets::AssetRequestPtr LoadAsync(std::function<void(std::shared_ptr<T>)> callback = nullptr)
    {
        std::weak_ptr<bool> alive = lifetime;
        return LoadAssetAsync<T>(
            [this, alive, callback = std::move(callback)](std::shared_ptr<T> loaded)
            {
                if (!alive.expired()) asset = loaded;
                if (callback) callback(std::move(loaded));
            });
    }
    // Forgets the resolution and the cache; the asset stays loaded in the engine.
    void Unload() override
    {
        AssetRef::Unload();
        asset.reset();
    }

    KELVO_RECORD_DERIVED(TypedAssetRef, AssetRef)

  private:
    std::shared_ptr<T> asset;
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};

// A reference of any asset kind.
class ObjectRef final : public TypedAssetRef<AssetObject>
{
    KELVO_RECORD_DERIVED(ObjectRef, TypedAssetRef<AssetObject>)
};
class AnimationClipRef final : public TypedAssetRef<AnimationClip>
{
    KELVO_RECORD_DERIVED(AnimationClipRef, TypedAssetRef<AnimationClip>)
};
class AudioClipRef final : public TypedAssetRef<AudioClip>
{
    KELVO_RECORD_DERIVED(AudioClipRef, TypedAssetRef<AudioClip>)
};
class FontRef final : public TypedAssetRef<Font>
{
    KELVO_RECORD_DERIVED(FontRef, TypedAssetRef<Font>)
};
class MaterialRef final : public TypedAssetRef<Material>
{
    KELVO_RECORD_DERIVED(MaterialRef, TypedAssetRef<Material>)
};
class MeshRef final : public TypedAssetRef<Mesh>
{
    KELVO_RECORD_DERIVED(MeshRef, TypedAssetRef<Mesh>)
};
class PhysicMaterialRef final : public TypedAssetRef<PhysicMaterial>
{
    KELVO_RECORD_DERIVED(PhysicMaterialRef, TypedAssetRef<PhysicMaterial>)
};
class SpriteRef final : public TypedAssetRef<Sprite>
{
    KELVO_RECORD_DERIVED(SpriteRef, TypedAssetRef<Sprite>)
};
class TemplateObjectRef final : public TypedAssetRef<TemplateObject>
{
    KELVO_RECORD_DERIVED(TemplateObjectRef, TypedAssetRef<TemplateObject>)
};
class TextAssetRef final : public TypedAssetRef<TextAsset>
{
    KELVO_RECORD_DERIVED(TextAssetRef, TypedAssetRef<TextAsset>)
};
class TextureRef final : public TypedAssetRef<Texture>
{
    KELVO_RECORD_DERIVED(TextureRef, TypedAssetRef<Texture>)
};
class VideoClipRef final : public TypedAssetRef<VideoClip>
{
    KELVO_RECORD_DERIVED(VideoClipRef, TypedAssetRef<VideoClip>)
};

// Names a scene asset; loads and unloads the scene. No cache.
class SceneRef final : public AssetRef
{
  public:
    void LoadScene(Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single);
    void LoadScene(Assets::LoadSceneParameters parameters) { LoadScene(parameters.loadSceneMode); }
    Assets::SceneRequestPtr LoadSceneAsync(Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single);
    Assets::SceneRequestPtr LoadSceneAsync(Assets::LoadSceneParameters parameters)
    {
        return LoadSceneAsync(parameters.loadSceneMode);
    }
    // Nothing when the path is empty.
    std::shared_ptr<Engine::SceneOperation>
    UnloadSceneAsync(Assets::UnloadSceneOptions options = Assets::UnloadSceneOptions::None);

    KELVO_RECORD_DERIVED(SceneRef, AssetRef)
};

// --- templates ---------------------------------------------------------------

template <class T> std::shared_ptr<T> AssetRef::LoadAsset()
{
    const std::string& path = AssetPath();
    if (path.empty()) return nullptr;
    if (Assets::IsEditorMode()) return nullptr;
    auto record = Assets::Manager::LoadBundle(bundleName);
    if (!record) return nullptr;
    if (isMainAsset) return record->Load<T>(path);
    auto objects = record->LoadWithSubAssets(path);
    if (assetIndex < 0 || assetIndex >= static_cast<int32_t>(objects.size()) || !objects[assetIndex])
        return nullptr;
    auto typed = AssetCast<T>(objects[assetIndex]);
    if (!typed)
        Engine::Log::Error(Engine::Format(WrongTypeError, path, assetIndex, objects[assetIndex]->TypeName(),
                                          AssetTypeNameOf<T>()));
    return typed;
}

template <class T>
Assets::AssetRequestPtr AssetRef::LoadAssetAsync(std::function<void(std::shared_ptr<T>)> callback)
{
    const std::string& path = AssetPath();
    auto nothingNextFrame = [callback]
    {
        if (callback) ManagerBehaviour::CallOnNextUpdate([callback] { callback(nullptr); });
    };
    if (path.empty())
    {
        nothingNextFrame();
        return nullptr;
    }
    if (Assets::IsEditorMode())
    {
        Log::Error(Assets::EditorModeError, Assets::BundleModeName(Settings::BundleMode()));
        return nullptr;
    }
    auto loader = Assets::Manager::LoadBundleAsync(bundleName);
    if (!loader)
    {
        nothingNextFrame();
        return nullptr;
    }
    auto request = std::make_shared<Assets::Manager::AssetAsyncRequestInternal>();
    request->SetBundleLoader(loader);
    std::string assetPathCopy = path;
    loader->AddCallback(
        [request, assetPathCopy, callback, main = isMainAsset,
         index = assetIndex](Assets::Manager::BundlePtr record)
        {
            if (!record)
            {
                request->SetAssetLoadOperation(AssetLoadOperation::Completed({}));
                if (callback) callback(nullptr);
                return;
            }
            if (main)
            {
                request->SetAssetLoadOperation(record->LoadAsync<T>(assetPathCopy, callback));
                return;
            }
            request->SetAssetLoadOperation(record->LoadWithSubAssetsAsync(
                assetPathCopy,
                [assetPathCopy, callback, index](std::vector<AssetObjectPtr> objects)
                {
                    std::shared_ptr<T> picked;
                    if (index >= 0 && index < static_cast<int32_t>(objects.size()) && objects[index])
                    {
                        picked = AssetCast<T>(objects[index]);
                        if (!picked)
                            Engine::Log::Error(Engine::Format(WrongTypeAsyncError, assetPathCopy, index,
                                                              objects[index]->TypeName(),
                                                              AssetTypeNameOf<T>()));
                    }
                    if (callback) callback(picked);
                }));
        });
    return request;
}

} // namespace Kelvo::AssetSystem
