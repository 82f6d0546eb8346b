#pragma once
// The content requirements of the curses and the level mutations' spells,
// which they cannot repair at run time: a skill whose cast template carries
// one of them names that class as its rocketCastEffectType; a curse lasts a
// rocketLifeSpan above 0 (a damage-taken curse or a chain of none would end in
// the frame it starts); the heal burst's template has the particle system its
// `particles` names, with a duration above 0 (its duration is the burst's
// life).

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckCurses(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                 const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
