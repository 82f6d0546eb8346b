/*
 * Resolves asset and scene names to a bundle and a full path through the latest manifest's index,
 * has the bundle manager open that bundle, then loads the asset from the open record or registers
 * the scene with the engine and loads it by path. Asset loads share the two lookup steps in
 * Detail, and the asynchronous ones here run through one template that ties a request, a bundle
 * loader and the caller's callback together. No state is kept here between calls; it lives in the
 * manager, the index and the engine runtime. Loads by name check for Editor mode before any
 * lookup.
 */
#include "assets/Assets.h"

#include "assets/AssetNameIndex.h"
#include "assets/ManagerBehaviour.h"
#include "assets/Manifest.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/engine/Runtime.h"

namespace Kelvo::AssetSystem::Assets
{

namespace
{

constexpr const char* NoRuntimeError = "Assets: no running engine to load the scene [{0}] into.";
constexpr const char* NoSceneError = "Assets: the bundle [{0}] holds no scene [{1}].";

// Appends the extension just when it is missing: "Town" becomes "Town.scene", while "Town.scene"
// stays as it is. The comparison is case-sensitive, so "Town.SCENE" becomes "Town.SCENE.scene".
std::string WithSceneExtension(std::string_view sceneName)
{
    std::string name(sceneName);
    if (!name.ends_with(sceneExtension)) name += sceneExtension;
    return name;
}

void EditorModeRefused()
{
    Log::Error(EditorModeError, BundleModeName(Settings::BundleMode()));
}

// Registers the scene file of an open bundle with the engine, once.
bool RegisterScene(Engine::Runtime& runtime, const Manager::BundlePtr& record, std::string_view scenePath)
{
    std::string path(scenePath);
    // Checked first, so a scene the engine already has succeeds without touching the record, even
    // a null one.
    if (runtime.IsSceneRegistered(path)) return true;
    // The conditional yields a temporary vector, which the const reference keeps alive until the
    // function returns. A null record takes the empty vector and so ends in the same error as a
    // bundle without the scene.
    const auto& objects = record ? record->Objects(path) : std::vector<AssetObjectPtr>{};
    if (objects.empty())
    {
        Log::Error(NoSceneError, record ? record->Name() : std::string(), path);
        return false;
    }
    return Content::ObjectTreeData::RegisterScene(runtime, path, objects.front()->Text(), path);
}

} // namespace

bool IsEditorMode()
{
    return Settings::BundleMode() == BundlesMode::Editor;
}

const char* BundleModeName(BundlesMode mode)
{
    // Without a default case, a compiler that checks enum switches can point out a newly added
    // mode; the return after the switch covers values outside the enumerators.
    switch (mode)
    {
    case BundlesMode::Editor:
        return "Editor";
    case BundlesMode::Local:
        return "Local";
    case BundlesMode::Server:
        return "Server";
    }
    return "Unknown";
}

// --- name resolution ---------------------------------------------------------

Manager::BundlePtr Detail::OpenForName(std::string_view assetName, std::string& fullPath)
{
    // The lookup gives two results: the bundle name and, through `fullPath`, the asset's path.
    // Callers load from the record by that path, not by the possibly shortened name they were
    // given.
    std::string bundleName = AssetNameIndex::FindInLatest(assetName, fullPath);
    // The flag is false on the synchronous paths and true on the asynchronous ones, in the scene
    // loads too; a new lookup should pass the value of its kind.
    if (!Manifest::ValidateBundleNameForLoading(bundleName, false)) return nullptr;
    return Manager::FindOrLoadByName(bundleName);
}

Manager::LoaderPtr Detail::LoaderForName(std::string_view assetName, std::string& fullPath,
                                         std::function<void()> onUnknown)
{
    std::string bundleName = AssetNameIndex::FindInLatest(assetName, fullPath);
    if (!Manifest::ValidateBundleNameForLoading(bundleName, true))
    {
        // No request to poll: the caller still hears back, on the next frame.
        ManagerBehaviour::CallOnNextUpdate(std::move(onUnknown));
        return nullptr;
    }
    return Manager::FindOrLoadByNameAsync(bundleName);
}

// --- synchronous -------------------------------------------------------------

AssetObjectPtr Load(std::string_view assetName)
{
    // Null can mean Editor mode, a name that led to no open bundle, or a record that gave no
    // object; the return value does not tell them apart.
    if (IsEditorMode()) return nullptr;
    std::string fullPath;
    auto record = Detail::OpenForName(assetName, fullPath);
    return record ? record->Load(fullPath) : nullptr;
}

AssetObjectPtr Load(std::string_view assetName, std::string_view typeName)
{
    if (IsEditorMode()) return nullptr;
    std::string fullPath;
    auto record = Detail::OpenForName(assetName, fullPath);
    return record ? record->Load(fullPath, typeName) : nullptr;
}

std::vector<AssetObjectPtr> LoadWithSubAssets(std::string_view assetName)
{
    if (IsEditorMode()) return {};
    std::string fullPath;
    auto record = Detail::OpenForName(assetName, fullPath);
    return record ? record->LoadWithSubAssets(fullPath) : std::vector<AssetObjectPtr>{};
}

// --- asynchronous ------------------------------------------------------------

namespace
{

// Common path of the untyped and kind-name loads. `start` receives the open record, the full path
// and the callback, and returns the operation the request then follows. `callback({})` fits both
// callback types: it passes a null object to one and an empty vector to the other. The callback is
// copied, not moved, because both the unknown-name lambda and the bundle lambda need it.
template <class Start, class Callback>
AssetRequestPtr StartAsync(std::string_view assetName, Callback callback, Start start)
{
    if (IsEditorMode())
    {
        EditorModeRefused();
        return nullptr;
    }
    std::string fullPath;
    auto loader = Detail::LoaderForName(assetName, fullPath,
                                        [callback]
                                        {
                                            if (callback) callback({});
                                        });
    if (!loader) return nullptr;
    auto request = std::make_shared<Manager::AssetAsyncRequestInternal>();
    // Set before the callback is added, so the lambda below cannot meet a request that has no
    // loader yet.
    request->SetBundleLoader(loader);
    // The lambda shares ownership of the request, so the caller may drop the returned pointer and
    // still be called back. The path is captured by value because the local string is gone once
    // this function returns.
    loader->AddCallback(
        [request, fullPath, callback, start](Manager::BundlePtr record)
        {
            if (!record)
            {
                // An already completed, empty operation goes in before the callback runs, so a
                // callback that looks at the request finds the load finished.
                request->SetAssetLoadOperation(AssetLoadOperation::Completed({}));
                if (callback) callback({});
                return;
            }
            // From here on the record's own load has the callback; calling it here as well would
            // answer the caller twice.
            request->SetAssetLoadOperation(start(record, fullPath, callback));
        });
    return request;
}

} // namespace

AssetRequestPtr LoadAsync(std::string_view assetName, AssetCallback callback)
{
    // The empty view selects the kind-name overload, which treats an empty kind as an untyped
    // load.
    return LoadAsync(assetName, std::string_view(), std::move(callback));
}

AssetRequestPtr LoadAsync(std::string_view assetName, std::string_view typeName, AssetCallback callback)
{
    // Copied because the bundle may finish loading after this call has returned, when the caller's
    // view may no longer point at live text.
    std::string type(typeName);
    return StartAsync(
        assetName, std::move(callback),
        [type](const Manager::BundlePtr& record, const std::string& path, const AssetCallback& cb)
        { return type.empty() ? record->LoadAsync(path, cb) : record->LoadAsync(path, type, cb); });
}

AssetRequestPtr LoadWithSubAssetsAsync(std::string_view assetName, AssetsCallback callback)
{
    return LoadWithSubAssetsAsync(assetName, std::string_view(), std::move(callback));
}

AssetRequestPtr LoadWithSubAssetsAsync(std::string_view assetName, std::string_view typeName,
                                       AssetsCallback callback)
{
    std::string type(typeName);
    return StartAsync(
        assetName, std::move(callback),
        [type](const Manager::BundlePtr& record, const std::string& path, const AssetsCallback& cb)
        {
            return type.empty() ? record->LoadWithSubAssetsAsync(path, cb)
                                : record->LoadWithSubAssetsAsync(path, type, cb);
        });
}

// --- scenes ------------------------------------------------------------------

void LoadSceneFromRecord(const Manager::BundlePtr& record, std::string_view scenePath,
                         Engine::LoadSceneMode mode)
{
    auto* runtime = Engine::Runtime::Current();
    if (!runtime)
    {
        Log::Error(NoRuntimeError, scenePath);
        return;
    }
    if (record) RegisterScene(*runtime, record, scenePath);
    // Without the scene registered the engine reports it missing.
    runtime->LoadScene(scenePath, mode);
}

SceneRequestPtr LoadSceneAtPathAsync(std::string_view bundleName, std::string_view scenePath,
                                     Engine::LoadSceneMode mode)
{
    // Takes the bundle name as given: there is no index lookup or manifest validation here, so
    // callers resolve the name first, as LoadSceneAsync does.
    auto loader = Manager::LoadBundleAsync(bundleName);
    if (!loader) return nullptr;
    auto request = std::make_shared<Manager::SceneAsyncRequestInternal>();
    request->SetBundleLoader(loader);
    loader->AddCallback(
        [request, path = std::string(scenePath), mode](Manager::BundlePtr record)
        {
            // Fetched when the bundle arrives, not when the load is requested, since the current
            // runtime may have changed in between.
            auto* runtime = Engine::Runtime::Current();
            if (!runtime)
            {
                Log::Error(NoRuntimeError, path);
                request->MarkFailed();
                return;
            }
            // Registration has to succeed before the engine is asked for the scene. Unlike the
            // synchronous load, a failure stops here and shows on the request.
            if (!record || !RegisterScene(*runtime, record, path))
            {
                request->MarkFailed();
                return;
            }
            // The priority is read only now, so the engine gets the value the request holds once
            // its bundle has loaded.
            auto operation = runtime->LoadSceneAsync(path, mode, request->Priority());
            if (!operation) request->MarkFailed();
            request->SetSceneAsyncOperation(std::move(operation));
        });
    return request;
}

void LoadScene(std::string_view sceneName, Engine::LoadSceneMode mode)
{
    if (IsEditorMode()) return;
    std::string fullPath;
    std::string bundleName = AssetNameIndex::FindInLatest(WithSceneExtension(sceneName), fullPath);
    if (!Manifest::ValidateBundleNameForLoading(bundleName, false)) return;
    // A null record is passed on deliberately: LoadSceneFromRecord then skips registration and
    // still asks the engine for the path.
    LoadSceneFromRecord(Manager::FindOrLoadByName(bundleName), fullPath, mode);
}

void LoadScene(std::string_view sceneName, LoadSceneParameters parameters)
{
    LoadScene(sceneName, parameters.loadSceneMode);
}

SceneRequestPtr LoadSceneAsync(std::string_view sceneName, Engine::LoadSceneMode mode)
{
    if (IsEditorMode()) return nullptr;
    std::string fullPath;
    // With the extension, as the synchronous load: a bare name must not match a
    // non-scene asset of the same name.
    std::string bundleName = AssetNameIndex::FindInLatest(WithSceneExtension(sceneName), fullPath);
    // Null is the whole answer for a name that fails validation; scene loads have no callback to
    // tell the caller later.
    if (!Manifest::ValidateBundleNameForLoading(bundleName, true)) return nullptr;
    return LoadSceneAtPathAsync(bundleName, fullPath, mode);
}

SceneRequestPtr LoadSceneAsync(std::string_view sceneName, LoadSceneParameters parameters)
{
    return LoadSceneAsync(sceneName, parameters.loadSceneMode);
}

std::shared_ptr<Engine::SceneOperation> UnloadSceneAsync(std::string_view sceneName, UnloadSceneOptions)
{
    std::string fullPath;
    // With the extension, as the loads: a non-scene asset of the name must not
    // be taken for the scene.
    if (!IsEditorMode()) AssetNameIndex::FindInLatest(WithSceneExtension(sceneName), fullPath);
    auto* runtime = Engine::Runtime::Current();
    if (!runtime) return nullptr;
    // An empty path means Editor mode or no match, and the caller's own text is used. "Town" is
    // looked up as "Town.scene"; if the index gives "Levels/Town.scene", that is the scene
    // searched for, otherwise "Town" is. The view may point into the local `fullPath`, so it must
    // not outlive this function.
    std::string_view target = fullPath.empty() ? sceneName : std::string_view(fullPath);
    return runtime->UnloadSceneAsync(runtime->FindScene(target));
}

// --- bulk operations -----------------------------------------------------------

void UnloadAll(bool includePersistent, bool unloadAllLoadedObjects)
{
    if (!IsEditorMode()) Manager::UnloadAll(includePersistent, unloadAllLoadedObjects);
}

std::string PlaceMarker()
{
    // In Editor mode the marker is empty, and UnloadToMarker ignores whatever marker it gets in
    // that mode.
    return IsEditorMode() ? std::string() : Manager::PlaceMarker();
}

void UnloadToMarker(std::string_view marker, bool unloadAllLoadedObjects)
{
    if (!IsEditorMode()) Manager::UnloadToMarker(marker, unloadAllLoadedObjects);
}

std::vector<std::string> GetLoadedABNames()
{
    return Manager::GetLoadedABNames();
}

std::shared_ptr<Engine::SceneOperation> UnloadUnusedAssets()
{
    auto* runtime = Engine::Runtime::Current();
    if (!runtime)
    {
        Manager::UnloadUnusedObjects();
        return nullptr;
    }
    return runtime->QueueOperation([] { Manager::UnloadUnusedObjects(); });
}

} // namespace Kelvo::AssetSystem::Assets
