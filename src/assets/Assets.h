#pragma once
// The asset loading facade: the rest of the program loads content by name here,
// an asset (synchronously or asynchronously, alone or with its sub-assets,
// untyped, by kind name or as a typed value) or a scene, and unloads scenes. A
// name is a full asset path as the latest manifest lists it, or its end (whole
// segments), with or without the extension; the first bundle in manifest order
// holding a match wins. The bundle manager opens the bundle with its
// dependencies; the asset then comes from the open bundle. Loading the same
// asset again gives the same object. Main thread.
//
// In Editor mode (Settings::BundleMode() is Editor) nothing is loaded from
// bundles: synchronous loads give nothing silently, asynchronous ones log
// "Settings.BundleMode[Editor] not allowed on platform!" and give nothing.
//
// Beyond the plain rules: names are found through an index of the latest
// manifest (same first match as its search, without scanning every asset per
// load); an asynchronous load of a name no manifest knows returns no request
// and calls back with nothing on the next frame; asynchronous scene loads and
// scene unloads look names up with the scene extension, as synchronous loads do.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetAsyncRequest.h"
#include "assets/AssetObject.h"
#include "assets/Log.h"
#include "assets/Manager.h"
#include "assets/SceneAsyncRequest.h"
#include "assets/Settings.h"
#include "platform/engine/Scene.h"

namespace Kelvo::AssetSystem::Assets
{

inline constexpr const char* EditorModeError = "Settings.BundleMode[{0}] not allowed on platform!";
// The scene-file extension, with its dot; scene paths in the manifest end with it.
inline constexpr const char* sceneExtension = ".scene";

// The engine's scene load parameters; the physics mode is carried, not used.
enum class LocalPhysicsMode
{
    None = 0,
    Physics2D = 1,
    Physics3D = 2,
};
struct LoadSceneParameters
{
    Engine::LoadSceneMode loadSceneMode = Engine::LoadSceneMode::Single;
    LocalPhysicsMode localPhysicsMode = LocalPhysicsMode::None;
};
enum class UnloadSceneOptions
{
    None = 0,
    UnloadAllEmbeddedSceneObjects = 1,
};

using AssetCallback = std::function<void(AssetObjectPtr)>;
using AssetsCallback = std::function<void(std::vector<AssetObjectPtr>)>;
using AssetRequestPtr = std::shared_ptr<AssetAsyncRequest>;
using SceneRequestPtr = std::shared_ptr<SceneAsyncRequest>;

bool IsEditorMode();
const char* BundleModeName(BundlesMode mode);

// --- synchronous ---
AssetObjectPtr Load(std::string_view assetName);
// typeName: an asset kind's name ("Sprite"); "Object" accepts any.
AssetObjectPtr Load(std::string_view assetName, std::string_view typeName);
template <class T> std::shared_ptr<T> Load(std::string_view assetName);
std::vector<AssetObjectPtr> LoadWithSubAssets(std::string_view assetName);
template <class T> std::vector<std::shared_ptr<T>> LoadWithSubAssets(std::string_view assetName);

// --- asynchronous ---
AssetRequestPtr LoadAsync(std::string_view assetName, AssetCallback callback = nullptr);
AssetRequestPtr LoadAsync(std::string_view assetName, std::string_view typeName,
                          AssetCallback callback = nullptr);
template <class T>
AssetRequestPtr LoadAsync(std::string_view assetName,
                          std::function<void(std::shared_ptr<T>)> callback = nullptr);
AssetRequestPtr LoadWithSubAssetsAsync(std::string_view assetName, AssetsCallback callback = nullptr);
AssetRequestPtr LoadWithSubAssetsAsync(std::string_view assetName, std::string_view typeName,
                                       AssetsCallback callback = nullptr);

// --- scenes ---
void LoadScene(std::string_view sceneName, Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single);
void LoadScene(std::string_view sceneName, LoadSceneParameters parameters);
// Asynchronous loads: the bundle's load completes at step 2 of the first frame
// after the request (at the earliest; an open bundle too), which queues the
// engine's load, served at step 2 of the next frame: the request is done (the
// scene built) from step 2 of the second frame after the request on. Failed
// when the bundle or the scene could not be had or the engine's load failed.
SceneRequestPtr LoadSceneAsync(std::string_view sceneName,
                               Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single);
SceneRequestPtr LoadSceneAsync(std::string_view sceneName, LoadSceneParameters parameters);
// Unloads the scene of that name's full path (looked up with the scene
// extension), or of the name itself when no scene matches; null when the engine
// has no such loaded scene. The engine serves it at step 2 of the first frame
// after the request (see Engine::SceneOperation).
std::shared_ptr<Engine::SceneOperation>
UnloadSceneAsync(std::string_view sceneName, UnloadSceneOptions options = UnloadSceneOptions::None);

// The scene steps by full path: synchronously from an open record (without one
// the engine reports the scene missing), asynchronously by bundle name (used by
// scene references).
void LoadSceneFromRecord(const Manager::BundlePtr& record, std::string_view scenePath,
                         Engine::LoadSceneMode mode);
SceneRequestPtr LoadSceneAtPathAsync(std::string_view bundleName, std::string_view scenePath,
                                     Engine::LoadSceneMode mode);

// --- the bundle manager's bulk operations (nothing in Editor mode) ---
void UnloadAll(bool includePersistent, bool unloadAllLoadedObjects);
std::string PlaceMarker();
void UnloadToMarker(std::string_view marker, bool unloadAllLoadedObjects);
std::vector<std::string> GetLoadedABNames();
// Drops the objects of open bundles that nothing outside holds any more, as an
// engine operation served with the scene operations: done (and the objects
// dropped) at step 2 of the first frame after the request (see
// Engine::SceneOperation); Failed when the release threw. Without an engine
// runtime the objects are dropped at once and the result is null.
std::shared_ptr<Engine::SceneOperation> UnloadUnusedAssets();

namespace Detail
{
// The open record holding the name and the name's full path, for synchronous
// loads; null when the name is unknown or its bundle is not downloaded.
Manager::BundlePtr OpenForName(std::string_view assetName, std::string& fullPath);
// For asynchronous loads: the loader and full path; null (after scheduling
// `onUnknown` for the next frame) when no manifest knows the name.
Manager::LoaderPtr LoaderForName(std::string_view assetName, std::string& fullPath,
                                 std::function<void()> onUnknown);
} // namespace Detail

// --- templates ---------------------------------------------------------------

template <class T> std::shared_ptr<T> Load(std::string_view assetName)
{
    if (IsEditorMode()) return nullptr;
    std::string fullPath;
    auto record = Detail::OpenForName(assetName, fullPath);
    return record ? record->Load<T>(fullPath) : nullptr;
}

template <class T> std::vector<std::shared_ptr<T>> LoadWithSubAssets(std::string_view assetName)
{
    if (IsEditorMode()) return {};
    std::string fullPath;
    auto record = Detail::OpenForName(assetName, fullPath);
    return record ? record->LoadWithSubAssets<T>(fullPath) : std::vector<std::shared_ptr<T>>{};
}

template <class T>
AssetRequestPtr LoadAsync(std::string_view assetName, std::function<void(std::shared_ptr<T>)> callback)
{
    if (IsEditorMode())
    {
        Log::Error(EditorModeError, BundleModeName(Settings::BundleMode()));
        return nullptr;
    }
    std::string fullPath;
    auto loader = Detail::LoaderForName(assetName, fullPath,
                                        [callback]
                                        {
                                            if (callback) callback(nullptr);
                                        });
    if (!loader) return nullptr;
    auto request = std::make_shared<Manager::AssetAsyncRequestInternal>();
    request->SetBundleLoader(loader);
    loader->AddCallback(
        [request, fullPath, callback](Manager::BundlePtr record)
        {
            if (!record)
            {
                request->SetAssetLoadOperation(AssetLoadOperation::Completed({}));
                if (callback) callback(nullptr);
                return;
            }
            request->SetAssetLoadOperation(record->LoadAsync<T>(fullPath, callback));
        });
    return request;
}

} // namespace Kelvo::AssetSystem::Assets
