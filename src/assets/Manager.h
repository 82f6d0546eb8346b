#pragma once
// The bundle manager: every content bundle open in the engine. It opens a bundle
// with the bundles it depends on, synchronously from the bundle cache or
// asynchronously (from the cache, or downloading it first when the latest
// manifest offers another version), keeps one record per open bundle and one
// loader per requested bundle name, marks persistent bundles (by the manifest's
// flag) and unloads bundles in bulk or back to a marker. It also synchronises
// the bundle cache with the latest manifest: all bundles, the required ones,
// those of some areas, or named ones, each reporting through one BulkDownloads
// request; and clears bundles the latest manifest no longer lists. Main thread
// only.
//
// Choices beyond the plain rules:
// - Unloading a record also forgets the loader that produced it (and the loaders
//   that wait on such a loader), so a later asynchronous request opens the bundle
//   again instead of handing out the unloaded record.
// - A stage that ends without a bundle (a file that does not open, a download
//   that gives none) still answers: the loader's subscribers are called once
//   with nothing, and the loader is forgotten so that the next request tries
//   again. A dependency that fails this way is logged by its stage and does not
//   hold back the bundles that depend on it.
// - GetBundleFolderName writes the whole 64-bit version (bundle versions are
//   time stamps above 32 bits); versions that fit in 32 bits keep the folder
//   name they always had.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "assets/AssetAsyncRequest.h"
#include "assets/AssetLoadOperation.h"
#include "assets/AssetObject.h"
#include "assets/AsyncRequest.h"
#include "assets/ILoad.h"
#include "assets/Log.h"
#include "assets/SceneAsyncRequest.h"
#include "platform/content/BundleFile.h"
#include "platform/engine/Scene.h"

namespace Kelvo::AssetSystem::Assets
{

// Raised to the caller of a synchronous open whose bundle file does not open.
class BundleLoadException : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

class Manager
{
  public:
    static constexpr const char* NotFoundError = "ABManager.FindOrLoadByName({0}) was NOT found!";
    static constexpr const char* MarkerPlacedError =
        "Manager.PlaceMarker Error: Marker already placed at this bundles count!";
    static constexpr const char* NullMarkerError = "Manager.UnloadToMarker({0}) Error: Null or empty marker!";
    static constexpr const char* NoMarkerError = "Manager.UnloadToMarker({0}) Error: No marker found!";
    static constexpr const char* UnloadedToMarkerMessage =
        "Manager.UnloadToMarker({0}, {1}) {2} asset bundles unloaded!";
    static constexpr const char* BundlePathFormat = "{0}/{1}/{2}/__data";
    static constexpr const char* NeedsUpdateMessage = "Needs Update: {0}";
    static constexpr const char* DownloadedMessage = "Downloaded: {0}";
    static constexpr const char* BundleNotFoundError = "Bundle with name {0} was NOT found!";

    // The request of one synchronisation: progress is the mean of its
    // downloads' progress (1 without any), done once every download it started
    // has completed. Failed() names the bundles whose downloads ended without
    // the bundle; they stay out of date and the next synchronisation asks again.
    class BulkDownloads : public AsyncRequest
    {
      public:
        float Progress() const override;
        bool IsDone() const override { return done; }
        void Add(std::shared_ptr<ILoad> load);
        void MarkCompleted() { done = true; }
        void AddFailed(std::string bundleName) { failed.push_back(std::move(bundleName)); }
        const std::vector<std::shared_ptr<ILoad>>& Loads() const { return loads; }
        const std::vector<std::string>& Failed() const { return failed; }

      private:
        bool done = false;
        std::vector<std::shared_ptr<ILoad>> loads;
        std::vector<std::string> failed;
    };

    using Callback = std::function<void()>;

    // Every bundle of the latest manifest that needs an update; then unused
    // bundles are cleared, the current manifest saved and `callback` called
    // (before returning when nothing needs an update).
    static std::shared_ptr<BulkDownloads> SyncAll(Callback callback);
    // The bundles marked required, with their direct dependencies; saves.
    static std::shared_ptr<BulkDownloads> SyncRequiredBundles(Callback callback);
    // The bundles whose area bits meet `areas`, with their direct dependencies; saves.
    static std::shared_ptr<BulkDownloads> SyncAreaBundles(int32_t areas, Callback callback);
    // The named bundles (unknown names are logged and skipped), with their
    // direct dependencies; does not save.
    static std::shared_ptr<BulkDownloads> SyncBundles(const std::vector<std::string>& bundleNames,
                                                      Callback callback);

    // Removes from the cache and the current manifest every bundle the latest
    // manifest no longer lists, closing it first when it is open (RemoveLoaded).
    static void ClearStorageFromUnusedBundles();
    // Told the name of each bundle the clean-up removes, after RemoveLoaded.
    static void SetLoadedBundleRemover(std::function<void(const std::string&)> remover);

    class Bundle;
    class CompletedILoad;
    class BundleLoader;
    class AssetAsyncRequestInternal;
    class SceneAsyncRequestInternal;
    using BundlePtr = std::shared_ptr<Bundle>;
    using LoaderPtr = std::shared_ptr<BundleLoader>;
    using FullLoadCallback = std::function<void(BundlePtr)>;

    // Synchronous: the open record (opening it with its dependencies) when the
    // current manifest holds the bundle; nothing otherwise. Raises
    // BundleLoadException when the cached file does not open.
    static BundlePtr LoadBundle(std::string_view bundleName);
    // Asynchronous: the bundle's loader, with callback subscribed to its full
    // load; for a name in neither manifest the callback gets nothing at once and
    // the result is nothing.
    static LoaderPtr LoadBundleAsync(std::string_view bundleName, FullLoadCallback callback = nullptr);
    static BundlePtr FindOrLoadByName(std::string_view ab_name);
    static LoaderPtr FindOrLoadByNameAsync(std::string_view bundleName);

    static void UnloadAll(bool includePersistent, bool unloadAllLoadedObjects);
    // A new marker key at the present number of records, or the empty text
    // (with an error) when a marker already holds that number.
    static std::string PlaceMarker();
    static void UnloadToMarker(std::string_view markerKey, bool unloadAllLoadedObjects);
    static std::vector<std::string> GetLoadedABNames();
    // Persistence comes from the manifest; this does nothing.
    static void SetPersistent(std::string_view bundleName, bool persistent);
    static std::string GetBundlePath(std::string_view bundleName, std::string_view hash);
    static std::string GetBundlePath(std::string_view bundleName, int64_t version);
    static std::string GetBundleFolderName(int64_t version);

    // The open record with this name, or null.
    static BundlePtr FindLoaded(std::string_view bundleName);
    // Closes an open bundle with all its objects and forgets its record and
    // loader (the clean-up of bundles the latest manifest no longer lists).
    // False when no record has the name.
    static bool RemoveLoaded(std::string_view bundleName);
    // The loader of a name, or null; the number of loaders held.
    static LoaderPtr FindLoader(std::string_view bundleName);
    static size_t LoaderCount();
    // Forgets the loaded objects of open bundles that nothing else holds.
    static void UnloadUnusedObjects();
    // Closes everything and forgets loaders and markers (tests, shutdown).
    static void Reset();

  private:
    friend class BundleLoader;
    struct State
    {
        std::vector<BundlePtr> bundles;
        std::vector<LoaderPtr> loadings;
        std::vector<std::pair<std::string, int>> markers;
    };
    static State& Data();
    static void RegisterRecord(const LoaderPtr& loader);
    static void MarkPersistentWithDependencies(const BundlePtr& record,
                                               const std::vector<std::string>& dependencies);
    static void Forget(const std::vector<BundlePtr>& removed);
    static void ForgetLoader(const BundleLoader* loader);
};

// The record of one open bundle.
class Manager::Bundle
{
  public:
    static constexpr const char* NullBundleError = "Loaded bundle[{0}] is null.";

    static constexpr const char* LoadNullError = "Tessary[{0}].Load({1}) null asset returned!";
    static constexpr const char* LoadTypeNullError = "Tessary[{0}].Load({1},{2}) null asset returned!";
    static constexpr const char* LoadTNullError = "Tessary[{0}].Load<{1}>({2}) null asset returned!";
    static constexpr const char* LoadAsyncNullError = "Tessary[{0}].LoadAsync({1}) null asset returned!";
    static constexpr const char* LoadAsyncTypeNullError =
        "Tessary[{0}].LoadAsync({1}, {2}) null asset returned!";
    static constexpr const char* LoadAsyncTNullError =
        "Tessary[{0}].LoadAsync<{1}>({2}) null asset returned!";
    static constexpr const char* SubAsyncNullError =
        "Tessary[{0}].LoadWithSubAssetsAsync({1}) null asset returned!";
    static constexpr const char* SubAsyncTypeNullError =
        "Tessary[{0}].LoadWithSubAssetsAsync({1},{2}) null assets returned!";
    static constexpr const char* SubAsyncTNullError =
        "Tessary[{0}].LoadWithSubAssetsAsync<{1}>({2}) null assets returned!";
    static constexpr const char* AllAsyncNullError =
        "Tessary[{0}].LoadAllAssetsAsync() null assets returned!";
    static constexpr const char* AllAsyncTNullError =
        "Tessary[{0}].LoadAllAssetsAsync<{1}>() null assets returned!";

    using AssetCallback = std::function<void(AssetObjectPtr)>;
    using AssetsCallback = std::function<void(std::vector<AssetObjectPtr>)>;

    // Raises BundleLoadException "Loaded bundle[name] is null." without a bundle.
    Bundle(const std::string& name, std::shared_ptr<Engine::BundleFile> bundle);

    // The engine bundle's own name.
    const std::string& Name() const { return bundle->Name(); }
    bool IsPersistent() const { return isPersistent; }
    void SetIsPersistent(bool value) { isPersistent = value; }
    void SetPersistent(bool flag) { isPersistent = flag; }
    // Closes the engine bundle; with true every object loaded from it is destroyed.
    void Unload(bool unloadAllLoadedObjects);
    const std::shared_ptr<Engine::BundleFile>& EngineBundle() const { return bundle; }
    // Forgets the loaded objects that nothing else holds, neither the objects nor
    // a record read from them; the next load makes them anew.
    void UnloadUnused();

    // --- loading from this bundle (full asset paths) ---
    // The asset's objects (main first, then its sub-assets), made once and kept,
    // so loads of one asset give the same objects. Empty when the bundle lacks it.
    const std::vector<AssetObjectPtr>& Objects(std::string_view assetPath);

    AssetObjectPtr Load(std::string_view assetName);
    // typeName: the asset kind's name; the object must be of that kind (or the
    // base type "Object").
    AssetObjectPtr Load(std::string_view assetName, std::string_view typeName);
    template <class T> std::shared_ptr<T> Load(std::string_view assetName);
    std::vector<AssetObjectPtr> LoadWithSubAssets(std::string_view assetName);
    std::vector<AssetObjectPtr> LoadWithSubAssets(std::string_view assetName, std::string_view typeName);
    template <class T> std::vector<std::shared_ptr<T>> LoadWithSubAssets(std::string_view assetName);
    std::vector<AssetObjectPtr> LoadAllAssets();

    std::shared_ptr<AssetLoadOperation> LoadAsync(std::string_view assetName, AssetCallback callback);
    std::shared_ptr<AssetLoadOperation> LoadAsync(std::string_view assetName, std::string_view typeName,
                                                  AssetCallback callback);
    template <class T>
    std::shared_ptr<AssetLoadOperation> LoadAsync(std::string_view assetName,
                                                  std::function<void(std::shared_ptr<T>)> callback);
    std::shared_ptr<AssetLoadOperation> LoadWithSubAssetsAsync(std::string_view assetName,
                                                               AssetsCallback callback);
    std::shared_ptr<AssetLoadOperation>
    LoadWithSubAssetsAsync(std::string_view assetName, std::string_view typeName, AssetsCallback callback);
    std::shared_ptr<AssetLoadOperation> LoadAllAssetsAsync(AssetsCallback callback);

  private:
    static bool IsOfKind(const AssetObjectPtr& object, std::string_view typeName);
    std::shared_ptr<Engine::BundleFile> bundle;
    bool isPersistent = false;
    std::map<std::string, std::vector<AssetObjectPtr>, std::less<>> objects;
};

// The stage of a bundle that was already open when it was requested.
class Manager::CompletedILoad : public ILoad
{
  public:
    static constexpr const char* StageName = "Empty Complete ILoad";
    std::string Name() const override { return StageName; }
    float Progress() const override { return 1.0f; }
    Engine::ListenerId AddOnCompleted(Completion) override { return 0; }
    bool RemoveOnCompleted(Engine::ListenerId) override { return false; }
};

// The loader of one requested bundle name: its stage, its record once open, and
// the loaders of its direct dependencies. Fully loaded when its own record and
// those of its direct dependencies are set; then the subscribers present are
// called once each, in order, and removed.
class Manager::BundleLoader : public AsyncRequest, public std::enable_shared_from_this<BundleLoader>
{
  public:
    static constexpr const char* LoaderSetError = "Loader already set!";
    static constexpr const char* DependencyExistsError = "{0}.AddDependency({1}) already exists!";
    static constexpr const char* ClassName = "BundleLoader";

    explicit BundleLoader(std::string bundleName) : bundleName(std::move(bundleName)) {}

    const std::string& BundleName() const { return bundleName; }
    BundlePtr BundleItem() const { return bundleItem; }
    const std::shared_ptr<ILoad>& Loader() const { return loader; }
    // The dependencies' loaders that are still held (the manager holds them
    // while they stand for an open or opening bundle).
    std::vector<LoaderPtr> Dependencies() const;
    // The stage ended without a bundle.
    bool Failed() const { return failed; }
    // Completed at least once.
    bool HasCompleted() const { return completedOnce; }

    float Progress() const override;
    bool IsDone() const override { return Progress() == 1.0f; }

    void AddCallback(FullLoadCallback callback);
    void SetLoader(std::shared_ptr<ILoad> stage);
    void SetBundleItem(BundlePtr record);
    void AddDependency(const LoaderPtr& dep);
    void TryFinilizeOnNextUpdate();
    void OnBundleLoaded(std::shared_ptr<Engine::BundleFile> bundle);
    void OnDependencyLoaded(std::shared_ptr<Engine::BundleFile> bundle);
    void CheckForCompleteLoad();

  private:
    friend class Manager;
    bool Settled() const { return bundleItem != nullptr || failed; }

    std::vector<FullLoadCallback> OnBundleFullLoad;
    BundlePtr bundleItem;
    std::shared_ptr<ILoad> loader;
    // Weak: loaders of a dependency cycle must not keep each other alive. A
    // dependency no longer held has ended (failed, or forgotten) and counts as
    // settled.
    std::vector<std::weak_ptr<BundleLoader>> dependencies;
    std::string bundleName;
    bool failed = false;
    bool completedOnce = false;
};

// The request of an asset load: waits for the bundle loader, then for the
// engine's load. Progress is half the loader's and half the operation's.
class Manager::AssetAsyncRequestInternal : public AssetAsyncRequest
{
  public:
    AssetAsyncRequestInternal()
        : priority(static_cast<int32_t>(AssetLoadOperation::BackgroundLoadingPriority()))
    {
    }

    float Progress() const override;
    bool IsDone() const override;
    int32_t Priority() const override { return priority; }
    void SetPriority(int32_t value) override;
    AssetObjectPtr Asset() const override;
    std::vector<AssetObjectPtr> Assets() const override;

    void SetBundleLoader(LoaderPtr value) { bundleLoader = std::move(value); }
    void SetAssetLoadOperation(std::shared_ptr<AssetLoadOperation> operation);
    const LoaderPtr& GetBundleLoader() const { return bundleLoader; }
    const std::shared_ptr<AssetLoadOperation>& GetAssetLoadOperation() const { return assetLoadOperation; }

  private:
    LoaderPtr bundleLoader;
    std::shared_ptr<AssetLoadOperation> assetLoadOperation;
    int32_t priority;
};

// The request of a scene load: waits for the bundle loader, then for the
// engine's scene operation, which takes the priority and activation flag set
// before it existed.
class Manager::SceneAsyncRequestInternal : public SceneAsyncRequest
{
  public:
    float Progress() const override;
    bool IsDone() const override;
    bool Failed() const override;
    int32_t Priority() const override;
    void SetPriority(int32_t value) override;
    bool AllowSceneActivation() const override;
    void SetAllowSceneActivation(bool value) override;

    void SetBundleLoader(LoaderPtr value) { bundleLoader = std::move(value); }
    void SetSceneAsyncOperation(std::shared_ptr<Engine::SceneOperation> operation);
    // The load could not start (no bundle, no scene): done with nothing.
    void MarkFailed() { failed = true; }
    const std::shared_ptr<Engine::SceneOperation>& GetSceneAsyncOperation() const { return asyncOperation; }

  private:
    LoaderPtr bundleLoader;
    std::shared_ptr<Engine::SceneOperation> asyncOperation;
    int32_t _priority = 0;
    bool _allowSceneActivation = true;
    bool failed = false;
};

// --- templates ---------------------------------------------------------------

template <class T> std::shared_ptr<T> Manager::Bundle::Load(std::string_view assetName)
{
    const auto& found = Objects(assetName);
    auto typed = found.empty() ? nullptr : AssetCast<T>(found.front());
    if (!typed) Log::Error(LoadTNullError, Name(), AssetTypeNameOf<T>(), assetName);
    return typed;
}

template <class T>
std::vector<std::shared_ptr<T>> Manager::Bundle::LoadWithSubAssets(std::string_view assetName)
{
    std::vector<std::shared_ptr<T>> typed;
    for (const auto& object : Objects(assetName))
        typed.push_back(AssetCast<T>(object));
    return typed;
}

template <class T>
std::shared_ptr<AssetLoadOperation>
Manager::Bundle::LoadAsync(std::string_view assetName, std::function<void(std::shared_ptr<T>)> callback)
{
    auto self = Objects(assetName); // made now: the engine reads the file on its frame
    std::string path(assetName);
    std::string name = Name();
    // The engine loads by type: an object of another type gives nothing.
    auto operation = AssetLoadOperation::Start(
        [self]
        {
            if (self.empty() || !AssetCast<T>(self.front())) return std::vector<AssetObjectPtr>{};
            return std::vector<AssetObjectPtr>{self.front()};
        });
    if (callback)
        operation->AddCompleted(
            [callback = std::move(callback), path, name](AssetLoadOperation& done)
            {
                auto typed = AssetCast<T>(done.Asset());
                if (!typed) Log::Error(LoadAsyncTNullError, name, AssetTypeNameOf<T>(), path);
                callback(typed);
            });
    return operation;
}

} // namespace Kelvo::AssetSystem::Assets
