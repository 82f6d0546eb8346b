/*
 * Gives the ability checks their common lookups over the map of JSON trees, from asset name to
 * path, to tree, to the wanted component of a cast template. A lookup that finds nothing returns
 * null or an empty result, not a failure, so the caller decides whether absence is a problem.
 * NeedsAbove0 is the one function here that reports.
 */
#include "CastTemplates.h"

#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;

namespace
{
constexpr const char* JsonSuffix = ".json";
constexpr const char* NeedsAbove0Text = "{0} needs a {1} above 0{2}; it has {3}";
} // namespace

std::string AssetPath(std::string_view name, Kelvo::ResourceType type)
{
    return Kelvo::ResourceManager::FullPath(name, type) + JsonSuffix;
}

const JSONNodePtr* FindTree(const std::map<std::string, JSONNodePtr>& trees, const std::string& path)
{
    auto it = trees.find(path);
    return it == trees.end() ? nullptr : &it->second;
}

CastComponent CastComponentOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill,
                              std::initializer_list<const char*> classes)
{
    // This member holds the template's plain name, not a reference object, so no guid is
    // unwrapped.
    const std::string name = Text(Member(skill, "rocketCastEffect"));
    if (name.empty()) return {};
    const std::string path = AssetPath(name, Kelvo::ResourceType::Projectile_SkillCast);
    auto found = trees.find(path);
    if (found == trees.end()) return {};
    const JSONNodePtr components = Member(found->second, "components");
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
    {
        const std::string type = Text(Member(components[i], "type"));
        // The template's component order decides, not the order of classes: the first component
        // whose type is in the list wins.
        for (const char* known : classes)
            if (type == known) return {type, path, Member(components[i], "fields")};
    }
    return {};
}

void NeedsAbove0(const JSONNodePtr& record, const std::string& path, std::string_view field, std::string_view who,
                 const CheckFail& fail, std::string_view why)
{
    const JSONNodePtr value = Member(record, field);
    const bool number = value && value->Type() == NodeType::Number;
    // A missing member, a text and a NaN all fall through to the failure along with 0 and negative
    // numbers. The first two are shown as "none".
    if (number && value->AsFloat() > 0) return;
    fail(path + ": " + std::string(field),
         Engine::Format(NeedsAbove0Text, who, field, why,
                        number ? Engine::ToText(value->AsFloat()) : std::string("none")));
}

} // namespace Ravik::ContentTool
