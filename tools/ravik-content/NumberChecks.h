#pragma once
// The numbers the battle cannot run with, beside those the checks of each
// ability class report: a skill that flies by its rocket type (to its target,
// or towards a point without a life span) at a speed not above 0; a missile
// that cannot fly or a volley whose waves cannot be paced; a range drawn by
// the game (counts, levels, distances) whose minimum exceeds its maximum; a
// boss entrance whose rocketLifeSpan ends before its boss's entrance clip
// reveals it (its end releases the boss, which then shows too early); and the
// campaign's numbers (CampaignChecks.h). Each failure names the file, the
// field, the value and why.

#include <map>
#include <string>

#include "CastTemplates.h"
#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool
{

// trees: every JSON asset by its content path.
void CheckNumbers(const std::map<std::string, Kelvo::JSON::JSONNodePtr>& trees, const CheckFail& fail);

} // namespace Ravik::ContentTool
