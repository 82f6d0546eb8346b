#pragma once
// The content requirements of the passives, which they cannot repair at run
// time: a timer passive (the mines, the boulders, the increase over time, the
// regeneration talent) needs its interval parameter above 0, or its timer
// never advances; the mines and the boulders name, by "configurationSkillId",
// an entry of the configuration's skill list; and the entry descriptions of
// their templates have a text in the default language, with as many
// placeholders as the class fills (the absorb one, the increase two).

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckPassives(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                   const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
