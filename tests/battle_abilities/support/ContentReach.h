#pragma once
// What a new player's first chapter can put in play: a walk over a content
// folder (the tree ravik-content packs) from RootSettings' configuration,
// starting at the first chapter, the new player's progress (the player's unit,
// the default tower, the starting items' tables, the talents the progress can
// spend points on) and the deck the deck fill gives (the first skillDeckSize
// skills of the configuration's list). It follows record references, the ids
// effects name records by (summonID, skillID, slaveArrowSkillID), skill
// entries named by their id (the passives' "configurationSkillId…"
// parameters) and templates named by text, and collects the component types
// of every template and scene it reaches. Rows marked "used": false (monster
// sets, mutations, effects, deck cards) are never played, so it does not
// follow them.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/json/JSON.h"

namespace AbilitiesTest
{

class ContentReach
{
  public:
    using JSONNodePtr = Kelvo::JSON::JSONNodePtr;

    explicit ContentReach(const std::filesystem::path& contentDir) : root(contentDir) { Index(); }

    // The component types reached; empty when the content has no configuration.
    std::set<std::string> FirstChapterClasses()
    {
        const JSONNodePtr settings = Read(root / "Resources" / "RootSettings.json");
        const JSONNodePtr configuration = Load(Guid(Member(settings, "configuration")));
        if (!configuration) return classes;
        for (const JSONNodePtr& entry : Items(Member(Member(configuration, "skills"), "skills")))
            entries.emplace(Text(Member(entry, "id")), entry);

        const JSONNodePtr quests = Member(configuration, "quests");
        if (const auto chapters = Items(Member(quests, "questline")); !chapters.empty()) Walk(chapters.front());
        const JSONNodePtr general = Member(configuration, "general");
        Walk(Member(general, "player"));
        Walk(Member(general, "defaultTower"));
        Walk(Member(Member(configuration, "items"), "initialItemsSources"));
        Walk(Member(Member(configuration, "talents"), "talents"));
        const JSONNodePtr balance = Load(Guid(Member(general, "balance")));
        const JSONNodePtr deckSize = Member(balance, "skillDeckSize");
        const size_t dealt = deckSize && deckSize->Type() == Kelvo::JSON::NodeType::Number ? size_t(deckSize->AsInt()) : 0;
        const auto skills = Items(Member(Member(configuration, "skills"), "skills"));
        for (size_t i = 0; i < skills.size() && i < dealt; ++i) WalkEntry(Text(Member(skills[i], "id")));
        return classes;
    }

  private:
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
    static JSONNodePtr Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return nullptr;
        std::stringstream text;
        text << in.rdbuf();
        try
        {
            return Kelvo::JSON::JSONNode::Parse(text.str());
        }
        catch (const Kelvo::JSON::JSONException&)
        {
            return nullptr;
        }
    }

    // Records by their id (their file name) or meta guid, templates by folder and name.
    void Index()
    {
        const std::filesystem::path maelon = root / "Maelon";
        if (!std::filesystem::is_directory(maelon)) return;
        const std::filesystem::path templatesDir = maelon / "Templates";
        for (const auto& item : std::filesystem::recursive_directory_iterator(maelon))
        {
            const std::filesystem::path& file = item.path();
            const std::string ext = file.extension().string();
            if (!item.is_regular_file() || (ext != ".json" && ext != ".scene")) continue;
            std::filesystem::path meta = file;
            meta += ".meta";
            const std::string guid = std::filesystem::exists(meta) ? Lower(Text(Member(Read(meta), "guid")))
                                                                   : Lower(file.stem().string());
            files.emplace(guid, file);
            if (file.parent_path().parent_path() == templatesDir && ext == ".json")
                templates[file.parent_path().filename().string()][file.stem().string()] = file;
        }
    }

    JSONNodePtr Load(const std::string& guid)
    {
        const auto it = files.find(guid);
        return it == files.end() ? nullptr : Read(it->second);
    }
    void Visit(const std::filesystem::path& file)
    {
        if (seen.insert(file).second) Walk(Read(file));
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
            if (const auto it = files.find(Guid(node)); it != files.end()) Visit(it->second);
            return;
        }
        for (const auto& [key, value] : *node->AsObject())
        {
            const std::string text = Text(value);
            if (!text.empty())
            {
                if (key == "type") classes.insert(text);
                if (const auto folder = TemplateFolders.find(key); folder != TemplateFolders.end())
                    if (const auto named = templates[folder->second].find(text); named != templates[folder->second].end())
                        Visit(named->second);
                if (key == "summonID" || key == "skillID" || key == "slaveArrowSkillID")
                    if (const auto it = files.find(Lower(text)); it != files.end()) Visit(it->second);
                if (key == "rocketCustomParams")
                    try
                    {
                        Walk(Kelvo::JSON::JSONNode::Parse(text));
                    }
                    catch (const Kelvo::JSON::JSONException&)
                    {
                    }
                WalkEntry(text);
            }
            Walk(value);
        }
    }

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

    std::filesystem::path root;
    std::map<std::string, std::filesystem::path> files;
    std::map<std::string, std::map<std::string, std::filesystem::path>> templates;
    std::map<std::string, JSONNodePtr> entries;
    std::set<std::string> walkedEntries;
    std::set<std::filesystem::path> seen;
    std::set<std::string> classes;
};

} // namespace AbilitiesTest
