#pragma once
// What a new player's first chapter can put in play: a walk over the content
// (the packaged bundles the game synchronises, or a folder written by hand)
// from RootSettings' configuration, starting at the first chapter, the new
// player's progress (the player's unit, the default tower, the starting items'
// tables, the talents the progress can spend points on), the deck the deck
// fill gives (the first skillDeckSize skills of the configuration's list) and
// the progress reward tracks the chapter's levels advance. It follows record
// references, the ids effects and tracks name records by (summonID, skillID,
// slaveArrowSkillID, itemID), skill entries named by their id (the passives'
// "configurationSkillId…" parameters) and templates named by text, and
// collects the component types of every template and scene it reaches. Rows
// marked "used": false (monster sets, mutations, effects, deck cards) are never
// played, so it does not follow them.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ContentBuild.h"
#include "foundation/json/JSON.h"
#include "platform/content/BundleFile.h"

namespace AbilitiesTest
{

class ContentReach
{
  public:
    using JSONNodePtr = Kelvo::JSON::JSONNodePtr;

    // The latest content version of a packaged-data folder (ravik-content's output).
    static ContentReach Packaged(const std::filesystem::path& packagedDir)
    {
        using Ravik::ContentTool::ContentBuild;
        ContentReach reach;
        reach.rootSettings = ReadText(packagedDir / ContentBuild::ResourcesFolder / RootSettingsFile);
        const std::filesystem::path platform =
            packagedDir / ContentBuild::BundlesFolder / Ravik::ContentTool::BuildOptions{}.platform;
        std::string version = ReadText(platform / ContentBuild::LatestVersionFile);
        while (!version.empty() && std::isspace(static_cast<unsigned char>(version.back()))) version.pop_back();
        const JSONNodePtr manifest =
            Parse(ReadText(platform / ContentBuild::ManifestsFolder / version / ContentBuild::ManifestFile));
        for (const JSONNodePtr& bundle : Items(Member(manifest, "bundles")))
        {
            const JSONNodePtr bundleVersion = Member(bundle, "version");
            const auto file = Engine::BundleFile::Open(platform / ContentBuild::BundlesFolder /
                                                       (bundleVersion ? bundleVersion->ToString() : std::string()) /
                                                       Text(Member(bundle, "name")));
            if (!file) continue;
            for (const JSONNodePtr& asset : Items(Member(bundle, "assets")))
            {
                const std::string path = Text(Member(asset, "path"));
                if (const auto bytes = file->ReadAsset(path))
                    reach.Add(Lower(Text(Member(asset, "guid"))), path, std::string(bytes->begin(), bytes->end()));
            }
        }
        return reach;
    }
    // A content folder written by hand: a record's guid is its meta file's, else its file name.
    static ContentReach Folder(const std::filesystem::path& contentDir)
    {
        ContentReach reach;
        reach.rootSettings = ReadText(contentDir / "Resources" / RootSettingsFile);
        if (!std::filesystem::is_directory(contentDir)) return reach;
        for (const auto& item : std::filesystem::recursive_directory_iterator(contentDir))
        {
            const std::filesystem::path& file = item.path();
            const std::string ext = file.extension().string();
            if (!item.is_regular_file() || (ext != ".json" && ext != ".scene")) continue;
            std::filesystem::path meta = file;
            meta += ".meta";
            const std::string guid = std::filesystem::exists(meta)
                                         ? Lower(Text(Member(Parse(ReadText(meta)), "guid")))
                                         : Lower(file.stem().string());
            reach.Add(guid, std::filesystem::relative(file, contentDir).generic_string(), ReadText(file));
        }
        return reach;
    }

    // How many assets were read.
    size_t AssetCount() const { return assets.size(); }

    // The component types reached; empty when the content has no configuration.
    std::set<std::string> FirstChapterClasses()
    {
        const JSONNodePtr configuration = Load(Guid(Member(Parse(rootSettings), "configuration")));
        if (!configuration) return classes;
        const auto skills = Items(Member(Member(configuration, "skills"), "skills"));
        for (const JSONNodePtr& entry : skills)
            entries.emplace(Text(Member(entry, "id")), entry);

        if (const auto chapters = Items(Member(Member(configuration, "quests"), "questline")); !chapters.empty())
            Walk(chapters.front());
        const JSONNodePtr general = Member(configuration, "general");
        Walk(Member(general, "player"));
        Walk(Member(general, "defaultTower"));
        Walk(Member(Member(configuration, "items"), "initialItemsSources"));
        Walk(Member(Member(configuration, "talents"), "talents"));
        Walk(Member(Member(general, "staticConfiguration"), "progressRewards"));
        const JSONNodePtr deckSize = Member(Load(Guid(Member(general, "balance"))), "skillDeckSize");
        const size_t dealt =
            deckSize && deckSize->Type() == Kelvo::JSON::NodeType::Number ? size_t(deckSize->AsInt()) : 0;
        for (size_t i = 0; i < skills.size() && i < dealt; ++i)
            WalkEntry(Text(Member(skills[i], "id")));
        return classes;
    }

  private:
    ContentReach() = default;

    static JSONNodePtr Member(const JSONNodePtr& node, const char* key)
    {
        return node && node->Type() == Kelvo::JSON::NodeType::Object ? node->AsObject()->GetIfPresent(key)
                                                                      : JSONNodePtr();
    }
    static std::string Text(const JSONNodePtr& node)
    {
        return node && node->Type() == Kelvo::JSON::NodeType::String ? node->AsString() : std::string();
    }
    static std::vector<JSONNodePtr> Items(const JSONNodePtr& node)
    {
        std::vector<JSONNodePtr> items;
        for (int i = 0; node && node->Type() == Kelvo::JSON::NodeType::Array && i < node->Count(); ++i)
            items.push_back(node[i]);
        return items;
    }
    static std::string Lower(std::string text)
    {
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    // The guid of an asset reference; empty for anything else.
    static std::string Guid(const JSONNodePtr& node)
    {
        return Member(node, "localId") ? Lower(Text(Member(node, "guid"))) : std::string();
    }
    static std::string ReadText(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static JSONNodePtr Parse(const std::string& text)
    {
        try
        {
            return text.empty() ? nullptr : Kelvo::JSON::JSONNode::Parse(text);
        }
        catch (const Kelvo::JSON::JSONException&)
        {
            return nullptr;
        }
    }

    // Templates are found by their folder below Maelon/Templates and their name.
    void Add(const std::string& guid, const std::string& path, std::string text)
    {
        const std::filesystem::path asPath(path);
        const std::filesystem::path folder = asPath.parent_path();
        if (asPath.extension() == ".json" && folder.parent_path() == TemplatesFolder)
            templates[folder.filename().string()][asPath.stem().string()] = guid;
        assets[guid] = std::move(text);
    }
    JSONNodePtr Load(const std::string& guid) const
    {
        const auto it = assets.find(guid);
        return it == assets.end() ? nullptr : Parse(it->second);
    }
    void Visit(const std::string& guid)
    {
        if (assets.count(guid) && seen.insert(guid).second) Walk(Load(guid));
    }
    void WalkEntry(const std::string& id)
    {
        const auto it = entries.find(id);
        if (it != entries.end() && walkedEntries.insert(id).second) Walk(it->second);
    }

    void Walk(const JSONNodePtr& node)
    {
        using Kelvo::JSON::NodeType;
        if (!node) return;
        if (node->Type() == NodeType::Array)
        {
            for (const JSONNodePtr& item : Items(node)) Walk(item);
            return;
        }
        if (node->Type() != NodeType::Object) return;
        if (const JSONNodePtr used = Member(node, "used"); used && used->Type() == NodeType::Bool && !used->AsBool())
            return;
        if (Member(node, "guid") && Member(node, "localId"))
        {
            Visit(Guid(node));
            return;
        }
        for (const auto& [key, value] : *node->AsObject())
        {
            const std::string text = Text(value);
            if (!text.empty())
            {
                if (key == "type") classes.insert(text);
                if (const auto folder = TemplateFolders.find(key); folder != TemplateFolders.end())
                {
                    const auto& named = templates[folder->second];
                    if (const auto it = named.find(text); it != named.end()) Visit(it->second);
                }
                if (key == "summonID" || key == "skillID" || key == "slaveArrowSkillID" || key == "itemID")
                    Visit(Lower(text));
                if (key == "rocketCustomParams") Walk(Parse(text));
                WalkEntry(text);
            }
            Walk(value);
        }
    }

    inline static const std::filesystem::path RootSettingsFile = "RootSettings.json";
    inline static const std::filesystem::path TemplatesFolder = "Maelon/Templates";
    // The fields that name a template, and the template folder they name it in.
    inline static const std::map<std::string, std::string> TemplateFolders{
        {"skinTemplate", "MonsterSkins"},
        {"spawnEffect", "MonsterSpawnEffects"},
        {"rocketCastEffect", "Projectiles_SkillCast"},
        {"rocketTargetingEffect", "Projectiles_SkillTargeting"},
        {"rocket", "Projectiles_Effect"},
        {"cardTemplate", "Misc"},
        {"markerTemplate", "Misc"},
        {"rowTemplate", "Misc"},
        {"separatorTemplate", "Misc"},
        {"skullTemplate", "Misc"},
    };

    std::string rootSettings;
    std::map<std::string, std::string> assets;                           // texts by guid
    std::map<std::string, std::map<std::string, std::string>> templates; // guids by folder and name
    std::map<std::string, JSONNodePtr> entries;                          // skill entries by id
    std::set<std::string> walkedEntries;
    std::set<std::string> seen;
    std::set<std::string> classes;
};

} // namespace AbilitiesTest
