#pragma once
// The campaign's content that the game reads by id and would quietly give up
// on: the first battle's tutorial, whose deck must hold its four lesson cards
// and deal them in their order through its override sequence (else the level
// starts without its lessons), and the unlock rules, whose source must name a
// quest level of the configuration's chapters ("C{chapter}D{difficulty}L{level}")
// (else the rule reads as none and its target is never locked).

#include <map>
#include <string>

#include "CastTemplates.h"
#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path.
void CheckCampaign(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees, const CheckFail& fail);

} // namespace Ravik::ContentTool
