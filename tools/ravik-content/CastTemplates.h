#pragma once
// What the checks of the ability classes share: reading members of a record's
// JSON tree (JsonAccess.h), and finding the component of one of a set of classes on the cast
// template a skill's rocketCastEffect names.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "JsonAccess.h"
#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

using JsonAccess::Member;
using JsonAccess::Number;
using JsonAccess::Text;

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

} // namespace Ravik::ContentTool
