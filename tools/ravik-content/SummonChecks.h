#pragma once
// The content requirements of the summon abilities, which they cannot repair
// at run time: a skill whose cast template is one of them has the summon rows
// it summons from (the egg rows 0 and 1, the golem and the necromancer at
// least one, the summoner casts row 0); the egg flies at a speed above 0 and
// its egg monster's skin raises 101, 102 and 103 and ends its death clip; the
// golem's skill outlives its caster's death (rocketDestroyOnDeath off) and
// every monster wearing it has a skin with the "hasSummonOnDeath" branch that
// raises 101.

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckSummons(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                  const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
