#include "ContentBuild.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "BundleLayout.h"
#include "ContentVersion.h"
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
    if (auto existing = Engine::ReadFileBytes(file); existing && *existing == bytes)
        return true;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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

bool SameBytesOrAbsent(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    auto existing = Engine::ReadFileBytes(file);
    return !existing || *existing == bytes;
}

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
    b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x50); // name-based
    b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
    return Engine::Guid::ToText(b);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Asset
{
    std::string path;
    std::string guid;
    fs::path file;
    std::vector<std::pair<int64_t, fs::path>> subFiles;
    std::vector<fs::path> inputs; // every file that makes it up
};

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

struct Previous
{
    int64_t version = 0;
    std::string bundlesText; // the compact text of the "bundles" array
    std::map<std::string, PreviousBundle> bundles;
};

class Builder
{
public:
    explicit Builder(const BuildOptions& options) : options(options) {}

    BuildResult Run();

private:
    void Fail(std::string text) { result.errors.push_back(std::move(text)); }
    bool ReadSettings();
    bool ScanAssets();
    bool CheckRecords();
    void CheckReferences(const Asset& asset, const JSONNodePtr& node, const std::string& where);
    std::optional<std::string> MetaGuid(const fs::path& metaFile);
    std::optional<int32_t> AreasMask(const BundleEntry& bundle, size_t index);
    std::optional<Previous> ReadPrevious();
    fs::path PlatformRoot() const { return options.outDir / ContentBuild::BundlesFolder / options.platform; }
    fs::path BundleFile(int64_t version, const std::string& name) const
    {
        return PlatformRoot() / ContentBuild::BundlesFolder / std::to_string(version) / name;
    }
    fs::path ManifestPath(int64_t version) const
    {
        return PlatformRoot() / ContentBuild::ManifestsFolder / std::to_string(version) / ContentBuild::ManifestFile;
    }
    bool CopyResources();

    const BuildOptions& options;
    BuildResult result;
    Settings settings;
    BundleLayout layout;
    fs::path layoutFile;
    std::vector<Asset> assets; // sorted by path
};

bool Builder::ReadSettings()
{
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

// Record folders whose files are named by the record's id.
constexpr const char* IdNamedFolders[] = {
    "Maelon/Data/Monsters/", "Maelon/Data/Skills/",       "Maelon/Data/Levels/",     "Maelon/Data/SkillSets/",
    "Maelon/Data/Talents/",  "Maelon/Data/Configurations/", "Maelon/Data/Balance/",  "Maelon/Data/Items/",
    "Maelon/Data/Towers/",   "Maelon/Data/DropEntities/", "Maelon/Data/Chapters/",   "Maelon/Data/SkillCards/",
};

// Every JSON asset must read, an id-named record must carry its file name as
// its id, and every asset reference ({"guid","localId","isMainAsset"}) must
// name an asset of the content and one of its local ids. All problems of all
// files are reported in one pass.
bool Builder::CheckRecords()
{
    const size_t before = result.errors.size();
    for (const auto& a : assets)
    {
        const std::string_view ext = Engine::ContentPath::Extension(a.path);
        if (ext != ".json" && ext != ".scene")
            continue;
        auto text = ReadText(a.file);
        JSONNodePtr root;
        try
        {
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
        for (const char* folder : IdNamedFolders)
        {
            if (!a.path.starts_with(folder))
                continue;
            const std::string stem = fs::path(a.path).stem().string();
            JSONNodePtr id = root->Type() == NodeType::Object ? root["id"] : JSONNodePtr();
            if (id && (id->Type() != NodeType::String || id->AsString() != stem))
                Fail(a.path + ": id: [" + id->AsString() + "] differs from the file name [" + stem + "]");
        }
        CheckReferences(a, root, "");
    }
    return result.errors.size() == before;
}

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
    if (guid && localId && guid->Type() == NodeType::String && localId->Type() == NodeType::Number)
    {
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
        bool known = id == Engine::BundleAsset::MainLocalId;
        for (const auto& [subId, file] : target->subFiles)
            known = known || subId == id;
        if (!known)
            Fail(asset.path + ": " + at + ": reference to " + target->path + " names no object with local id " +
                 std::to_string(id));
        return;
    }
    for (const auto& [key, value] : *node->AsObject())
        CheckReferences(asset, value, where.empty() ? key : where + "." + key);
}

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
        if (it.depth() == 0 || name.starts_with(".") || name.ends_with(ContentBuild::MetaExtension) ||
            !it->is_regular_file())
            continue;
        paths.push_back(rel.generic_string());
    }
    std::sort(paths.begin(), paths.end());

    std::map<std::string, std::string> guids;
    for (const auto& path : paths)
    {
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
        if (auto [at, fresh] = guids.emplace(a.guid, path); !fresh)
        {
            Fail(path + ": guid " + a.guid + " is also the guid of " + at->second);
            continue;
        }
        if (!layout.BundleFor(path))
        {
            Fail(path + ": in no bundle of " + layoutFile.string());
            continue;
        }
        assets.push_back(std::move(a));
    }
    return result.errors.size() == before;
}

std::optional<int32_t> Builder::AreasMask(const BundleEntry& bundle, size_t index)
{
    int64_t mask = 0;
    for (const auto& area : bundle.areas)
    {
        auto at = std::find(settings.areas.begin(), settings.areas.end(), area);
        if (at == settings.areas.end() || at - settings.areas.begin() >= 32)
        {
            Fail(layoutFile.string() + ": bundles[" + std::to_string(index) + "].areas: [" + area +
                 "] is not an area of the asset system settings");
            return std::nullopt;
        }
        mask |= int64_t(1) << (at - settings.areas.begin());
    }
    return static_cast<int32_t>(static_cast<uint32_t>(mask));
}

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
        if (!bytes || !WriteIfChanged(options.outDir / ContentBuild::ResourcesFolder / it->path().lexically_relative(from),
                                      *bytes, error))
        {
            Fail(error.empty() ? it->path().string() + ": cannot read" : error);
            ok = false;
        }
    }
    return ok;
}

BuildResult Builder::Run()
{
    if (options.version && !ContentVersion::IsValid(*options.version))
    {
        Fail("--version " + std::to_string(*options.version) + ": not a 17-digit time stamp yyyyMMddHHmmssfff");
        return result;
    }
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
    auto parsed = BundleLayout::Parse(*layoutText, layoutFile.string(), result.errors);
    if (!parsed)
        return result;
    layout = std::move(*parsed);
    if (!ReadSettings() || !ScanAssets() || !CheckRecords())
        return result;

    auto previous = ReadPrevious();

    // Build every bundle in layout order.
    JSONArrayPtr bundlesJson = std::make_shared<JSONArray>();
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
            if (layout.BundleFor(a.path) != &bundle)
                continue;
            auto data = Engine::ReadFileBytes(a.file);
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
        if (prev && prev->hash == p.built.hash && ContentVersion::IsValid(prev->version) &&
            SameBytesOrAbsent(BundleFile(prev->version, bundle.name), p.bytes))
        {
            p.built.version = prev->version;
        }
        else if (options.version)
        {
            p.built.version = *options.version;
            p.built.changed = true;
            if (!SameBytesOrAbsent(BundleFile(p.built.version, bundle.name), p.bytes))
            {
                Fail(BundleFile(p.built.version, bundle.name).string() +
                     ": already published with other bytes; choose a newer --version");
                continue;
            }
        }
        else
        {
            int64_t v = inputs.empty() ? NewestTime({layoutFile}) : NewestTime(inputs);
            if (!ContentVersion::IsValid(v))
                v = 10000101000000000; // files dated before year 1000: keep the form valid
            if (prev && ContentVersion::IsValid(prev->version) && v <= prev->version)
                v = ContentVersion::Next(prev->version);
            while (!SameBytesOrAbsent(BundleFile(v, bundle.name), p.bytes))
                v = ContentVersion::Next(v);
            p.built.version = v;
            p.built.changed = true;
        }
        p.built.file = BundleFile(p.built.version, bundle.name);

        JSONClassPtr b = std::make_shared<JSONClass>();
        b->Add("name", std::make_shared<JSONData>(bundle.name));
        b->Add("version", std::make_shared<JSONData>(p.built.version));
        b->Add("hash", std::make_shared<JSONData>(p.built.hash));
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
    if (!result.errors.empty())
        return result;

    // The content version: kept while nothing changed, else the given one or the
    // newest input's time, always after the previous one.
    const std::string bundlesText = bundlesJson->ToString();
    int64_t version = 0;
    if (options.version)
        version = *options.version;
    else if (previous && previous->bundlesText == bundlesText)
        version = previous->version;
    else
    {
        std::vector<fs::path> all{layoutFile, options.contentDir / ContentBuild::ResourcesFolder / ContentBuild::SettingsResource};
        for (const auto& a : assets)
            all.insert(all.end(), a.inputs.begin(), a.inputs.end());
        version = NewestTime(all);
        for (const auto& p : pending)
            version = std::max(version, p.built.version);
        if (!ContentVersion::IsValid(version))
            version = 10000101000000000;
        if (previous && version <= previous->version)
            version = ContentVersion::Next(previous->version);
    }

    auto manifestBytes = [&](int64_t v) {
        JSONClassPtr manifest = std::make_shared<JSONClass>();
        manifest->Add("version", std::make_shared<JSONData>(v));
        manifest->Add("bundles", bundlesJson);
        return ToBytes(manifest->ToString());
    };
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
    for (auto& p : pending)
    {
        if (!WriteIfChanged(p.built.file, p.bytes, error))
        {
            Fail(error);
            return result;
        }
        result.bundles.push_back(std::move(p.built));
    }
    if (!CopyResources())
        return result;
    result.manifestFile = ManifestPath(version);
    if (!WriteIfChanged(result.manifestFile, manifestBytes(version), error) ||
        !WriteIfChanged(PlatformRoot() / ContentBuild::LatestVersionFile, ToBytes(std::to_string(version)), error))
    {
        Fail(error);
        return result;
    }
    result.version = version;
    result.ok = true;
    return result;
}

} // namespace

BuildResult ContentBuild::Run(const BuildOptions& options)
{
    return Builder(options).Run();
}

} // namespace Ravik::ContentTool
