#pragma once
// The custom parameters a projectile class declares: each a name (its key in
// the skill definition's custom parameters) and a value type. Registered per
// class name when the battle registers its components, and read by the battle
// skill to type the values it reads for that class.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/json/JSONValue.h"

namespace BattleCore
{

class ProjectileParameterAttribute
{
  public:
    using Type = Kelvo::JSON::JSONValueType;

    ProjectileParameterAttribute(std::string name, Type type) : Name(std::move(name)), ParameterType(type) {}

    std::string Name;
    Type ParameterType;

    // Declares (or replaces) the parameters of a class, in field order.
    static void Register(const std::string& className, std::vector<ProjectileParameterAttribute> parameters);
    static void Unregister(const std::string& className);
    static bool IsDeclared(std::string_view className);
    // Parameter name to type; empty for a class that declares nothing.
    static std::unordered_map<std::string, Type> CollectAttributesForType(std::string_view className);
    // The parameter names in field order.
    static std::vector<std::string> CollectAttributeNamesForType(std::string_view className);
};

} // namespace BattleCore
