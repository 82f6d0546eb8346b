/*
 * Holds a process-wide table from projectile class name to its declared parameters, which the
 * lookups copy out either as a name-to-type map or as an ordered name list.
 */
#include "battle/projectiles/ProjectileParameterAttribute.h"

namespace BattleCore
{

namespace
{
std::unordered_map<std::string, std::vector<ProjectileParameterAttribute>>& Registry()
{
    static std::unordered_map<std::string, std::vector<ProjectileParameterAttribute>> registry;
    return registry;
}
} // namespace

void ProjectileParameterAttribute::Register(const std::string& className,
                                            std::vector<ProjectileParameterAttribute> parameters)
{
    // Replaces the whole list; parameters of an earlier registration are not merged in.
    Registry()[className] = std::move(parameters);
}

void ProjectileParameterAttribute::Unregister(const std::string& className)
{
    Registry().erase(className);
}

bool ProjectileParameterAttribute::IsDeclared(std::string_view className)
{
    // A class registered with an empty list counts as declared, though both collectors return
    // nothing for it.
    return Registry().count(std::string(className)) != 0;
}

std::unordered_map<std::string, ProjectileParameterAttribute::Type>
ProjectileParameterAttribute::CollectAttributesForType(std::string_view className)
{
    std::unordered_map<std::string, Type> out;
    auto it = Registry().find(std::string(className));
    if (it == Registry().end()) return out;
    // emplace keeps the first entry of a repeated name: "a" as a number, then "a" as text, gives
    // the number type here, while CollectAttributeNamesForType lists "a" twice.
    for (const auto& p : it->second)
        out.emplace(p.Name, p.ParameterType);
    return out;
}

std::vector<std::string>
ProjectileParameterAttribute::CollectAttributeNamesForType(std::string_view className)
{
    std::vector<std::string> out;
    auto it = Registry().find(std::string(className));
    if (it == Registry().end()) return out;
    for (const auto& p : it->second)
        out.push_back(p.Name);
    return out;
}

} // namespace BattleCore
