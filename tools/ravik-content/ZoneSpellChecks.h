#pragma once
// The content requirements of the trap, sweep and zone spells that the
// spells cannot repair at run time: a blizzard strikes at most maxTargets
// monsters (0 strikes nobody) and sweeps at a speed above 0; a tornado travels
// up the aimed lane, so its skill is aimed at a lane; a trap names its growth
// time ("expandDuration", 0 for the full radius at once, never below) and
// radii above 0 in its custom parameters.

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckZoneSpells(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                     const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
