/*
 * Opens bundles with their dependencies, hands out the assets in them and closes them again, all
 * over one shared state: open records in opening order, loaders and markers. A synchronous open
 * adds a record at once. An asynchronous one goes through a loader, which downloads or reads the
 * file, waits for its direct dependencies, adds the record and then answers its callbacks.
 * Finished loaders stay listed and serve later requests, so closing a bundle must also drop the
 * loaders that hold or wait on it. Markers are plain counts into the record list, so that list's
 * order matters.
 */
#include "assets/Manager.h"

#include <algorithm>
#include <cstdio>

#include "assets/Downloader.h"
#include "assets/LocalLoader.h"
#include "assets/ManagerBehaviour.h"
#include "assets/Manifest.h"
#include "assets/Utils.h"
#include "platform/Guid.h"
#include "platform/Text.h"

namespace Kelvo::AssetSystem::Assets
{

namespace
{
const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}
} // namespace

// The state is built on first use, so callers in other static initialisers never meet it
// unconstructed.
Manager::State& Manager::Data()
{
    static State state;
    return state;
}

// --- synchronous open -------------------------------------------------------------

Manager::BundlePtr Manager::LoadBundle(std::string_view bundleName)
{
    if (!Manifest::ValidateBundleNameForLoading(bundleName, false)) return nullptr;
    return FindOrLoadByName(bundleName);
}

Manager::BundlePtr Manager::FindOrLoadByName(std::string_view ab_name)
{
    // An open bundle is returned as it is, so shared dependencies are opened once and recursion
    // stops at names already listed.
    if (auto open = FindLoaded(ab_name)) return open;
    auto entry = Manifest::Current()->FindByName(ab_name);
    if (!entry)
    {
        Log::Error(NotFoundError, ab_name);
        return nullptr;
    }
    // A null file makes the Bundle constructor throw before the push_back, so a failed open leaves
    // no record of its own behind.
    auto record =
        std::make_shared<Bundle>(entry->name, Engine::BundleFile::Open(entry->GetBundleCachePath()));
    // Listed before the dependencies open, so that a cycle ends here.
    Data().bundles.push_back(record);
    // Dependencies land after the bundle that needs them: opening A, which depends on B, gives the
    // order A, B. A dependency missing from the manifest is logged and skipped, and A still opens.
    for (const auto& dependency : entry->dependencies)
        FindOrLoadByName(dependency);
    if (entry->persistent) MarkPersistentWithDependencies(record, entry->dependencies);
    return record;
}

// Marks the record and its direct dependencies. Deeper ones are marked when their own manifest
// entry is persistent, and names that are not open are passed over.
void Manager::MarkPersistentWithDependencies(const BundlePtr& record,
                                             const std::vector<std::string>& dependencies)
{
    record->SetIsPersistent(true);
    for (const auto& name : dependencies)
        if (auto open = FindLoaded(name)) open->SetIsPersistent(true);
}

// --- asynchronous open ------------------------------------------------------------

Manager::LoaderPtr Manager::LoadBundleAsync(std::string_view bundleName, FullLoadCallback callback)
{
    if (!Manifest::ValidateBundleNameForLoading(bundleName, true))
    {
        // A refused name is answered inside this call, whereas an accepted one is answered by a
        // later completion check.
        if (callback) callback(nullptr);
        return nullptr;
    }
    // This returns a loader even when nothing can open the bundle, so no null test is needed
    // before adding the callback.
    auto loader = FindOrLoadByNameAsync(bundleName);
    loader->AddCallback(std::move(callback));
    return loader;
}

Manager::LoaderPtr Manager::FindOrLoadByNameAsync(std::string_view bundleName)
{
    auto& state = Data();
    LoaderPtr loader = FindLoader(bundleName);
    if (!loader)
    {
        loader = std::make_shared<BundleLoader>(std::string(bundleName));
        // Listed before its dependencies are requested, so a dependency cycle finds this loader
        // instead of creating another one.
        state.loadings.push_back(loader);

        Manifest::BundlePtr entry;
        if (auto open = FindLoaded(bundleName))
        {
            // The bundle is open already, so the entry serves here to find its dependencies. The
            // latest manifest is preferred, with the current one as the fallback.
            entry = Manifest::Latest()->FindByName(bundleName);
            if (!entry) entry = Manifest::Current()->FindByName(bundleName);
            loader->SetLoader(std::make_shared<CompletedILoad>());
            loader->SetBundleItem(open);
        }
        else
        {
            // The callback is stored in the loader itself, so a shared pointer here would make the
            // loader own itself and never be freed.
            std::weak_ptr<BundleLoader> weak = loader;
            // Added before any caller's callback and therefore run first: the record is listed, or
            // swapped for one already open, by the time callers receive it.
            loader->AddCallback(
                [weak](BundlePtr)
                {
                    if (auto alive = weak.lock()) RegisterRecord(alive);
                });
            std::shared_ptr<ILoad> stage;
            // An outdated bundle is fetched as the latest manifest describes it, while an
            // up-to-date one is read from the cache path of the current manifest.
            if (Manifest::BundleNeedsUpdate(bundleName))
            {
                entry = Manifest::Latest()->FindByName(bundleName);
                if (entry)
                    stage = Downloader::Download(entry->name, entry->version, entry->Hash128(), entry->crc,
                                                 true, nullptr);
            }
            else
            {
                entry = Manifest::Current()->FindByName(bundleName);
                if (entry) stage = LocalLoader::LoadAsync(entry->GetBundleCachePath(), nullptr);
            }
            if (!entry) Log::Error(NotFoundError, bundleName);
            if (stage)
                loader->SetLoader(std::move(stage));
            else
            {
                // Nothing can open it: answer with nothing at the next check.
                loader->failed = true;
                // Taken off the list so that a later request for this name starts afresh instead
                // of finding the failed loader.
                ForgetLoader(loader.get());
            }
        }
        if (entry)
            for (const auto& dependency : entry->dependencies)
            {
                // An existing loader is attached as it stands. Going through FindOrLoadByNameAsync
                // for it would schedule one more completion check on it.
                LoaderPtr dep = FindLoader(dependency);
                if (!dep) dep = FindOrLoadByNameAsync(dependency);
                loader->AddDependency(dep);
            }
    }
    // Needed for reused loaders too: one that has finished gets no further event from its stage,
    // so this check is what delivers a callback added after completion.
    loader->TryFinilizeOnNextUpdate();
    return loader;
}

// Puts a finished loader's record among the open bundles. If the same name was opened meanwhile,
// for instance by a synchronous load, the listed record wins and the loader switches to it, so
// callers share one record per name.
void Manager::RegisterRecord(const LoaderPtr& loader)
{
    auto record = loader->bundleItem;
    if (!record) return;
    auto& bundles = Data().bundles;
    if (auto listed = FindLoaded(record->Name()))
        loader->bundleItem = listed;
    else
        bundles.push_back(record);
    auto entry = Manifest::Current()->FindByName(loader->bundleName);
    if (entry && entry->persistent) MarkPersistentWithDependencies(loader->bundleItem, entry->dependencies);
}

// --- unloading and markers ----------------------------------------------------------

void Manager::UnloadAll(bool includePersistent, bool unloadAllLoadedObjects)
{
    auto& state = Data();
    // Markers are counts into the list emptied below, so they lose their meaning even when
    // persistent bundles stay.
    state.markers.clear();
    std::vector<BundlePtr> removed;
    // Runs from the end so that an erase does not shift the records still to be visited.
    for (size_t i = state.bundles.size(); i-- > 0;)
    {
        auto record = state.bundles[i];
        if (!includePersistent && record->IsPersistent()) continue;
        record->Unload(unloadAllLoadedObjects);
        state.bundles.erase(state.bundles.begin() + static_cast<std::ptrdiff_t>(i));
        removed.push_back(record);
    }
    Forget(removed);
}

// Remembers how many bundles are open, under a fresh key. Two markers with the same count would
// mean the same point, so the second request is refused with an empty key: with three bundles
// open, a second call before another one opens returns an empty string.
std::string Manager::PlaceMarker()
{
    auto& state = Data();
    int count = static_cast<int>(state.bundles.size());
    for (const auto& marker : state.markers)
        if (marker.second == count)
        {
            Log::Error(MarkerPlacedError);
            return {};
        }
    std::string key = Engine::Guid::NewText();
    state.markers.emplace_back(key, count);
    return key;
}

// Closes what was opened after the marker, newest first, then drops that marker and those placed
// after it. Persistent bundles are skipped: with a marker at 2 and A, B, C, D open, where C is
// persistent, D is closed, A, B, C remain and the message reports one bundle.
void Manager::UnloadToMarker(std::string_view markerKey, bool unloadAllLoadedObjects)
{
    auto& state = Data();
    if (markerKey.empty())
    {
        Log::Error(NullMarkerError, markerKey);
        return;
    }
    auto marker = std::find_if(state.markers.begin(), state.markers.end(),
                               [&](const auto& m) { return m.first == markerKey; });
    if (marker == state.markers.end())
    {
        Log::Error(NoMarkerError, markerKey);
        return;
    }
    // Copied because the marker is destroyed before the final message uses the key.
    std::string key = marker->first;
    size_t count = static_cast<size_t>(marker->second);
    // Leaves the chosen marker last, which is what lets the pop_back below remove exactly that
    // one.
    state.markers.erase(marker + 1, state.markers.end());
    std::vector<BundlePtr> removed;
    for (size_t i = state.bundles.size(); i-- > count;)
    {
        auto record = state.bundles[i];
        if (record->IsPersistent()) continue;
        record->Unload(unloadAllLoadedObjects);
        state.bundles.erase(state.bundles.begin() + static_cast<std::ptrdiff_t>(i));
        removed.push_back(record);
    }
    state.markers.pop_back();
    Forget(removed);
    Log::Message(UnloadedToMarkerMessage, key, TrueFalse(unloadAllLoadedObjects), removed.size());
}

// Closes one bundle by name and destroys its loaded objects, persistent or not. Returns false when
// no such bundle is open.
bool Manager::RemoveLoaded(std::string_view bundleName)
{
    auto& bundles = Data().bundles;
    auto found = std::find_if(bundles.begin(), bundles.end(),
                              [&](const BundlePtr& b) { return b->Name() == bundleName; });
    if (found == bundles.end()) return false;
    // This copy keeps the record alive after the erase, for the unload and for the comparison in
    // Forget.
    auto record = *found;
    bundles.erase(found);
    record->Unload(true);
    Forget({record});
    return true;
}

// Drops the loaders whose record was just closed, since FindLoader would otherwise hand out a
// closed bundle. If A depends on B and B is closed, B's loader goes first and A's follows. The
// next request for A then builds a new loader around the still open A and loads B again.
void Manager::Forget(const std::vector<BundlePtr>& removed)
{
    if (removed.empty()) return;
    auto& loadings = Data().loadings;
    // Kept alive while the closure below runs, so that they read as forgotten
    // rather than as ended.
    std::vector<LoaderPtr> forgotten;
    std::erase_if(loadings,
                  [&](const LoaderPtr& loader)
                  {
                      // Loaders still in flight have a null record, which never matches a removed
                      // one, so they survive this step.
                      if (std::find(removed.begin(), removed.end(), loader->bundleItem) == removed.end())
                          return false;
                      forgotten.push_back(loader);
                      return true;
                  });
    // A loader that waits on a forgotten loader would answer with a closed
    // dependency: forget it too, until nothing changes.
    for (bool changed = true; changed;)
    {
        changed = false;
        for (size_t i = 0; i < loadings.size(); ++i)
        {
            auto deps = loadings[i]->Dependencies();
            bool stale = std::any_of(deps.begin(), deps.end(),
                                     [&](const LoaderPtr& dep) {
                                         // A failed loader is off the list because it ended, not
                                         // because its bundle was closed, so its absence does not
                                         // make the waiting loader stale.
                                         return !dep->failed && std::find(loadings.begin(), loadings.end(),
                                                                          dep) == loadings.end();
                                     });
            if (stale)
            {
                forgotten.push_back(loadings[i]);
                loadings.erase(loadings.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // The scan restarts because this removal can make a loader at an earlier index
                // stale. Each round removes one loader, so the loop ends.
                break;
            }
        }
    }
}

void Manager::ForgetLoader(const BundleLoader* loader)
{
    std::erase_if(Data().loadings, [&](const LoaderPtr& l) { return l.get() == loader; });
}

void Manager::UnloadUnusedObjects()
{
    for (const auto& record : Data().bundles)
        record->UnloadUnused();
}

void Manager::Reset()
{
    UnloadAll(true, true);
    auto& state = Data();
    // Loaders in flight hold no record yet, so UnloadAll can leave them listed. Once they are
    // dropped here, their weakly bound callbacks find nothing unless someone else still holds the
    // loader.
    state.loadings.clear();
    state.markers.clear();
}

// --- lookups and paths --------------------------------------------------------------

std::vector<std::string> Manager::GetLoadedABNames()
{
    std::vector<std::string> names;
    for (const auto& record : Data().bundles)
        names.push_back(record->Name());
    return names;
}

void Manager::SetPersistent(std::string_view, bool) {}

Manager::BundlePtr Manager::FindLoaded(std::string_view bundleName)
{
    for (const auto& record : Data().bundles)
        if (record->Name() == bundleName) return record;
    return nullptr;
}

Manager::LoaderPtr Manager::FindLoader(std::string_view bundleName)
{
    for (const auto& loader : Data().loadings)
        if (loader->BundleName() == bundleName) return loader;
    return nullptr;
}

size_t Manager::LoaderCount()
{
    return Data().loadings.size();
}

std::string Manager::GetBundlePath(std::string_view bundleName, std::string_view hash)
{
    return Engine::Format(BundlePathFormat, Utils::BundleCacheFolder().string(), bundleName, hash);
}

std::string Manager::GetBundlePath(std::string_view bundleName, int64_t version)
{
    // The temporary folder name lives until the end of this expression, so the view on it is valid
    // throughout the call.
    return GetBundlePath(bundleName, std::string_view(GetBundleFolderName(version)));
}

std::string Manager::GetBundleFolderName(int64_t version)
{
    // The cache names a version like a 128-bit value of four 32-bit words, each
    // written as its bytes in little-endian order; the version fills the last
    // two words (high, then low), so a 32-bit version keeps its old name.
    auto word = [](uint32_t value)
    {
        // Eight hexadecimal digits and the terminating zero.
        char text[9];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", value & 0xFFu, (value >> 8) & 0xFFu,
                      (value >> 16) & 0xFFu, (value >> 24) & 0xFFu);
        return std::string(text);
    };
    uint64_t bits = static_cast<uint64_t>(version);
    // The result has 32 digits. Version 258 is 0x102, so its low word is written 02010000 after 24
    // zeros; version 4294967296 sets the high word instead and ends in 0100000000000000.
    return std::string(16, '0') + word(static_cast<uint32_t>(bits >> 32)) + word(static_cast<uint32_t>(bits));
}

// --- Bundle -------------------------------------------------------------------------

Manager::Bundle::Bundle(const std::string& name, std::shared_ptr<Engine::BundleFile> bundle)
    : bundle(std::move(bundle))
{
    // The member has to be tested: the parameter of the same name has been moved from and is null
    // by now.
    if (!this->bundle) throw BundleLoadException(Engine::Format(NullBundleError, name));
}

// Closes the file and empties the object cache. Without the flag, objects still held elsewhere
// outlive the bundle; with it they are destroyed even for those holders.
void Manager::Bundle::Unload(bool unloadAllLoadedObjects)
{
    bundle->Unload();
    if (unloadAllLoadedObjects)
        for (auto& [path, list] : objects)
            for (auto& object : list)
                object->Destroy();
    objects.clear();
}

void Manager::Bundle::UnloadUnused()
{
    // A use count of 1 means that just this cache holds the object. Entries go as a whole, so one
    // sub-asset in use keeps its siblings cached as well. A dropped path is read again on its next
    // request.
    std::erase_if(objects,
                  [](const auto& entry)
                  {
                      for (const auto& object : entry.second)
                          if (object.use_count() > 1 || object->RecordsInUse()) return false;
                      return true;
                  });
}

// Reads an asset together with its sub-assets on first request and serves the cached list
// afterwards, so repeated loads share the same objects. An empty read is not cached, so the next
// request tries again. The reference points into the cache: copy the list if it must outlast the
// entry.
const std::vector<AssetObjectPtr>& Manager::Bundle::Objects(std::string_view assetPath)
{
    auto found = objects.find(assetPath);
    if (found != objects.end()) return found->second;
    auto read = bundle->ReadWithSubAssets(assetPath);
    static const std::vector<AssetObjectPtr> none;
    if (read.empty()) return none;
    return objects.emplace(std::string(assetPath), AssetObject::Create(assetPath, std::move(read)))
        .first->second;
}

// An empty name or the base asset type name accepts any live object. Other names must match
// exactly, so a more general type does not match. Null and destroyed objects fail.
bool Manager::Bundle::IsOfKind(const AssetObjectPtr& object, std::string_view typeName)
{
    return object && !object->IsDestroyed() &&
           (typeName.empty() || typeName == AssetObject::AssetTypeName || typeName == object->TypeName());
}

AssetObjectPtr Manager::Bundle::Load(std::string_view assetName)
{
    const auto& found = Objects(assetName);
    if (found.empty() || found.front()->IsDestroyed())
    {
        Log::Error(LoadNullError, Name(), assetName);
        return nullptr;
    }
    // The first object of the list stands for the asset itself, the rest are its sub-assets.
    return found.front();
}

AssetObjectPtr Manager::Bundle::Load(std::string_view assetName, std::string_view typeName)
{
    const auto& found = Objects(assetName);
    if (found.empty() || !IsOfKind(found.front(), typeName))
    {
        Log::Error(LoadTypeNullError, Name(), assetName, typeName);
        return nullptr;
    }
    return found.front();
}

std::vector<AssetObjectPtr> Manager::Bundle::LoadWithSubAssets(std::string_view assetName)
{
    return Objects(assetName);
}

// Objects of another kind become null instead of being left out, so positions stay those of the
// untyped list: if just the second of three matches, the result is null, object, null.
std::vector<AssetObjectPtr> Manager::Bundle::LoadWithSubAssets(std::string_view assetName,
                                                               std::string_view typeName)
{
    std::vector<AssetObjectPtr> result;
    for (const auto& object : Objects(assetName))
        result.push_back(IsOfKind(object, typeName) ? object : nullptr);
    return result;
}

std::vector<AssetObjectPtr> Manager::Bundle::LoadAllAssets()
{
    std::vector<AssetObjectPtr> result;
    for (const auto& path : bundle->AssetPaths())
        for (const auto& object : Objects(path))
            result.push_back(object);
    return result;
}

std::shared_ptr<AssetLoadOperation> Manager::Bundle::LoadAsync(std::string_view assetName,
                                                               AssetCallback callback)
{
    return LoadAsync(assetName, std::string_view(), std::move(callback));
}

std::shared_ptr<AssetLoadOperation>
Manager::Bundle::LoadAsync(std::string_view assetName, std::string_view typeName, AssetCallback callback)
{
    // A copy, not a reference: it keeps the objects alive for the operation if the bundle is
    // unloaded, and raises their use counts so that UnloadUnused leaves them cached.
    auto found = Objects(assetName);
    std::string type(typeName);
    auto operation = AssetLoadOperation::Start(
        [found, type]
        {
            // The test sits in the closure, so an object destroyed between the request and this
            // point gives an empty result.
            if (found.empty() || !IsOfKind(found.front(), type)) return std::vector<AssetObjectPtr>{};
            return std::vector<AssetObjectPtr>{found.front()};
        });
    if (callback)
        operation->AddCompleted(
            [callback = std::move(callback), name = Name(), path = std::string(assetName),
             type](AssetLoadOperation& done)
            {
                auto asset = done.Asset();
                if (!asset)
                {
                    if (type.empty())
                        Log::Error(LoadAsyncNullError, name, path);
                    else
                        Log::Error(LoadAsyncTypeNullError, name, path, type);
                }
                callback(asset);
            });
    return operation;
}

std::shared_ptr<AssetLoadOperation> Manager::Bundle::LoadWithSubAssetsAsync(std::string_view assetName,
                                                                            AssetsCallback callback)
{
    return LoadWithSubAssetsAsync(assetName, std::string_view(), std::move(callback));
}

std::shared_ptr<AssetLoadOperation> Manager::Bundle::LoadWithSubAssetsAsync(std::string_view assetName,
                                                                            std::string_view typeName,
                                                                            AssetsCallback callback)
{
    // The file is read during this call; the operation then works on the copied list, as in
    // LoadAsync.
    auto found = Objects(assetName);
    std::string type(typeName);
    auto operation = AssetLoadOperation::Start(
        [found, type]
        {
            std::vector<AssetObjectPtr> result;
            for (const auto& object : found)
                result.push_back(IsOfKind(object, type) ? object : nullptr);
            return result;
        });
    if (callback)
        operation->AddCompleted(
            [callback = std::move(callback), name = Name(), path = std::string(assetName),
             type](AssetLoadOperation& done)
            {
                auto assets = done.AllAssets();
                if (assets.empty())
                {
                    if (type.empty())
                        Log::Error(SubAsyncNullError, name, path);
                    else
                        Log::Error(SubAsyncTypeNullError, name, path, type);
                }
                callback(assets);
            });
    return operation;
}

std::shared_ptr<AssetLoadOperation> Manager::Bundle::LoadAllAssetsAsync(AssetsCallback callback)
{
    // Each asset of the bundle is read before this returns, so the call itself carries the reading
    // cost and the operation just delivers the list.
    auto all = LoadAllAssets();
    auto operation = AssetLoadOperation::Start([all] { return all; });
    if (callback)
        operation->AddCompleted(
            [callback = std::move(callback), name = Name()](AssetLoadOperation& done)
            {
                auto assets = done.AllAssets();
                if (assets.empty()) Log::Error(AllAsyncNullError, name);
                callback(assets);
            });
    return operation;
}

// --- BundleLoader -----------------------------------------------------------------

float Manager::BundleLoader::Progress() const
{
    if (failed) return 1.0f; // ended, without a bundle
    float sum = loader ? loader->Progress() : 0.0f;
    // The mean of the own stage and the direct dependencies, where a dependency that is gone or
    // has no stage counts as 1. An own stage at 0.5 with dependencies at 1 and 0 gives 1.5 / 3 =
    // 0.5. Asking the dependency's stage, not its loader, avoids endless recursion in a cycle.
    for (const auto& weak : dependencies)
    {
        auto dep = weak.lock();
        sum += dep && dep->loader ? dep->loader->Progress() : 1.0f;
    }
    return sum / static_cast<float>(dependencies.size() + 1);
}

// Expired dependencies are left out, so callers see the live ones and hold them for as long as
// they keep the result.
std::vector<Manager::LoaderPtr> Manager::BundleLoader::Dependencies() const
{
    std::vector<LoaderPtr> held;
    for (const auto& weak : dependencies)
        if (auto dep = weak.lock()) held.push_back(std::move(dep));
    return held;
}

// Adding a callback does not trigger a check. On a loader that has already finished,
// TryFinilizeOnNextUpdate must follow or the callback waits.
void Manager::BundleLoader::AddCallback(FullLoadCallback callback)
{
    if (callback) OnBundleFullLoad.push_back(std::move(callback));
}

// A loader takes one stage in its life: null is ignored and a second one is logged and refused.
void Manager::BundleLoader::SetLoader(std::shared_ptr<ILoad> stage)
{
    if (!stage) return;
    if (loader)
    {
        Log::Error(LoaderSetError);
        return;
    }
    loader = std::move(stage);
    // The loader owns the stage and the stage holds this callback, so a shared pointer would tie
    // them into an ownership cycle.
    std::weak_ptr<BundleLoader> weak = weak_from_this();
    loader->AddOnCompleted(
        [weak](std::shared_ptr<Engine::BundleFile> bundle)
        {
            if (auto alive = weak.lock()) alive->OnBundleLoaded(std::move(bundle));
        });
}

// The first record wins. RegisterRecord assigns the field directly when it has to replace it.
void Manager::BundleLoader::SetBundleItem(BundlePtr record)
{
    if (!bundleItem) bundleItem = std::move(record);
}

void Manager::BundleLoader::AddDependency(const LoaderPtr& dep)
{
    if (!dep) return;
    // A repeated dependency would be counted twice in Progress and subscribed twice.
    if (std::any_of(dependencies.begin(), dependencies.end(),
                    [&](const std::weak_ptr<BundleLoader>& known) { return known.lock() == dep; }))
    {
        Log::Error(DependencyExistsError, ClassName, dep->BundleName());
        return;
    }
    if (dep->loader)
    {
        std::weak_ptr<BundleLoader> weak = weak_from_this();
        dep->loader->AddOnCompleted(
            [weak](std::shared_ptr<Engine::BundleFile> bundle)
            {
                if (auto alive = weak.lock()) alive->OnDependencyLoaded(std::move(bundle));
            });
    }
    // Held weakly, so loaders that depend on each other do not keep one another alive.
    dependencies.push_back(dep);
}

void Manager::BundleLoader::TryFinilizeOnNextUpdate()
{
    std::weak_ptr<BundleLoader> weak = weak_from_this();
    ManagerBehaviour::CallOnNextUpdate(
        [weak]
        {
            if (auto alive = weak.lock()) alive->CheckForCompleteLoad();
        });
}

void Manager::BundleLoader::OnBundleLoaded(std::shared_ptr<Engine::BundleFile> bundle)
{
    // std::move is just a cast here; the pointer is emptied inside the Bundle constructor, after
    // Name() has been called on it.
    if (bundle)
        SetBundleItem(std::make_shared<Bundle>(bundle->Name(), std::move(bundle)));
    else if (!bundleItem)
    {
        // The stage has logged why; the next request for the name tries again.
        failed = true;
        // Removing the list entry may drop the last listed holder, but the stage callback's own
        // shared pointer keeps this object alive until the call returns.
        Manager::ForgetLoader(this);
    }
    CheckForCompleteLoad();
}

// The file itself is ignored, since the dependency's own loader takes it. Its arrival is just the
// occasion to check again.
void Manager::BundleLoader::OnDependencyLoaded(std::shared_ptr<Engine::BundleFile>)
{
    CheckForCompleteLoad();
}

// Answers the callbacks once this loader and its direct dependencies have settled. It may run many
// times, from stages and scheduled checks, yet each callback is called once because the list is
// emptied first. Dependencies are asked about themselves alone, so two loaders that need each
// other can both finish.
void Manager::BundleLoader::CheckForCompleteLoad()
{
    if (!Settled()) return;
    for (const auto& weak : dependencies)
        if (auto dep = weak.lock(); dep && !dep->Settled()) return;
    completedOnce = true;
    if (OnBundleFullLoad.empty()) return;
    // Taken out before the loop so that a subscriber may add callbacks or cause another check
    // without disturbing the iteration. The clear gives the moved-from list a definite state.
    auto callbacks = std::move(OnBundleFullLoad);
    OnBundleFullLoad.clear();
    auto self = shared_from_this(); // a subscriber may drop the last other holder
    // The record is read anew for each callback, so those after RegisterRecord see a record it
    // swapped in.
    for (auto& callback : callbacks)
        callback(failed ? nullptr : bundleItem);
}

// --- requests -------------------------------------------------------------------------

float Manager::AssetAsyncRequestInternal::Progress() const
{
    float loaderProgress = bundleLoader ? bundleLoader->Progress() : 0.0f;
    float operationProgress = assetLoadOperation ? assetLoadOperation->Progress() : 0.0f;
    // Bundle and asset count for half each: a loaded bundle with the asset operation at 0.4 gives
    // 0.7.
    return (loaderProgress + operationProgress) * 0.5f;
}

bool Manager::AssetAsyncRequestInternal::IsDone() const
{
    // A loaded bundle alone is not enough: until the asset operation has been set, the request
    // stays unfinished.
    return bundleLoader && bundleLoader->IsDone() && assetLoadOperation && assetLoadOperation->IsDone();
}

void Manager::AssetAsyncRequestInternal::SetPriority(int32_t value)
{
    priority = value;
    if (assetLoadOperation) assetLoadOperation->SetPriority(value);
}

AssetObjectPtr Manager::AssetAsyncRequestInternal::Asset() const
{
    return assetLoadOperation && assetLoadOperation->IsDone() ? assetLoadOperation->Asset() : nullptr;
}

std::vector<AssetObjectPtr> Manager::AssetAsyncRequestInternal::Assets() const
{
    return assetLoadOperation && assetLoadOperation->IsDone() ? assetLoadOperation->AllAssets()
                                                              : std::vector<AssetObjectPtr>{};
}

void Manager::AssetAsyncRequestInternal::SetAssetLoadOperation(std::shared_ptr<AssetLoadOperation> operation)
{
    // Hands over a priority that was set while the bundle was still loading.
    if (operation) operation->SetPriority(Priority());
    assetLoadOperation = std::move(operation);
}

float Manager::SceneAsyncRequestInternal::Progress() const
{
    if (failed) return 1.0f;
    float loaderProgress = bundleLoader ? bundleLoader->Progress() : 0.0f;
    float operationProgress = asyncOperation ? static_cast<float>(asyncOperation->Progress()) : 0.0f;
    return (loaderProgress + operationProgress) * 0.5f;
}

bool Manager::SceneAsyncRequestInternal::IsDone() const
{
    // A failed request reports done, with full progress, so that a caller polling it stops
    // waiting.
    if (failed) return true;
    return bundleLoader && bundleLoader->IsDone() && asyncOperation && asyncOperation->IsDone();
}

bool Manager::SceneAsyncRequestInternal::Failed() const
{
    return failed || (asyncOperation && asyncOperation->Failed());
}

int32_t Manager::SceneAsyncRequestInternal::Priority() const
{
    // Until the scene operation exists the request keeps the value itself; afterwards the
    // operation is the one source, for scene activation as well.
    return asyncOperation ? asyncOperation->Priority() : _priority;
}

void Manager::SceneAsyncRequestInternal::SetPriority(int32_t value)
{
    if (asyncOperation)
        asyncOperation->SetPriority(value);
    else
        _priority = value;
}

bool Manager::SceneAsyncRequestInternal::AllowSceneActivation() const
{
    return asyncOperation ? asyncOperation->AllowSceneActivation() : _allowSceneActivation;
}

void Manager::SceneAsyncRequestInternal::SetAllowSceneActivation(bool value)
{
    if (asyncOperation)
        asyncOperation->SetAllowSceneActivation(value);
    else
        _allowSceneActivation = value;
}

// Passes on the settings collected so far. If activation was disallowed while the bundle loaded,
// the scene operation receives that before it is stored.
void Manager::SceneAsyncRequestInternal::SetSceneAsyncOperation(
    std::shared_ptr<Engine::SceneOperation> operation)
{
    if (operation)
    {
        operation->SetPriority(_priority);
        operation->SetAllowSceneActivation(_allowSceneActivation);
    }
    asyncOperation = std::move(operation);
}

} // namespace Kelvo::AssetSystem::Assets
