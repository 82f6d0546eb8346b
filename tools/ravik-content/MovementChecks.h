#pragma once
// The content requirements of the frog's jump, which it cannot repair at run
// time: a skill whose cast template is a jump lasts some time (a
// rocketLifeSpan above 0, or, when the template jumps by speed, a
// rocketMoveSpeed above 0) and the template's height amplifier divides by a
// number above 0.

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckMovementAbilities(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                            const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
