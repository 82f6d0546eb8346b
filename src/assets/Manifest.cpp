/*
 * Holds two bundle lists, the current and the latest, each read from the stored settings on first
 * use and then shared through one static record. SetLatest installs a new latest list and saves
 * both; BundleNeedsUpdate and ValidateBundleNameForLoading compare the two; SyncBundle brings one
 * current entry into line with the latest and clears cached versions to match. SyncBundle changes
 * the current list in memory only, so SaveCurrent must follow for the change to last. The lookups
 * at the end find a bundle or asset inside a single manifest by name, partial path or GUID.
 */
#include "assets/Manifest.h"

#include "assets/Log.h"
#include "assets/Utils.h"
#include "foundation/json/JSONException.h"
#include "foundation/json/Utils.h"
#include "platform/content/BundleCache.h"
#include "platform/storage/SettingsStore.h"

namespace Kelvo::AssetSystem
{

namespace
{

constexpr const char* NotInBothError = "Bundle[{0}] NOT found in both current/latest manifest.";
constexpr const char* NotInLatestError = "Bundle[{0}] doesn't exist in latest manifest.";
constexpr const char* ClearCachedError = "Error clearing a cached version[{0}] for bundle[{1}]";
constexpr const char* ClearAllCachedError = "Error clearing the cached versions of bundle[{0}]";
constexpr const char* NameNotFoundError = "Manifest.FindBundleByAssetName({0}) NOT found!";
constexpr const char* GuidNotFoundError = "Manifest.FindBundleByAssetGUID({0}) NOT found!";
constexpr const char* DependencyNotFoundError =
    "Manifest.IterateBundleAndDependencies({0}) dependency[{1}] NOT found!";
constexpr const char* NullLatestError = "Manifest.SetLatest(null) refused.";
constexpr const char* NotAManifestError = "Manifest[{0}] is not a manifest: {1}";
constexpr const char* StoredNotAManifestError =
    "Manifest[{0}] stored text is not a manifest; it is read as empty.";
constexpr const char* NotAnObjectText = "not a JSON object";

// Every message built on this prefix uses {0} for the bundle name and {1} for the async flag, so
// further values in the appended text start at {2}, as in OutdatedText.
constexpr const char* ValidatePrefix = "Manifest.ValidateBundleNameForLoading({0}, {1}) ";
constexpr const char* NeedsDownloadText = "bundle is unavailable for load. Needs download!";
constexpr const char* UnknownText = "bundle is unknown!";
constexpr const char* NewerExistsText = "bundle is available for load. Newer version exists!";
constexpr const char* NotInLastText = "bundle is available in current version but not in last manifest!";
constexpr const char* TotallyUnknownText = "bundle name totally unknown!";
constexpr const char* WillDownloadText = "bundle is not available for load. Will attempt a download!";
constexpr const char* OutdatedText =
    "bundle is outdated. Will attempt refresh download for version: {2} => {3}";
constexpr const char* UnknownInLatestText = "bundle name unknown in latest version!";

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

// Null means not read yet: Current and Latest fill these on demand, and resetting one makes the
// next call read the settings again.
struct Stored
{
    std::shared_ptr<Manifest> current;
    std::shared_ptr<Manifest> latest;
};

Stored& State()
{
    static Stored stored;
    return stored;
}


} // namespace

// --- Bundle ---------------------------------------------------------------------

Manifest::Bundle::Bundle(std::string name, int64_t version, std::string hash, uint32_t crc, int64_t size,
                         bool required, bool persistent, int32_t areas, std::vector<std::string> dependencies,
                         std::vector<Asset> assets)
    : name(std::move(name)), version(version), crc(crc), size(size), required(required),
      persistent(persistent), areas(areas), dependencies(std::move(dependencies)), assets(std::move(assets)),
      hash(std::move(hash))
{
}

// An empty value leaves the old hash in place. A real change must also drop the parsed form, or
// Hash128 would go on answering for the old text.
void Manifest::Bundle::SetHash(std::string_view value)
{
    if (value.empty() || value == hash) return;
    hash = std::string(value);
    hash128.reset();
}

// Parsed on first use and kept. Text that does not parse gives the default Hash128, and that
// result is kept too until SetHash changes the text.
Engine::Hash128 Manifest::Bundle::Hash128() const
{
    if (!hash128) hash128 = Engine::Hash128::Parse(hash).value_or(Engine::Hash128());
    return *hash128;
}

// The GUID alone decides success; the local id only picks the index. With localIds {10, 20}, id 20
// gives index 1, while id 30 still returns true but with index -1. The first asset with the GUID
// ends the search.
bool Manifest::Bundle::FindAssetPathByGUID(std::string_view guid, int64_t localId, std::string& assetPath,
                                           int32_t& assetIndex) const
{
    for (const auto& asset : assets)
    {
        if (asset.guid != guid) continue;
        assetPath = asset.path;
        assetIndex = -1;
        for (size_t i = 0; i < asset.localIds.size(); ++i)
            if (asset.localIds[i] == localId)
            {
                assetIndex = static_cast<int32_t>(i);
                break;
            }
        return true;
    }
    assetPath.clear();
    assetIndex = -1;
    return false;
}

std::string Manifest::Bundle::GetBundleCachePath() const
{
    // The cache names versions by the hash's lower-case text, whatever case the
    // manifest wrote it in.
    if (Engine::Hash128::IsHashText(hash)) return Utils::GetBundleCachePath(name, Hash128());
    return Utils::GetBundleCachePath(name, hash);
}

// --- the stored manifests -------------------------------------------------------

std::shared_ptr<Manifest> Manifest::FromText(std::string_view text, std::string_view origin)
{
    // Both ways of failing, a JSON error and a root that is not an object, leave their reason here
    // and share the log line and null result below.
    std::string problem;
    try
    {
        JSON::JSONNodePtr node = JSON::JSONNode::Parse(text);
        if (!node || !node->AsObject())
            problem = NotAnObjectText;
        else
        {
            auto manifest = std::make_shared<Manifest>();
            JSON::Deserializer::Read(node, *manifest);
            // A JSON null in the list names no bundle; lookups must never meet one.
            std::erase(manifest->bundles, nullptr);
            return manifest;
        }
    }
    catch (const JSON::JSONException& e)
    {
        problem = e.what();
    }
    Log::Error(NotAManifestError, origin, problem);
    return nullptr;
}

// Never returns null: text that cannot be read gives an empty manifest, which lets callers use
// Current() and Latest() without a check. The stored text itself is not changed here.
std::shared_ptr<Manifest> Manifest::Load(const char* key)
{
    std::string text = Engine::StoredSettings::GetString(key, EmptyText);
    if (!Engine::StoredSettings::HasKey(key)) text = EmptyText;
    auto manifest = FromText(text, key);
    if (manifest) return manifest;
    Log::Error(StoredNotAManifestError, key);
    return std::make_shared<Manifest>();
}

void Manifest::Store(const char* key, const Manifest& manifest)
{
    Engine::StoredSettings::SetString(key, manifest.ToString());
    Engine::StoredSettings::Flush();
}

std::shared_ptr<Manifest> Manifest::Current()
{
    auto& s = State();
    if (!s.current) s.current = Load(CurrentKey);
    return s.current;
}

std::shared_ptr<Manifest> Manifest::Latest()
{
    auto& s = State();
    if (!s.latest) s.latest = Load(LatestKey);
    return s.latest;
}

void Manifest::SaveCurrent()
{
    Store(CurrentKey, *Current());
}

// Takes shared ownership of the given manifest rather than copying it. Null is refused and leaves
// both manifests as they were.
void Manifest::SetLatest(std::shared_ptr<Manifest> latest)
{
    if (!latest)
    {
        Log::Error(NullLatestError);
        return;
    }
    State().latest = latest;
    auto current = Current();
    // Only the descriptive fields move over; version, size and hash still describe the bundle held
    // now. An entry at version 5 with a latest of 7 gets the new asset list yet stays at 5, so
    // BundleNeedsUpdate can still see the difference. Entries the latest manifest lacks are left
    // alone.
    for (const auto& bundle : current->bundles)
        if (auto fresh = latest->FindByName(bundle->name))
        {
            bundle->areas = fresh->areas;
            bundle->assets = fresh->assets;
            bundle->dependencies = fresh->dependencies;
        }
    Store(CurrentKey, *current);
    Store(LatestKey, *latest);
}

bool Manifest::BundleNeedsUpdate(std::string_view bundleName)
{
    auto current = Current();
    auto latest = Latest();
    // Equal manifest versions settle the answer for every name, so an unknown bundle is not logged
    // in that case.
    if (current->version == latest->version) return false;
    auto c = current->FindByName(bundleName);
    auto l = latest->FindByName(bundleName);
    if (!c && !l)
    {
        Log::Error(NotInBothError, bundleName);
        return false;
    }
    if (!l)
    {
        Log::Error(NotInLatestError, bundleName);
        return false;
    }
    if (!c) return true;
    // Any difference counts, not just a higher number: current 7 against latest 6 also asks for an
    // update.
    return c->version != l->version;
}

// A synchronous load needs the bundle in the current manifest, since it cannot wait for a
// download; an asynchronous one is accepted when either manifest has it. Several branches log an
// error and still return true, so the log does not tell the result.
bool Manifest::ValidateBundleNameForLoading(std::string_view bundleName, bool asyncLoad)
{
    auto c = Current()->FindByName(bundleName);
    auto l = Latest()->FindByName(bundleName);
    std::string prefix = ValidatePrefix;
    const char* flag = TrueFalse(asyncLoad);
    auto error = [&](const char* text) { Log::Error(prefix + text, bundleName, flag); };
    if (!asyncLoad)
    {
        if (!c)
        {
            error(l ? NeedsDownloadText : UnknownText);
            return false;
        }
        if (!l)
            error(NotInLastText);
        else if (c->version != l->version)
            error(NewerExistsText);
        return true;
    }
    if (!c && !l)
    {
        error(TotallyUnknownText);
        return false;
    }
    if (!c)
        Log::Message(prefix + WillDownloadText, bundleName, flag);
    else if (!l)
        error(UnknownInLatestText);
    else if (c->version != l->version)
        Log::Message(prefix + OutdatedText, bundleName, flag, c->version, l->version);
    return true;
}

void Manifest::SyncBundle(std::string_view bundleName)
{
    auto current = Current();
    auto c = current->FindByName(bundleName);
    auto l = Latest()->FindByName(bundleName);
    if (!c && !l)
    {
        Log::Error(NotInBothError, bundleName);
        return;
    }
    if (!l)
    {
        // c is a shared pointer of its own, so the entry outlives its removal from the list. The
        // entry goes before the cache is cleared, and a failed clear is logged without putting it
        // back.
        std::erase(current->bundles, c);
        if (!Engine::BundleCache::Device().ClearAllVersions(bundleName))
            Log::Error(ClearAllCachedError, bundleName);
        return;
    }
    if (!c)
    {
        // A clone, because pushing l itself would make both manifests share one record, and later
        // changes to the current entry would alter the latest one.
        current->bundles.push_back(JSON::Utils::Clone(l));
        return;
    }
    // Areas, assets and dependencies are not copied here; SetLatest does that for entries already
    // in the current manifest.
    c->version = l->version;
    c->size = l->size;
    c->required = l->required;
    c->persistent = l->persistent;
    c->SetHash(l->Hash());
    c->sha256 = l->sha256;
    // Must come after SetHash: the hash passed here names the one version to keep, and the old
    // hash would keep the old files and clear the new.
    if (!Engine::BundleCache::Device().ClearOtherVersions(bundleName, c->Hash128()))
        Log::Error(ClearCachedError, c->Hash(), bundleName);
}

// Drops only the copies in memory. Changes to the current manifest that were not saved are lost,
// though anyone still holding the old pointer keeps the old object.
void Manifest::ForgetLoaded()
{
    State().current.reset();
    State().latest.reset();
}

// Unlike ForgetLoaded, this deletes the stored texts as well, so the next access has nothing
// earlier to read back.
void Manifest::ClearRuntime()
{
    auto& s = State();
    s.current.reset();
    s.latest.reset();
    Engine::StoredSettings::DeleteKey(CurrentKey);
    Engine::StoredSettings::DeleteKey(LatestKey);
    Engine::StoredSettings::Flush();
}

// Goes one level deep: the bundle first, then its direct dependencies in listed order. Nothing is
// filtered, so a name listed twice is passed twice. A missing dependency is logged and the rest
// still follow.
void Manifest::IterateBundleAndDependencies(const Manifest& manifest, const BundlePtr& bundle,
                                            const std::function<void(const BundlePtr&)>& callback)
{
    if (!bundle || !callback) return;
    callback(bundle);
    for (const auto& name : bundle->dependencies)
    {
        if (auto dependency = manifest.FindByName(name))
            callback(dependency);
        else
            Log::Error(DependencyNotFoundError, bundle->name, name);
    }
}

// --- lookups --------------------------------------------------------------------

Manifest::BundlePtr Manifest::FindByName(std::string_view bundleName) const
{
    // The first entry with the name wins. Entries are used without a null check, which relies on
    // FromText having removed null ones.
    for (const auto& bundle : bundles)
        if (bundle->name == bundleName) return bundle;
    return nullptr;
}

// Gives the position of the last dot, unless a later slash shows that it belongs to a folder: in
// "a.b/c" the dot at 1 precedes the slash at 3, so there is no extension.
size_t Manifest::ExtensionStart(std::string_view path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::string_view::npos;
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot) return std::string_view::npos;
    return dot;
}

// Matches a path by its ending. "UI/Menu" finds "Assets/UI/Menu.prefab": the extension is cut,
// leaving 14 characters, the match starts at 7 and the character before it is '/'. "enu" fails
// because 'M' precedes it. partialPath must not be empty, as its first character may be read;
// FindBundleByAssetName screens that out.
bool Manifest::CheckAssetPath(std::string_view fullPath, std::string_view partialPath)
{
    size_t fullExtension = ExtensionStart(fullPath);
    bool fullHas = fullExtension != std::string_view::npos;
    bool partialHas = ExtensionStart(partialPath) != std::string_view::npos;
    if (partialHas && !fullHas) return false;
    std::string_view target = fullHas && !partialHas ? fullPath.substr(0, fullExtension) : fullPath;
    if (!target.ends_with(partialPath)) return false;
    // Only whole segments: the match starts the path, follows a '/', or
    // starts with one itself.
    size_t start = target.size() - partialPath.size();
    return start == 0 || target[start - 1] == '/' || partialPath.front() == '/';
}

// Bundles and their assets are tried in list order, so a short name that fits several assets gives
// the first. An empty name skips the search and is reported as not found.
std::string Manifest::FindBundleByAssetName(std::string_view searchAssetName,
                                            std::string& foundAssetPath) const
{
    foundAssetPath.clear();
    if (!searchAssetName.empty())
        for (const auto& bundle : bundles)
            for (const auto& asset : bundle->assets)
                if (CheckAssetPath(asset.path, searchAssetName))
                {
                    foundAssetPath = asset.path;
                    return bundle->name;
                }
    Log::Error(NameNotFoundError, searchAssetName);
    return {};
}

// The index maps a GUID to a position in bundles and is checked on use rather than kept up to date
// by those who change the list. Though const, this may rebuild it. The result points into bundles,
// so it lasts only until that list changes.
const Manifest::BundlePtr* Manifest::IndexedBundle(std::string_view guid) const
{
    auto lookup = [&]() -> const BundlePtr*
    {
        auto at = guidIndex.find(std::string(guid));
        if (at == guidIndex.end()) return nullptr;
        if (at->second >= bundles.size()) return nullptr;
        return &bundles[at->second];
    };
    // Confirms that the bundle still lists the GUID, because SetLatest can replace an entry's
    // assets without changing the number of bundles.
    auto holds = [&](const BundlePtr* bundle)
    {
        if (!bundle) return false;
        for (const auto& asset : (*bundle)->assets)
            if (asset.guid == guid) return true;
        return false;
    };
    // A miss here falls through to a rebuild even when the count agrees, so a GUID that arrived
    // with replaced assets is still found.
    if (guidIndexBuilt && guidIndexCount == bundles.size())
    {
        const BundlePtr* found = lookup();
        if (holds(found)) return found;
    }
    // First use, or the bundle list changed under the index: build it afresh.
    guidIndex.clear();
    // emplace keeps the first position stored, so a GUID listed in two bundles resolves to the
    // earlier one.
    for (size_t i = 0; i < bundles.size(); ++i)
        for (const auto& asset : bundles[i]->assets)
            guidIndex.emplace(asset.guid, i);
    guidIndexBuilt = true;
    guidIndexCount = bundles.size();
    const BundlePtr* found = lookup();
    return holds(found) ? found : nullptr;
}

bool Manifest::FindBundleByAssetGUID(std::string_view assetGUID, int64_t localId, std::string& bundleName,
                                     std::string& assetPath, int32_t& assetIndex) const
{
    if (const BundlePtr* bundle = IndexedBundle(assetGUID))
        if ((*bundle)->FindAssetPathByGUID(assetGUID, localId, assetPath, assetIndex))
        {
            bundleName = (*bundle)->name;
            return true;
        }
    Log::Error(GuidNotFoundError, assetGUID);
    bundleName.clear();
    assetPath.clear();
    assetIndex = -1;
    return false;
}

// Scans every bundle without the index and logs nothing on a miss, unlike FindBundleByAssetGUID.
bool Manifest::FindAssetPathByGUID(std::string_view guid, int64_t localId, std::string& assetPath,
                                   int32_t& assetIndex) const
{
    for (const auto& bundle : bundles)
        if (bundle->FindAssetPathByGUID(guid, localId, assetPath, assetIndex)) return true;
    assetPath.clear();
    assetIndex = -1;
    return false;
}

// Store writes this text and Load hands it back to FromText, so the two must agree on the format.
std::string Manifest::ToString() const
{
    return JSON::Serializer::Serialize(*this)->ToString();
}

} // namespace Kelvo::AssetSystem
