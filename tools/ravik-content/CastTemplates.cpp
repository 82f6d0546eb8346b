#include "CastTemplates.h"

#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;

CastComponent CastComponentOf(const std::map<std::string, JSONNodePtr>& trees, const JSONNodePtr& skill,
                              std::initializer_list<const char*> classes)
{
    const std::string name = Text(Member(skill, "rocketCastEffect"));
    if (name.empty()) return {};
    const std::string path =
        Kelvo::ResourceManager::FullPath(name, Kelvo::ResourceType::Projectile_SkillCast) + ".json";
    auto found = trees.find(path);
    if (found == trees.end()) return {};
    const JSONNodePtr components = Member(found->second, "components");
    for (int i = 0; components && components->Type() == NodeType::Array && i < components->Count(); ++i)
    {
        const std::string type = Text(Member(components[i], "type"));
        for (const char* known : classes)
            if (type == known) return {type, path, Member(components[i], "fields")};
    }
    return {};
}

} // namespace Ravik::ContentTool
