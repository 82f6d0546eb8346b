#pragma once
// What the checks of the ability classes share: reading members of a record's
// JSON tree (JsonAccess.h), finding the component of one of a set of classes on the cast
// template a skill's rocketCastEffect names, and the one wording of a number
// that must be above 0.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "JsonAccess.h"
#include "foundation/json/JSONNode.h"
#include "foundation/services/ResourceType.h"

namespace Ravik::ContentTool
{

using JsonAccess::Member;
using JsonAccess::Number;
using JsonAccess::Text;
using JsonAccess::Count;

// The content path of the JSON asset of that name and type ("{folder}/{name}.json").
std::string AssetPath(std::string_view name, Kelvo::ResourceType type);
// The tree at that content path; null when there is none.
const Kelvo::JSON::JSONNodePtr* FindTree(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                                         const std::string& path);

// The component of one of the classes on a skill's cast template.
struct CastComponent
{
    std::string className;
    std::string templatePath;
    Kelvo::JSON::JSONNodePtr fields;
};
// trees: every JSON asset by its content path. None (an empty class name)
// when the skill names no template or its template has none of the classes.
CastComponent CastComponentOf(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                              const Kelvo::JSON::JSONNodePtr& skill, std::initializer_list<const char*> classes);

// fail(where, what): where is "path: member".
using CheckFail = std::function<void(const std::string& where, const std::string& what)>;
// A member of the record the battle divides by or waits on: unless it is a
// number above 0, one failure at "{path}: {field}" reading "{who} needs a
// {field} above 0{why}; it has {value}" (the value "none" when absent).
void NeedsAbove0(const Kelvo::JSON::JSONNodePtr& record, const std::string& path, std::string_view field,
                 std::string_view who, const CheckFail& fail, std::string_view why = {});

} // namespace Ravik::ContentTool
