/*
 * Builds the content folder into versioned bundle files, a manifest that describes them and a
 * small file that names the latest version. Builder::Run first validates its options, the bundle
 * layout, the settings, the assets and the records, and collects problems in one result. It then
 * packs the bundles in memory and picks versions by comparing with the previous build and the
 * files already on disk. Files are written only after those steps gave no error: bundles first,
 * then resources, the manifest and last the latest-version file. The scan must come before the
 * checks, which look assets up by guid, and the root settings check before the reachability check,
 * which starts from its result.
 */
#include "ContentBuild.h"

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <functional>
#include <typeindex>
#include <map>
#include <set>
#include <system_error>

#include "AttackChecks.h"
#include "BundleLayout.h"
#include "ContentVersion.h"
#include "RecordChecks.h"
#include "TemplateChecks.h"
#include "CurseChecks.h"
#include "MovementChecks.h"
#include "NumberChecks.h"
#include "SummonChecks.h"
#include "PassiveChecks.h"
#include "TowerShotChecks.h"
#include "AuraChecks.h"
#include "ZoneSpellChecks.h"
#include "battle/abilities/towers/TowerShotNames.h"
#include "config/DropEntity.h"
#include "config/EquipmentHelpers.h"
#include "config/enums/EnumText.h"
#include "foundation/json/JSON.h"
#include "platform/FileBytes.h"
#include "platform/Guid.h"
#include "platform/content/BundleWriter.h"
#include "platform/content/ContentPath.h"
#include "platform/content/ContentSource.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace fs = std::filesystem;

namespace
{

constexpr int DefaultAreaCount = 32;
constexpr const char* SubFolderSuffix = ".sub";

// Nothing is returned for a file that cannot be read, while an empty file gives an empty text.
// Callers use the difference to tell "absent" from "broken".
std::optional<std::string> ReadText(const fs::path& file)
{
    auto b = Engine::ReadFileBytes(file);
    if (!b)
        return std::nullopt;
    return std::string(b->begin(), b->end());
}

std::vector<uint8_t> ToBytes(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Writes whole or not at all; leaves an equal file untouched.
bool WriteIfChanged(const fs::path& file, const std::vector<uint8_t>& bytes, std::string& error)
{
    // Skipping equal content keeps the modification time of the output, so a rebuild without
    // changes leaves the output folder as it was.
    if (auto existing = Engine::ReadFileBytes(file); existing && *existing == bytes)
        return true;
    // The result of creating the folders is not looked at here; if it failed, opening the
    // temporary file below fails and is reported.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The temporary file stands beside its target, so the rename stays within one folder and does
    // not have to copy between drives.
    fs::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename, which Windows can refuse for a file
        // that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail only when they reach the disk. Flushing first makes such a
        // failure visible in the stream's state that is tested next.
        out.flush();
        if (!out)
        {
            out.close();
            fs::remove(temp, ec);
            error = file.string() + ": cannot write";
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec)
    {
        fs::remove(temp, ec);
        error = file.string() + ": cannot write: " + ec.message();
        return false;
    }
    return true;
}

// Tells whether a versioned path can take these bytes without changing something already
// published. A path that yields no bytes counts as free.
bool SameBytesOrAbsent(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    auto existing = Engine::ReadFileBytes(file);
    return !existing || *existing == bytes;
}

// Gives the newest modification time as a version number. Files whose time cannot be read are
// skipped, and with none left the result is 0, so callers test it with IsValid before using it.
int64_t NewestTime(const std::vector<fs::path>& files)
{
    int64_t newest = 0;
    std::error_code ec;
    for (const auto& f : files)
    {
        auto t = fs::last_write_time(f, ec);
        if (!ec)
            newest = std::max(newest, ContentVersion::FromFileTime(t));
    }
    return newest;
}

// A stable id for an asset without a meta file: from its path, so it survives
// rebuilds (moving the file changes it; a meta file keeps it).
std::string DerivedGuid(std::string_view assetPath)
{
    auto h = Engine::Hash128::Of(ToBytes(std::string("ravik-content:") + std::string(assetPath)));
    Engine::Guid::Bytes b{};
    std::copy(h.Bytes().begin(), h.Bytes().end(), b.begin());
    // Sets the version digit of the GUID to 5 and keeps the low four bits: 0xAB becomes 0x5B.
    b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x50); // name-based
    // Sets the top two bits to the standard variant 10 and keeps the other six: 0xFF becomes 0xBF.
    b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
    return Engine::Guid::ToText(b);
}

// Touches ASCII letters only, so the result does not depend on the locale. GUID texts are compared
// exactly, so both sides need one spelling.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// One file of the content with everything the build needs about it. Values are filled once by
// ScanAssets and only read afterwards.
struct Asset
{
    // Relative to the content folder with forward slashes on each platform; the layout, the
    // bundles and the manifest all use this form.
    std::string path;
    // Taken from the meta file in lower case, or derived from the path when there is no meta file.
    std::string guid;
    fs::path file;
    // Local id and file of each sub-asset. A reference may name one of these ids or the main one.
    std::vector<std::pair<int64_t, fs::path>> subFiles;
    // The asset file, its meta file if there is one, and its sub-asset files. Their newest time
    // dates a changed bundle.
    std::vector<fs::path> inputs; // every file that makes it up
};

// The part of the asset system settings that the build uses. The position of a name in areas is
// its bit in a bundle's mask, so reordering the list changes the masks.
struct Settings
{
    Engine::BundleCompression compression = Engine::BundleCompression::Store;
    std::vector<std::string> areas;
};

struct PreviousBundle
{
    int64_t version = 0;
    std::string hash;
};

// What the last published manifest says. It serves only to keep versions stable, so a build works
// without it.
struct Previous
{
    int64_t version = 0;
    std::string bundlesText; // the compact text of the "bundles" array
    std::map<std::string, PreviousBundle> bundles;
};

// Holds the state of a single build. The result, settings and assets grow while Run works and are
// never reset, so each build needs a new Builder.
class Builder
{
public:
    explicit Builder(const BuildOptions& options) : options(options) {}

    BuildResult Run();

private:
    // Records a problem without stopping, so one run can show many. The steps tell success from
    // failure by their return value or by the length of this list.
    void Fail(std::string text) { result.errors.push_back(std::move(text)); }
    bool ReadSettings();
    bool ScanAssets();
    bool CheckRecords();
    void CheckReferences(const Asset& asset, const JSONNodePtr& node, const std::string& where);
    void CheckReferenceType(const Asset& asset, const std::string& where, const JSONNodePtr& ref,
                            std::type_index declared);
    void CheckTextKeys();
    void CheckDroppableItems();
    void CheckTowerPacks();
    void CheckRewardTrackItems();
    void CheckMonsterSets();
    // Every JSON asset's tree by its content path.
    std::map<std::string, JSONNodePtr> PathTrees() const;
    void CheckRootSettings();
    void CheckReachable();
    bool CheckBundleNames();
    const Asset* FindByGuid(const std::string& guid) const;
    std::optional<std::string> MetaGuid(const fs::path& metaFile);
    std::optional<int32_t> AreasMask(const BundleEntry& bundle, size_t index);
    std::optional<Previous> ReadPrevious();
    fs::path PlatformRoot() const { return options.outDir / ContentBuild::BundlesFolder / options.platform; }
    // Each version has a folder of its own, so a new build adds files beside the published ones
    // instead of replacing them.
    fs::path BundleFile(int64_t version, const std::string& name) const
    {
        return PlatformRoot() / ContentBuild::BundlesFolder / std::to_string(version) / name;
    }
    fs::path ManifestPath(int64_t version) const
    {
        return PlatformRoot() / ContentBuild::ManifestsFolder / std::to_string(version) / ContentBuild::ManifestFile;
    }
    bool CopyResources();

    // Held by reference, so the options must outlive the Builder.
    const BuildOptions& options;
    BuildResult result;
    Settings settings;
    BundleLayout layout;
    fs::path layoutFile;
    // Checks and bundle building keep pointers to these elements. Adding or removing one after
    // ScanAssets could leave those pointers dangling.
    std::vector<Asset> assets; // sorted by path
    // Has no entry for an asset that is not JSON or did not parse. Indexing with an unknown guid
    // would insert a null tree, so users test with count or find first.
    std::map<std::string, JSONNodePtr> trees; // JSON assets by guid
    // Stays empty when the root settings are unusable, which switches the reachability check off.
    std::string rootGuid;                      // the configuration RootSettings names
};

constexpr const char* LocalizationSettingsFile = "/LocalizationSettings.json";
constexpr const char* ConfigurationsFolder = "Maelon/Data/Configurations/";
constexpr const char* ItemsFolder = "Maelon/Data/Items/";
constexpr const char* LevelsFolder = "Maelon/Data/Levels/";
constexpr const char* RootSettingsFile = "RootSettings.json";

bool Builder::ReadSettings()
{
    // Defaults "Area 1" to "Area 32", one for each bit of the mask, in place before the file is
    // looked for.
    for (int i = 1; i <= DefaultAreaCount; ++i)
        settings.areas.push_back("Area " + std::to_string(i));
    const fs::path file = options.contentDir / ContentBuild::ResourcesFolder / ContentBuild::SettingsResource;
    auto text = ReadText(file);
    if (!text)
        return true; // the defaults of the settings record
    try
    {
        JSONNodePtr root = JSONNode::Parse(*text);
        if (!root || root->Type() != NodeType::Object)
        {
            Fail(file.string() + ": text: expected an object");
            return false;
        }
        if (JSONNodePtr c = root["bundlesCompressionMethod"])
        {
            // Uncompressed 0 stores entries; the two compressing methods deflate.
            int method = c->AsInt();
            // An unknown number ends the build instead of quietly choosing a compression.
            if (method < 0 || method > 2)
            {
                Fail(file.string() + ": bundlesCompressionMethod: unknown method " + std::to_string(method));
                return false;
            }
            settings.compression = method == 0 ? Engine::BundleCompression::Store : Engine::BundleCompression::Deflate;
        }
        if (JSONNodePtr a = root["areas"])
        {
            if (a->Type() != NodeType::Array)
            {
                Fail(file.string() + ": areas: expected an array of texts");
                return false;
            }
            // The file's list replaces the defaults as a whole. With two names in the file, "Area
            // 3" is no longer an area unless it is one of them.
            settings.areas.clear();
            for (int i = 0; i < a->Count(); ++i)
                settings.areas.push_back(a[i]->AsString());
        }
    }
    catch (const JSONException& e)
    {
        Fail(file.string() + ": " + e.what());
        return false;
    }
    return true;
}

// Accepts only a well-formed GUID text and returns it in lower case. A meta file with a bad guid
// is an error and does not fall back to the derived guid, since references would then silently
// point elsewhere.
std::optional<std::string> Builder::MetaGuid(const fs::path& metaFile)
{
    auto text = ReadText(metaFile);
    if (!text)
        return std::nullopt;
    try
    {
        JSONNodePtr root = JSONNode::Parse(*text);
        JSONNodePtr guid = root ? root["guid"] : JSONNodePtr();
        if (!guid || guid->Type() != NodeType::String || !Engine::Guid::IsGuidText(guid->AsString()))
        {
            Fail(metaFile.string() + ": guid: expected a GUID text");
            return std::nullopt;
        }
        return Lower(guid->AsString());
    }
    catch (const JSONException& e)
    {
        Fail(metaFile.string() + ": " + e.what());
        return std::nullopt;
    }
}

// Every JSON asset must read, an id-named record must carry its file name as
// its id and map as its folder's record type, and every asset reference
// ({"guid","localId","isMainAsset"}) must name an asset of the content and one
// of its local ids, of the type its field declares. All problems of all files
// are reported in one pass.
bool Builder::CheckRecords()
{
    // Compared with the count at the end, so the result tells whether this pass added errors.
    const size_t before = result.errors.size();
    for (const auto& a : assets)
    {
        const std::string_view ext = Engine::ContentPath::Extension(a.path);
        // Other kinds of files are not opened here, yet they remain valid targets for references
        // because the scan has listed them.
        if (ext != ".json" && ext != ".scene")
            continue;
        auto text = ReadText(a.file);
        JSONNodePtr root;
        try
        {
            // A file that could not be read gives a null root and ends in the same report as a
            // text without an object or array.
            root = text ? JSONNode::Parse(*text) : JSONNodePtr();
        }
        catch (const JSONException& e)
        {
            Fail(a.path + ": not readable JSON: " + e.what());
            continue;
        }
        if (!root)
        {
            Fail(a.path + ": not readable JSON: no object or array");
            continue;
        }
        // No clash is possible here, as ScanAssets drops an asset whose guid is already taken.
        trees.emplace(a.guid, root);
        if (const RecordFolder* folder = RecordChecks::FolderOfPath(a.path))
        {
            const std::string stem = fs::path(a.path).stem().string();
            // The root may be an array, which has no members to ask; it is then reported as a
            // missing id.
            JSONNodePtr id = root->Type() == NodeType::Object ? root->AsObject()->GetIfPresent("id") : JSONNodePtr();
            if (!id)
                Fail(a.path + ": id: missing; a record's id is its file name [" + stem + "]");
            else if (id->Type() != NodeType::String || id->AsString() != stem)
                Fail(a.path + ": id: [" + (id->Type() == NodeType::String ? id->AsString() : id->ToString()) +
                     "] differs from the file name [" + stem + "]");
            // The first callback receives problems of the record itself, the second each reference
            // together with the type its field declares. Both put the asset's path in front.
            RecordChecks::Check(
                *folder, root, [&](const std::string& where, const std::string& what)
                { Fail(a.path + ": " + where + ": " + what); },
                [&](const std::string& where, const JSONNodePtr& ref, std::type_index declared)
                { CheckReferenceType(a, where, ref, declared); });
        }
        // Runs for scenes and other JSON outside the record folders as well. It tests that the
        // target exists, while the declared type is known only for records.
        CheckReferences(a, root, "");
    }
    // From here on the checks look across files, so they need the trees of the whole loop above.
    // Assets that failed to parse are left out and were reported there.
    std::vector<ContentTree> named;
    for (const auto& a : assets)
        if (auto it = trees.find(a.guid); it != trees.end()) named.push_back({a.path, it->second});
    TemplateChecks::Check(named, [&](std::string text) { Fail(std::move(text)); });
    CheckTextKeys();
    CheckDroppableItems();
    CheckTowerPacks();
    CheckRewardTrackItems();
    CheckMonsterSets();
    // The ability checks read every JSON asset by its content path.
    const std::map<std::string, JSONNodePtr> byPath = PathTrees();
    const auto failAt = [&](const std::string& where, const std::string& what) { Fail(where + ": " + what); };
    CheckTowerShots(byPath, failAt);
    CheckMovementAbilities(byPath, failAt);
    CheckMonsterAttacks(byPath, failAt);
    CheckAuras(byPath, failAt);
    CheckCurses(byPath, failAt);
    CheckSummons(byPath, failAt);
    CheckPassives(byPath, failAt);
    CheckZoneSpells(byPath, failAt);
    CheckNumbers(byPath, failAt);
    // Must run before CheckReachable, because it sets the guid the walk starts from.
    CheckRootSettings();
    CheckReachable();
    return result.errors.size() == before;
}

// Re-keys the trees from guid to content path for the checks that find records by folder and name.
// Assets without a tree are left out.
std::map<std::string, JSONNodePtr> Builder::PathTrees() const
{
    std::map<std::string, JSONNodePtr> byPath;
    for (const auto& a : assets)
        if (auto tree = trees.find(a.guid); tree != trees.end()) byPath.emplace(a.path, tree->second);
    return byPath;
}

// Compares the text exactly, so a guid from a file must have the spelling stored in the asset. The
// pointer is valid as long as the asset list does not change.
const Asset* Builder::FindByGuid(const std::string& guid) const
{
    auto found = std::find_if(assets.begin(), assets.end(), [&](const Asset& x) { return x.guid == guid; });
    return found == assets.end() ? nullptr : &*found;
}

void Builder::CheckReferenceType(const Asset& asset, const std::string& where, const JSONNodePtr& ref,
                                 std::type_index declared)
{
    const std::string guid = RecordChecks::Guid(ref);
    // Types without a record folder of their own cannot be told by path, so references to them are
    // left unchecked here.
    const RecordFolder* wanted = RecordChecks::FolderOfType(declared);
    const Asset* target = guid.empty() ? nullptr : FindByGuid(guid);
    if (!wanted || !target)
        return; // an unknown guid is reported with the other references
    const RecordFolder* actual = RecordChecks::FolderOfPath(target->path);
    // The types must be the same; a record of another type fails even if the two are related by
    // inheritance.
    if (!actual || actual->type != declared)
        Fail(asset.path + ": " + where + ": reference to " + target->path + " is not a " + wanted->typeName);
}

// Every text key a record uses has its text in the default language's table.
void Builder::CheckTextKeys()
{
    const Asset* settingsAsset = nullptr;
    for (const auto& a : assets)
        if (a.path.ends_with(LocalizationSettingsFile)) settingsAsset = &a;
    // Without localization settings there is no default language to check against, so the check is
    // skipped, as it is below for settings without a language or sources.
    if (!settingsAsset || !trees.count(settingsAsset->guid)) return;
    const JSONNodePtr settings = trees[settingsAsset->guid];
    const JSONNodePtr language = settings["defaultOption"];
    const JSONNodePtr sources = settings["sources"];
    if (!language || language->Type() != NodeType::String || !sources || sources->Type() != NodeType::Array ||
        sources->Count() == 0)
        return;
    // Keys of the default language from all its sources together; a key needs to be in just one of
    // them.
    std::set<std::string> texts;
    bool found = false;
    for (int i = 0; i < sources->Count(); ++i)
    {
        const JSONNodePtr folder = sources[i] ? sources[i]["projectPath"] : JSONNodePtr();
        if (!folder || folder->Type() != NodeType::String) continue;
        // A source folder "Maelon/Data/Language" and the language "English" give
        // "Maelon/Data/Language/English.json".
        const std::string path = folder->AsString() + "/" + language->AsString() + ".json";
        for (const auto& a : assets)
            if (a.path == path && trees.count(a.guid) && trees[a.guid]->Type() == NodeType::Object)
            {
                found = true;
                for (const auto& [key, value] : *trees[a.guid]->AsObject())
                    texts.insert(key);
            }
    }
    // With no table at all, each key in the content would be reported as missing. One failure that
    // names the cause replaces them.
    if (!found)
    {
        Fail(settingsAsset->path + ": defaultOption: no language table of [" + language->AsString() + "]");
        return;
    }
    for (const auto& a : assets)
        if (const RecordFolder* folder = RecordChecks::FolderOfPath(a.path); folder && trees.count(a.guid))
            for (const auto& [where, key] : RecordChecks::TextKeys(*folder, trees[a.guid]))
                if (!texts.count(key))
                    Fail(a.path + ": " + where + ": text key [" + key + "] has no text in the default language [" +
                         language->AsString() + "]");
}

// A droppable catalogue item must hold what the wild-card drop needs to give
// it (Data::DropEntity::WildCardNeedOf); otherwise it never drops, or every
// roll of its kind logs an error.
void Builder::CheckDroppableItems()
{
    using Need = Data::DropEntity::WildCardNeed;
    for (const auto& a : assets)
    {
        if (!a.path.starts_with(ConfigurationsFolder) || !trees.count(a.guid)) continue;
        const JSONNodePtr configuration = trees[a.guid];
        // Collected anew for each configuration, so an item is judged by the skills of the
        // configuration that lists it.
        std::set<std::string> catalogueSkills;
        const JSONNodePtr skills = configuration["skills"] ? configuration["skills"]["skills"] : JSONNodePtr();
        for (int i = 0; skills && skills->Type() == NodeType::Array && i < skills->Count(); ++i)
            if (skills[i]) catalogueSkills.insert(RecordChecks::Guid(skills[i]["skill"]));
        const JSONNodePtr items = configuration["items"];
        const JSONNodePtr refs = items ? items["usedItemRefs"] : JSONNodePtr();
        for (int i = 0; refs && refs->Type() == NodeType::Array && i < refs->Count(); ++i)
        {
            const JSONNodePtr entry = refs[i];
            const JSONNodePtr droppable = entry ? entry["droppable"] : JSONNodePtr();
            // Only an explicit true counts. An absent flag or one of another type makes the entry
            // not droppable.
            if (!droppable || droppable->Type() != NodeType::Bool || !droppable->AsBool()) continue;
            const Asset* item = FindByGuid(RecordChecks::Guid(entry["item"]));
            // A reference to an item that does not exist is reported by CheckReferences, so it is
            // passed over here.
            if (!item || !trees.count(item->guid)) continue;
            const JSONNodePtr tree = trees[item->guid];
            // A missing or non-numeric member reads as 0, so it is judged as the enum value with
            // that number.
            auto number = [&](const char* key) {
                const JSONNodePtr n = tree[key];
                return n && n->Type() == NodeType::Number ? n->AsInt() : 0;
            };
            const auto itemType = static_cast<Data::ItemType>(number("type"));
            const std::string kind = Ravik::EnumText(itemType);
            const std::string where = a.path + ": items.usedItemRefs[" + std::to_string(i) + "]: droppable item " +
                                      item->path + ": ";
            // The need comes from the same function the wild-card drop uses, so check and game
            // follow one rule.
            switch (Data::DropEntity::WildCardNeedOf(itemType))
            {
            case Need::Nothing: break;
            case Need::NotGiven: Fail(where + "type: wild cards never give a " + kind + "; it cannot be droppable"); break;
            case Need::EquipmentType:
            {
                const auto& types = Data::EquipmentTypeHelper::Values();
                const auto type = static_cast<Data::EquipmentType>(number("equipmentType"));
                // Any is refused by name, apart from the list of real types. The search also
                // refuses numbers that are no listed type.
                if (type == Data::EquipmentType::Any || std::find(types.begin(), types.end(), type) == types.end())
                    Fail(where + "equipmentType: a droppable " + kind + " needs an equipment type (Any never drops)");
                break;
            }
            case Need::CatalogueSkill:
            {
                const std::string skill = RecordChecks::Guid(tree["skill"]);
                // An empty reference gets its own message, so it is not reported as a skill absent
                // from the catalogue.
                if (skill.empty())
                    Fail(where + "skill: a droppable " + kind + " needs a skill");
                else if (!catalogueSkills.count(skill))
                    Fail(where + "skill: [" + skill + "] is not in the configuration's skills.skills, so it never drops");
                break;
            }
            }
        }
    }
}

// A tower pack sells the tower whose token it grants: the first tower entry
// with that token must be Purchaseable (an Available one is owned anyway, so
// the pack would never be offered), the price above 0 and some reward table
// set (a pack without rewards cannot be bought); product ids are unique.
void Builder::CheckTowerPacks()
{
    for (const auto& a : assets)
    {
        if (!a.path.starts_with(ConfigurationsFolder) || !trees.count(a.guid)) continue;
        const JSONNodePtr configuration = trees[a.guid];
        const JSONNodePtr general = configuration["general"];
        const JSONNodePtr settings = general ? general["staticConfiguration"] : JSONNodePtr();
        const JSONNodePtr towerPacks = settings ? settings["towerPacks"] : JSONNodePtr();
        const JSONNodePtr packs = towerPacks ? towerPacks["packs"] : JSONNodePtr();
        const JSONNodePtr towers = configuration["towers"] ? configuration["towers"]["towers"] : JSONNodePtr();
        auto number = [](const JSONNodePtr& node, const char* key, int fallback) {
            const JSONNodePtr n = node ? node[key] : JSONNodePtr();
            return n && n->Type() == NodeType::Number ? n->AsInt() : fallback;
        };
        // Product ids need to be unique within one configuration. Packs without an iid read as 0,
        // so two of them clash.
        std::set<int> productIds;
        for (int i = 0; packs && packs->Type() == NodeType::Array && i < packs->Count(); ++i)
        {
            const JSONNodePtr pack = packs[i];
            const std::string where =
                a.path + ": general.staticConfiguration.towerPacks.packs[" + std::to_string(i) + "].";
            const int token = number(pack, "itemToken", 0);
            // -1 means that no tower entry has the token. An entry that has no availability reads
            // as 0 and is reported as not Purchaseable.
            int availability = -1;
            // Stops at the first match: if the first tower with the token is not Purchaseable and
            // a later one is, the pack still fails.
            for (int t = 0; towers && towers->Type() == NodeType::Array && t < towers->Count(); ++t)
                if (number(towers[t], "token", 0) == token)
                {
                    availability = number(towers[t], "availability", 0);
                    break;
                }
            const std::string kind = Ravik::EnumText(static_cast<Data::ItemType>(token));
            if (availability < 0)
                Fail(where + "itemToken: no tower entry has the token " + kind);
            else if (availability != 1)
                Fail(where + "itemToken: the first tower entry with the token " + kind + " is not Purchaseable");
            // An absent price reads as 2000 and passes; a written 0 or a negative price fails.
            if (number(pack, "costGems", 2000) <= 0) Fail(where + "costGems: a tower pack needs a price above 0");
            bool anyReward = false;
            const JSONNodePtr rewards = pack ? pack["rewards"] : JSONNodePtr();
            // One filled reference among the reward tables is enough; empty ones beside it are
            // allowed.
            for (int r = 0; rewards && rewards->Type() == NodeType::Array && r < rewards->Count(); ++r)
                anyReward |= !RecordChecks::Guid(rewards[r]).empty();
            if (!anyReward) Fail(where + "rewards: a tower pack needs a reward table");
            if (!productIds.insert(number(pack, "iid", 0)).second)
                Fail(where + "iid: another tower pack has the same product id");
        }
    }
}

// A used monster set of a level's wave template must be playable: a count
// range that runs forward, and a lane ring (`sequenceLimiter`) that leaves a
// lane of its selection after every pick (below the number of its lanes).
void Builder::CheckMonsterSets()
{
    // Repeats the rule of the other checks: a missing node, a missing member or a member that is
    // no number gives the fallback.
    auto number = [](const JSONNodePtr& node, const char* key, int fallback) {
        const JSONNodePtr n = node ? node[key] : JSONNodePtr();
        return n && n->Type() == NodeType::Number ? n->AsInt() : fallback;
    };
    for (const auto& a : assets)
    {
        if (!a.path.starts_with(LevelsFolder) || !trees.count(a.guid)) continue;
        const JSONNodePtr templates = trees[a.guid]["waveTemplates"];
        for (int t = 0; templates && templates->Type() == NodeType::Array && t < templates->Count(); ++t)
        {
            const JSONNodePtr sets = templates[t]["monsters"];
            for (int m = 0; sets && sets->Type() == NodeType::Array && m < sets->Count(); ++m)
            {
                const JSONNodePtr set = sets[m];
                const JSONNodePtr used = set ? set["used"] : JSONNodePtr();
                // A set is skipped only when the flag is an explicit false; a set without the flag
                // counts as used.
                if (used && used->Type() == NodeType::Bool && !used->AsBool()) continue;
                const std::string where =
                    a.path + ": waveTemplates[" + std::to_string(t) + "].monsters[" + std::to_string(m) + "].";
                const int rangeMin = number(set, "rangeMin", 0), rangeMax = number(set, "rangeMax", 0);
                // Equal ends are allowed and give a fixed count. Absent ends read as 0, so a set
                // with a rangeMin of 2 and no rangeMax fails.
                if (rangeMin > rangeMax)
                    Fail(where + "rangeMin: " + std::to_string(rangeMin) + " is above rangeMax " +
                         std::to_string(rangeMax));
                // Counts the selected lanes among the four lowest bits. A value of 11 is binary
                // 1011 and gives 3 lanes; higher bits are ignored.
                const int lanes = std::popcount(static_cast<unsigned>(number(set, "lanes", 0)) & 15u);
                const int limiter = number(set, "sequenceLimiter", 0);
                // With 3 lanes a limiter of 2 leaves one lane to pick from, while 3 leaves none
                // and fails. A set that selects no lane is not judged here.
                if (lanes > 0 && limiter >= lanes)
                    Fail(where + "sequenceLimiter: " + std::to_string(limiter) + " leaves none of its " +
                         std::to_string(lanes) + " lanes after a pick; keep it below the lane count");
            }
        }
    }
}

// The battle pass and the progress-reward tracks give their items by
// `itemID`: each must name an item record, or its claim is refused.
void Builder::CheckRewardTrackItems()
{
    // File names stand for item ids, which holds because CheckRecords demands that a record's id
    // equals its file name.
    std::set<std::string> itemIds;
    for (const auto& a : assets)
        if (a.path.starts_with(ItemsFolder)) itemIds.insert(fs::path(a.path).stem().string());
    for (const auto& a : assets)
    {
        if (!a.path.starts_with(ConfigurationsFolder) || !trees.count(a.guid)) continue;
        const JSONNodePtr configuration = trees[a.guid];
        // Gives null for anything but an array, so the loops below need one test to pass over
        // missing or misshapen parts.
        auto array = [](const JSONNodePtr& node, const char* key) {
            const JSONNodePtr member = node && node->Type() == NodeType::Object ? node[key] : JSONNodePtr();
            return member && member->Type() == NodeType::Array ? member : JSONNodePtr();
        };
        // Each entry needs both a free and a paid item. A missing item or itemID becomes an empty
        // text, which is no known id, so it fails with "[]" in the message.
        auto check = [&](const JSONNodePtr& entry, const std::string& where) {
            for (const char* field : {"itemFree", "itemPaid"})
            {
                const JSONNodePtr item = entry && entry->Type() == NodeType::Object ? entry[field] : JSONNodePtr();
                const JSONNodePtr id = item && item->Type() == NodeType::Object ? item["itemID"] : JSONNodePtr();
                const std::string text = id && id->Type() == NodeType::String ? id->AsString() : std::string();
                if (!itemIds.count(text))
                    Fail(a.path + ": " + where + "." + field + ".itemID: [" + text +
                         "] names no item record, so its claim is refused");
            }
        };
        const JSONNodePtr general = configuration["general"];
        const JSONNodePtr seasons = array(general ? general["battlePassMaster"] : JSONNodePtr(), "battlePasses");
        for (int s = 0; seasons && s < seasons->Count(); ++s)
        {
            const JSONNodePtr steps = array(seasons[s], "rewards");
            for (int k = 0; steps && k < steps->Count(); ++k)
                check(steps[k], "general.battlePassMaster.battlePasses[" + std::to_string(s) + "].rewards[" +
                                    std::to_string(k) + "]");
        }
        const JSONNodePtr statics = general ? general["staticConfiguration"] : JSONNodePtr();
        const JSONNodePtr lists = array(statics ? statics["progressRewards"] : JSONNodePtr(), "rewardsPerDifficulty");
        for (int l = 0; lists && l < lists->Count(); ++l)
        {
            const JSONNodePtr entries = array(lists[l], "items");
            for (int e = 0; entries && e < entries->Count(); ++e)
                check(entries[e], "general.staticConfiguration.progressRewards.rewardsPerDifficulty[" +
                                      std::to_string(l) + "].items[" + std::to_string(e) + "]");
        }
    }
}

// Resources/RootSettings must read and name an existing configuration.
void Builder::CheckRootSettings()
{
    // Read straight from disk, because ScanAssets leaves the resources folder out and the file is
    // therefore no asset.
    const fs::path file = options.contentDir / ContentBuild::ResourcesFolder / RootSettingsFile;
    const std::string name = std::string(ContentBuild::ResourcesFolder) + "/" + RootSettingsFile;
    auto text = ReadText(file);
    if (!text)
    {
        Fail(name + ": missing: the game starts from it");
        return;
    }
    JSONNodePtr root;
    try
    {
        root = JSONNode::Parse(*text);
    }
    catch (const JSONException& e)
    {
        Fail(name + ": not readable JSON: " + e.what());
        return;
    }
    const JSONNodePtr ref = root && root->Type() == NodeType::Object ? root["configuration"] : JSONNodePtr();
    const std::string guid = RecordChecks::Guid(ref);
    const Asset* target = guid.empty() ? nullptr : FindByGuid(guid);
    // The target must exist and also lie in the configurations folder. A reference to another kind
    // of record is refused even though its guid is known.
    if (!target || !target->path.starts_with(ConfigurationsFolder))
        Fail(name + ": configuration: names no configuration" + (guid.empty() ? "" : " [" + guid + "]"));
    else
        rootGuid = guid;
}

// Records no reference chain from RootSettings reaches are dead content.
// Effects name records by their id (the record's guid) too: a summon its
// monster, a nested skill or a synergy the skill it is about.
constexpr std::array<const char*, 3> RecordIdKeys{"summonID", "skillID",
                                                Ravik::Battle::Abilities::TowerShotNames::SlaveArrowSkillKey};

// Follows references from the root configuration with a work list. The reached set makes sure a
// guid is queued once, so records that refer to each other in a ring do not loop.
void Builder::CheckReachable()
{
    // Without a starting point each record would be called unreachable, and the broken root has
    // been reported by then.
    if (rootGuid.empty()) return;
    std::set<std::string> reached{rootGuid};
    std::vector<std::string> pending{rootGuid};
    // A std::function, because the lambda has to call itself for nested nodes.
    std::function<void(const JSONNodePtr&)> collect = [&](const JSONNodePtr& node)
    {
        if (!node) return;
        if (node->Type() == NodeType::Array)
            for (int i = 0; i < node->Count(); ++i) collect(node[i]);
        if (node->Type() != NodeType::Object) return;
        const std::string guid = RecordChecks::Guid(node);
        // Needs both guid and localId, the mark of an asset reference; an object that merely has a
        // guid is not followed.
        if (!guid.empty() && node["localId"] && reached.insert(guid).second) pending.push_back(guid);
        // These members hold a record's id as plain text, so the reference test above does not see
        // them.
        for (const char* key : RecordIdKeys)
            if (const JSONNodePtr id = node->AsObject()->GetIfPresent(key))
                if (id->Type() == NodeType::String && !id->AsString().empty() && reached.insert(id->AsString()).second)
                    pending.push_back(id->AsString());
        // Descends into each member, including those just handled, so references at any depth are
        // found.
        for (const auto& [key, value] : *node->AsObject()) collect(value);
        // A skill's custom parameters are JSON text; the ids they name count too.
        if (const JSONNodePtr params = node->AsObject()->GetIfPresent("rocketCustomParams");
            params && params->Type() == NodeType::String && !params->AsString().empty())
            try
            {
                // The parsed text goes through the same walk, so nested ids and references in it
                // count. Text that is not JSON adds nothing and is not reported here.
                collect(JSONNode::Parse(params->AsString()));
            }
            catch (const JSONException&)
            {
            }
    };
    while (!pending.empty())
    {
        const std::string guid = pending.back();
        pending.pop_back();
        // A queued id need not belong to a parsed asset; one without a tree ends the chain there.
        if (trees.count(guid)) collect(trees[guid]);
    }
    // Dead content gives a warning, which does not stop the build. Assets outside the record
    // folders are not judged, since this walk does not cover each way of using them.
    for (const auto& a : assets)
        if (RecordChecks::FolderOfPath(a.path) && !reached.count(a.guid))
            result.warnings.push_back(a.path + ": not reachable from " + ContentBuild::ResourcesFolder + "/" +
                                      RootSettingsFile + " through references");
}

// Walks the tree and builds the place of each node as it goes, such as "rewards[2].item". Outside
// arrays and objects there is nothing to check, so other values end the walk.
void Builder::CheckReferences(const Asset& asset, const JSONNodePtr& node, const std::string& where)
{
    if (!node)
        return;
    if (node->Type() == NodeType::Array)
    {
        for (int i = 0; i < node->Count(); ++i)
            CheckReferences(asset, node[i], where + "[" + std::to_string(i) + "]");
        return;
    }
    if (node->Type() != NodeType::Object)
        return;
    JSONNodePtr guid = node["guid"];
    JSONNodePtr localId = node["localId"];
    // Both members must be present with the right types; any other object is walked like ordinary
    // data.
    if (guid && localId && guid->Type() == NodeType::String && localId->Type() == NodeType::Number)
    {
        // Brought to the spelling stored for meta-file guids, so a reference in capitals still
        // finds its target.
        const std::string g = Lower(guid->AsString());
        if (g.empty())
            return; // a null reference
        const std::string at = where.empty() ? "(root)" : where;
        auto target = std::find_if(assets.begin(), assets.end(), [&](const Asset& x) { return x.guid == g; });
        if (target == assets.end())
        {
            Fail(asset.path + ": " + at + ": reference to unknown guid " + g);
            return;
        }
        const int64_t id = localId->AsLong();
        // The main id is always known. Further ids must belong to a sub-asset file of the target.
        bool known = id == Engine::BundleAsset::MainLocalId;
        for (const auto& [subId, file] : target->subFiles)
            known = known || subId == id;
        if (!known)
            Fail(asset.path + ": " + at + ": reference to " + target->path + " names no object with local id " +
                 std::to_string(id));
        // A reference is a leaf, so its own members are not walked.
        return;
    }
    for (const auto& [key, value] : *node->AsObject())
        CheckReferences(asset, value, where.empty() ? key : where + "." + key);
}

// Lists the files first and builds the assets from the sorted list afterwards. A bad file is
// reported and left out while the scan goes on, so one run shows the problems of many files.
bool Builder::ScanAssets()
{
    std::error_code ec;
    const size_t before = result.errors.size();
    std::vector<std::string> paths;
    auto it = fs::recursive_directory_iterator(options.contentDir, ec);
    if (ec)
    {
        Fail(options.contentDir.string() + ": cannot read the content folder: " + ec.message());
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec))
    {
        if (ec)
        {
            Fail(options.contentDir.string() + ": " + ec.message());
            return false;
        }
        const fs::path rel = it->path().lexically_relative(options.contentDir);
        const std::string name = it->path().filename().string();
        if (it->is_directory())
        {
            // Built-in resources, sub-asset folders and hidden folders are not assets.
            if ((it.depth() == 0 && name == ContentBuild::ResourcesFolder) || name.starts_with(".") ||
                name.ends_with(SubFolderSuffix))
                it.disable_recursion_pending();
            continue;
        }
        // Files directly in the content folder are not assets; a layout file kept there would
        // otherwise have to belong to a bundle. Meta files are read together with their asset.
        if (it.depth() == 0 || name.starts_with(".") || name.ends_with(ContentBuild::MetaExtension) ||
            !it->is_regular_file())
            continue;
        paths.push_back(rel.generic_string());
    }
    // The order in which a folder is listed is not fixed. Sorting makes bundle contents and
    // manifest text the same for the same files, which keeping a version depends on.
    std::sort(paths.begin(), paths.end());

    std::map<std::string, std::string> guids;
    for (const auto& path : paths)
    {
        // The sub-asset separator is reserved because it would make an asset path look like the
        // path of one of its sub-assets.
        if (!Engine::ContentPath::IsSafe(path) || path.find(Engine::BundleAsset::SubAssetSeparator) != std::string::npos)
        {
            Fail(path + ": not a usable asset path ('#', '\\', ':' and control characters are reserved)");
            continue;
        }
        Asset a;
        a.path = path;
        a.file = options.contentDir / path;
        a.inputs.push_back(a.file);
        fs::path meta = a.file;
        meta += ContentBuild::MetaExtension;
        if (fs::exists(meta, ec))
        {
            a.inputs.push_back(meta);
            auto g = MetaGuid(meta);
            if (!g)
                continue;
            a.guid = *g;
        }
        else
            a.guid = DerivedGuid(path);
        a.subFiles = Engine::FolderContentSource::SubAssetFiles(a.file);
        for (const auto& [id, f] : a.subFiles)
            a.inputs.push_back(f);
        // The first path in sorted order keeps the guid. The later one is dropped, so lookups by
        // guid have one answer.
        if (auto [at, fresh] = guids.emplace(a.guid, path); !fresh)
        {
            Fail(path + ": guid " + a.guid + " is also the guid of " + at->second);
            continue;
        }
        // Each asset must be taken by some bundle; otherwise it would be missing from the output
        // without notice.
        if (!layout.BundleFor(path))
        {
            Fail(path + ": in no bundle of " + layoutFile.string());
            continue;
        }
        assets.push_back(std::move(a));
    }
    return result.errors.size() == before;
}

// Sets one bit for each area name at its position in the settings: the first and third areas give
// 1 + 4 = 5. A bundle without areas gets 0.
std::optional<int32_t> Builder::AreasMask(const BundleEntry& bundle, size_t index)
{
    int64_t mask = 0;
    for (const auto& area : bundle.areas)
    {
        auto at = std::find(settings.areas.begin(), settings.areas.end(), area);
        // The mask has 32 bits, so a name further down a longer list is refused like an unknown
        // one.
        if (at == settings.areas.end() || at - settings.areas.begin() >= 32)
        {
            Fail(layoutFile.string() + ": bundles[" + std::to_string(index) + "].areas: [" + area +
                 "] is not an area of the asset system settings");
            return std::nullopt;
        }
        mask |= int64_t(1) << (at - settings.areas.begin());
    }
    // Goes through the unsigned type to keep the bit pattern. With the 32nd area set, the number
    // in the manifest is negative.
    return static_cast<int32_t>(static_cast<uint32_t>(mask));
}

// Follows the latest-version file to its manifest. If the file is absent or either one is
// unreadable, there is no previous build, and versions are then chosen from file times or the
// given version.
std::optional<Previous> Builder::ReadPrevious()
{
    auto text = ReadText(PlatformRoot() / ContentBuild::LatestVersionFile);
    if (!text)
        return std::nullopt;
    auto version = ContentVersion::Parse(*text);
    if (!version)
        return std::nullopt;
    auto manifest = ReadText(ManifestPath(*version));
    if (!manifest)
        return std::nullopt;
    try
    {
        JSONNodePtr root = JSONNode::Parse(*manifest);
        if (!root || root->Type() != NodeType::Object)
            return std::nullopt;
        Previous p;
        p.version = *version;
        JSONNodePtr bundles = root["bundles"];
        if (!bundles || bundles->Type() != NodeType::Array)
            return std::nullopt;
        // Written back from the parsed tree, so it can be compared with the new bundles array as
        // text, whatever the spacing of the stored file.
        p.bundlesText = bundles->ToString();
        for (int i = 0; i < bundles->Count(); ++i)
        {
            JSONNodePtr b = bundles[i];
            PreviousBundle pb{b["version"]->AsLong(), b["hash"]->AsString()};
            p.bundles[b["name"]->AsString()] = pb;
        }
        return p;
    }
    catch (const JSONException&)
    {
        return std::nullopt; // an unreadable previous build is treated as none
    }
}

bool Builder::CopyResources()
{
    const fs::path from = options.contentDir / ContentBuild::ResourcesFolder;
    std::error_code ec;
    // The resources folder is optional; without it there is nothing to copy.
    if (!fs::is_directory(from, ec))
        return true;
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
    {
        if (!it->is_regular_file() || it->path().filename().string().starts_with("."))
            continue;
        auto bytes = Engine::ReadFileBytes(it->path());
        std::string error;
        // The path relative to the resources folder keeps its subfolders in the output. An error
        // text is set only by a failed write, which is how the next lines tell it from a failed
        // read.
        if (!bytes || !WriteIfChanged(options.outDir / ContentBuild::ResourcesFolder / it->path().lexically_relative(from),
                                      *bytes, error))
        {
            Fail(error.empty() ? it->path().string() + ": cannot read" : error);
            ok = false;
        }
    }
    return ok;
}

// A bundle name travels in addresses: only characters that need no escaping.
bool Builder::CheckBundleNames()
{
    bool ok = true;
    for (size_t i = 0; i < layout.bundles.size(); ++i)
    {
        const std::string& name = layout.bundles[i].name;
        // An empty name is refused apart, since all_of accepts an empty range.
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.';
        });
        if (!plain)
        {
            Fail(layoutFile.string() + ": bundles[" + std::to_string(i) + "].name: [" + name +
                 "] may hold only ASCII letters, digits, '_', '-' and '.'");
            ok = false;
        }
    }
    return ok;
}

// The order of steps is the safety of the output: validate, pack in memory, choose versions, then
// write. An early return leaves ok unset and the reasons in result.errors.
BuildResult Builder::Run()
{
    if (options.version && !ContentVersion::IsValid(*options.version))
    {
        Fail("--version " + std::to_string(*options.version) + ": not a 17-digit time stamp yyyyMMddHHmmssfff");
        return result;
    }
    // The platform becomes a folder name below the output folder, so it must be a single segment.
    if (!Engine::ContentPath::IsSafeSegment(options.platform))
    {
        Fail("--platform " + options.platform + ": not a safe folder name");
        return result;
    }
    layoutFile = options.layoutFile.empty() ? options.contentDir / BundleLayout::FileName : options.layoutFile;
    auto layoutText = ReadText(layoutFile);
    if (!layoutText)
    {
        Fail(layoutFile.string() + ": cannot read the bundle layout");
        return result;
    }
    // Parse adds its problems straight to the result, so nothing has to be reported here.
    auto parsed = BundleLayout::Parse(*layoutText, layoutFile.string(), result.errors);
    if (!parsed)
        return result;
    layout = std::move(*parsed);
    // Each step relies on the ones before it: the scan asks the layout for bundles, and the record
    // checks need the scanned assets. The chain stops at the first step that fails.
    if (!CheckBundleNames() || !ReadSettings() || !ScanAssets() || !CheckRecords())
        return result;

    // Read before anything is written, so it describes the last finished build.
    auto previous = ReadPrevious();

    // Build every bundle in layout order.
    JSONArrayPtr bundlesJson = std::make_shared<JSONArray>();
    // A packed bundle that waits in memory until the whole build is known to be good.
    struct Pending
    {
        BuiltBundle built;
        std::vector<uint8_t> bytes;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < layout.bundles.size(); ++i)
    {
        const BundleEntry& bundle = layout.bundles[i];
        Engine::BundleWriter writer(bundle.name, settings.compression);
        std::vector<const Asset*> members;
        std::vector<fs::path> inputs;
        for (const auto& a : assets)
        {
            // Compares addresses, not names: BundleFor gives the first entry that takes the path.
            // This works because the layout is not changed or copied while bundles are built.
            if (layout.BundleFor(a.path) != &bundle)
                continue;
            auto data = Engine::ReadFileBytes(a.file);
            // Errors in this loop do not end it, so further problems are found too. The incomplete
            // bundle is never written, because the error list is tested after the loop.
            if (!data)
            {
                Fail(a.path + ": cannot read");
                continue;
            }
            std::vector<Engine::BundleAssetObject> subs;
            for (const auto& [id, f] : a.subFiles)
            {
                auto sub = Engine::ReadFileBytes(f);
                if (!sub)
                    Fail(f.string() + ": cannot read");
                else
                    subs.push_back({id, std::move(*sub)});
            }
            if (!writer.AddAsset(a.path, std::move(*data), std::move(subs)))
                Fail(a.path + ": " + writer.Error());
            members.push_back(&a);
            inputs.insert(inputs.end(), a.inputs.begin(), a.inputs.end());
        }
        auto bytes = writer.Finish();
        // Worked out before the packing result is tested, so a bundle with both a packing error
        // and a bad area reports both.
        auto mask = AreasMask(bundle, i);
        if (!bytes)
        {
            Fail(bundle.name + ": " + writer.Error());
            continue;
        }
        if (!mask)
            continue;

        Pending p;
        p.built.name = bundle.name;
        // The hash comes from the writer's content, while checksum and size describe the finished
        // file as it is stored.
        p.built.hash = writer.ContentHash().ToText();
        p.built.crc = Engine::Crc32(*bytes);
        p.built.size = static_cast<int64_t>(bytes->size());
        p.bytes = std::move(*bytes);

        // The bundle's version: kept while its bytes are unchanged, otherwise
        // the given version or the time of its newest input.
        const PreviousBundle* prev = nullptr;
        if (previous)
            if (auto at = previous->bundles.find(bundle.name); at != previous->bundles.end())
                prev = &at->second;
        // An unchanged bundle keeps its version even when --version is given. The file on disk
        // must agree too: if it is missing, it is written again under the old version, and if it
        // differs, a new version is chosen.
        if (prev && prev->hash == p.built.hash && ContentVersion::IsValid(prev->version) &&
            SameBytesOrAbsent(BundleFile(prev->version, bundle.name), p.bytes))
        {
            p.built.version = prev->version;
        }
        else if (options.version)
        {
            p.built.version = *options.version;
            p.built.changed = true;
            // A given version cannot move aside, so a file there with other bytes is an error.
            // With the same bytes, running the same build again succeeds.
            if (!SameBytesOrAbsent(BundleFile(p.built.version, bundle.name), p.bytes))
            {
                Fail(BundleFile(p.built.version, bundle.name).string() +
                     ": already published with other bytes; choose a newer --version");
                continue;
            }
        }
        else
        {
            // A bundle without assets has no inputs, so the time of the layout file that declares
            // it is used.
            int64_t v = inputs.empty() ? NewestTime({layoutFile}) : NewestTime(inputs);
            if (!ContentVersion::IsValid(v))
                v = 10000101000000000; // files dated before year 1000: keep the form valid
            // A changed bundle must get a later version than before. Its inputs can be older than
            // the last build, for example after a file was removed or an old copy put back.
            if (prev && ContentVersion::IsValid(prev->version) && v <= prev->version)
                v = ContentVersion::Next(prev->version);
            // Steps past versions whose file holds other bytes, such as one left by a build that
            // stopped before its manifest was written.
            while (!SameBytesOrAbsent(BundleFile(v, bundle.name), p.bytes))
                v = ContentVersion::Next(v);
            p.built.version = v;
            p.built.changed = true;
        }
        p.built.file = BundleFile(p.built.version, bundle.name);

        // This object is part of the text compared with the previous manifest. Adding a member or
        // changing how one is written therefore makes the next build take a new content version.
        JSONClassPtr b = std::make_shared<JSONClass>();
        b->Add("name", std::make_shared<JSONData>(bundle.name));
        b->Add("version", std::make_shared<JSONData>(p.built.version));
        b->Add("hash", std::make_shared<JSONData>(p.built.hash));
        // Widened to 64 bits, so a checksum above 2147483647 is written as a positive number.
        b->Add("crc", std::make_shared<JSONData>(static_cast<int64_t>(p.built.crc)));
        b->Add("size", std::make_shared<JSONData>(p.built.size));
        b->Add("required", std::make_shared<JSONData>(bundle.required));
        b->Add("persistent", std::make_shared<JSONData>(bundle.persistent));
        b->Add("areas", std::make_shared<JSONData>(*mask));
        JSONArrayPtr deps = std::make_shared<JSONArray>();
        for (const auto& d : bundle.dependencies)
            deps->Add(std::make_shared<JSONData>(d));
        b->Add("dependencies", deps);
        JSONArrayPtr assetList = std::make_shared<JSONArray>();
        for (const Asset* a : members)
        {
            JSONClassPtr entry = std::make_shared<JSONClass>();
            entry->Add("path", std::make_shared<JSONData>(a->path));
            entry->Add("guid", std::make_shared<JSONData>(a->guid));
            JSONArrayPtr ids = std::make_shared<JSONArray>();
            // The ids are asked from the writer, so the manifest lists what was really packed.
            for (int64_t id : writer.LocalIds(a->path))
                ids->Add(std::make_shared<JSONData>(id));
            entry->Add("localIds", ids);
            assetList->Add(entry);
        }
        b->Add("assets", assetList);
        // Beyond the record's own keys, so manifests without it read the same.
        b->Add(ContentBuild::Sha256Key, std::make_shared<JSONData>(Engine::Sha256Text(p.bytes)));
        bundlesJson->Add(b);
        pending.push_back(std::move(p));
    }
    // Nothing has been written up to this point, so a failed build leaves the output folder
    // unchanged.
    if (!result.errors.empty())
        return result;

    // The content version: kept while nothing changed, else the given one or the
    // newest input's time, always after the previous one.
    const std::string bundlesText = bundlesJson->ToString();
    int64_t version = 0;
    // A given version is used even when the bundles are the same as before.
    if (options.version)
        version = *options.version;
    else if (previous && previous->bundlesText == bundlesText)
        version = previous->version;
    else
    {
        // The layout and settings files count as inputs as well, because flags, dependencies or
        // areas can change the manifest while each bundle stays the same.
        std::vector<fs::path> all{layoutFile, options.contentDir / ContentBuild::ResourcesFolder / ContentBuild::SettingsResource};
        for (const auto& a : assets)
            all.insert(all.end(), a.inputs.begin(), a.inputs.end());
        version = NewestTime(all);
        // The content version is never older than a bundle it lists, including one whose version
        // was moved forward.
        for (const auto& p : pending)
            version = std::max(version, p.built.version);
        if (!ContentVersion::IsValid(version))
            version = 10000101000000000;
        if (previous && version <= previous->version)
            version = ContentVersion::Next(previous->version);
    }

    // The version is part of the manifest's own bytes, so the text is made anew for each version
    // tried.
    auto manifestBytes = [&](int64_t v) {
        JSONClassPtr manifest = std::make_shared<JSONClass>();
        manifest->Add("version", std::make_shared<JSONData>(v));
        manifest->Add("bundles", bundlesJson);
        return ToBytes(manifest->ToString());
    };
    // Looks for a version whose manifest is absent or already equal. A chosen version moves on
    // until one fits, while a given one fails instead.
    while (!SameBytesOrAbsent(ManifestPath(version), manifestBytes(version)))
    {
        if (options.version)
        {
            Fail(ManifestPath(version).string() + ": already published with other content; choose a newer --version");
            return result;
        }
        version = ContentVersion::Next(version);
    }

    std::string error;
    // Bundles are written before the manifest that lists them, so a manifest does not appear ahead
    // of its files. Kept bundles go through here too, where an equal file is left alone.
    for (auto& p : pending)
    {
        if (!WriteIfChanged(p.built.file, p.bytes, error))
        {
            Fail(error);
            return result;
        }
        // Moves the entry out, so p.built must not be used after this line.
        result.bundles.push_back(std::move(p.built));
    }
    if (!CopyResources())
        return result;
    result.manifestFile = ManifestPath(version);
    // The latest-version file comes last, and only if the manifest was written. If an earlier
    // write fails, it still names the previous build.
    if (!WriteIfChanged(result.manifestFile, manifestBytes(version), error) ||
        !WriteIfChanged(PlatformRoot() / ContentBuild::LatestVersionFile, ToBytes(std::to_string(version)), error))
    {
        Fail(error);
        return result;
    }
    result.version = version;
    // Set in this one place, so ok means that each file was written or already up to date.
    result.ok = true;
    return result;
}

} // namespace

BuildResult ContentBuild::Run(const BuildOptions& options)
{
    // Makes a new Builder for each call, so no state passes from one build to the next.
    return Builder(options).Run();
}

} // namespace Ravik::ContentTool
