#pragma once
// The content requirements of the tower shots, which the shots themselves
// cannot repair at run time: a skill whose cast template is one of them flies
// at a speed above 0 and names that class as its rocketCastEffectType; the
// master arrow's clip lists are not empty, its point launch starts at the
// spawn bone (else its origin equals its point and it has no direction), and
// with a split or multi shot its slaveArrowSkillID names a skill whose
// template is a follow-up arrow; the mortar's and the skull's impact clips
// are not empty.

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckTowerShots(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                     const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
