#pragma once
// The content requirements of the monster auras, shouts, self-buffs and heals
// that the abilities cannot repair at run time: a lane aura's skill is only a
// monster's own (a card, a tower, a talent or a chained effect casts it from
// a unit without a lane); a bot shield's template has at least one hit colour
// and a pop curve with a key; a critter heal's light flies at a
// rocketMoveSpeed above 0; a boss move speed drives the value of its skill's
// first effect, which must exist and read 0 (the battle takes an injected 0
// for "not injected", so any other record value would show through when the
// boss is at full speed).

#include <functional>
#include <map>
#include <string>

#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path ("Maelon/Data/Skills/x.json").
// fail(where, what): where is "path: member".
void CheckAuras(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees,
                const std::function<void(const std::string& where, const std::string& what)>& fail);

} // namespace Ravik::ContentTool
