#pragma once
// The content requirements of the monster attacks on the player, which the
// classes cannot repair at run time: the laser's and the Warlock bolts' skills
// fly at a speed above 0 (their flights last distance / speed), the laser's
// aim range lies within the HP bar (0 <= hpBarXMin <= hpBarXMax <= 1), a card
// burn burns within its flight (burnCardOnFlightProgressNormalized 0..1), and
// the Big Fish's circle has a radius above 0.

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckMonsterAttacks(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                         const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
