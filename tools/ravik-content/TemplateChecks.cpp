#include "TemplateChecks.h"

#include <map>
#include <set>

namespace Ravik::ContentTool
{

using Kelvo::JSON::JSONException;
using Kelvo::JSON::JSONNode;
using Kelvo::JSON::JSONNodePtr;
using Kelvo::JSON::NodeType;

namespace
{
constexpr const char* SkillsFolder = "Maelon/Data/Skills/";
constexpr const char* MonstersFolder = "Maelon/Data/Monsters/";
constexpr const char* CastFolder = "Projectiles_SkillCast";
constexpr const char* TargetingFolder = "Projectiles_SkillTargeting";
constexpr const char* EffectFolder = "Projectiles_Effect";
constexpr const char* SkinFolder = "MonsterSkins";
constexpr const char* SpawnFolder = "MonsterSpawnEffects";

// A template: its folder below Maelon/Templates, its name (the file's stem)
// and the component types of its root object.
struct Templates
{
    std::map<std::string, std::map<std::string, std::set<std::string>>> byFolder;

    const std::set<std::string>* Find(const std::string& folder, const std::string& name) const
    {
        auto f = byFolder.find(folder);
        if (f == byFolder.end()) return nullptr;
        auto t = f->second.find(name);
        return t == f->second.end() ? nullptr : &t->second;
    }
};

Templates Collect(const std::vector<ContentTree>& trees)
{
    Templates templates;
    const std::string prefix = TemplateChecks::TemplatesFolder;
    for (const ContentTree& tree : trees)
    {
        if (!tree.path.starts_with(prefix) || !tree.path.ends_with(".json")) continue;
        const std::string rest = tree.path.substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos) continue;
        std::set<std::string>& types =
            templates.byFolder[rest.substr(0, slash)][rest.substr(slash + 1, rest.size() - slash - 1 - 5)];
        const JSONNodePtr components = tree.root ? tree.root["components"] : JSONNodePtr();
        for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
            if (const JSONNodePtr type = components[i]["type"]; type && type->Type() == NodeType::String)
                types.insert(type->AsString());
    }
    return templates;
}

std::string Text(const JSONNodePtr& node, const char* key)
{
    const JSONNodePtr value = node ? node[key] : JSONNodePtr();
    return value && value->Type() == NodeType::String ? value->AsString() : std::string();
}

int Number(const JSONNodePtr& node, const char* key)
{
    const JSONNodePtr value = node ? node[key] : JSONNodePtr();
    return value && value->Type() == NodeType::Number ? value->AsInt() : 0;
}
} // namespace

void TemplateChecks::Check(const std::vector<ContentTree>& trees, const std::function<void(std::string)>& fail)
{
    const Templates templates = Collect(trees);
    // The named template, or a failure naming the file, the field and the folder.
    auto named = [&](const ContentTree& tree, const std::string& field, const std::string& name,
                     const char* folder) -> const std::set<std::string>* {
        const std::set<std::string>* types = templates.Find(folder, name);
        if (!types)
            fail(tree.path + ": " + field + ": [" + name + "] names no template in " + TemplatesFolder + folder);
        return types;
    };
    auto noneForZero = [&](const ContentTree& tree, const std::set<std::string>& types, const char* type) {
        if (types.count(type) && Number(tree.root, "maxTargets") == 0)
            fail(tree.path + ": maxTargets: 0 picks nobody with " + type +
                 " (for every other strike 0 means all); give it its count");
    };
    for (const ContentTree& tree : trees)
    {
        if (!tree.root || tree.root->Type() != NodeType::Object) continue;
        if (tree.path.starts_with(SkillsFolder))
        {
            const std::string cast = Text(tree.root, "rocketCastEffect");
            if (Number(tree.root, "rocketType") != 0)
            {
                if (cast.empty())
                    fail(tree.path + ": rocketCastEffect: a skill with a rocketType launches a cast template; "
                                     "name one or leave the rocket type out");
                else if (const std::set<std::string>* types = named(tree, "rocketCastEffect", cast, CastFolder))
                    noneForZero(tree, *types, BoulderClass);
            }
            if (const std::string marker = Text(tree.root, "rocketTargetingEffect"); !marker.empty())
                if (const std::set<std::string>* types = named(tree, "rocketTargetingEffect", marker, TargetingFolder))
                    noneForZero(tree, *types, PreselectClass);
            for (const char* list : {"effects", "conditionEffects"})
            {
                const JSONNodePtr rows = tree.root[list];
                for (int i = 0; rows && rows->Type() == NodeType::Array && i < rows->Count(); ++i)
                {
                    const JSONNodePtr used = rows[i]["used"];
                    if (used && used->Type() == NodeType::Bool && !used->AsBool()) continue;
                    if (const std::string rocket = Text(rows[i], "rocket"); !rocket.empty())
                        named(tree, std::string(list) + "[" + std::to_string(i) + "].rocket", rocket, EffectFolder);
                }
            }
            if (const std::string params = Text(tree.root, "rocketCustomParams"); !params.empty())
            {
                std::string problem;
                try
                {
                    const JSONNodePtr parsed = JSONNode::Parse(params);
                    if (!parsed || parsed->Type() != NodeType::Object) problem = "not a JSON object";
                }
                catch (const JSONException& e)
                {
                    problem = e.what();
                }
                if (!problem.empty())
                    fail(tree.path + ": rocketCustomParams: " + problem +
                         "; the game would play the skill with its defaults");
            }
        }
        else if (tree.path.starts_with(MonstersFolder))
        {
            if (const std::string skin = Text(tree.root, "skinTemplate"); !skin.empty())
                named(tree, "skinTemplate", skin, SkinFolder);
            if (const std::string spawn = Text(tree.root, "spawnEffect"); !spawn.empty())
                named(tree, "spawnEffect", spawn, SpawnFolder);
        }
    }
}

} // namespace Ravik::ContentTool
