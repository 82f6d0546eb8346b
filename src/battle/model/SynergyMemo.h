#pragma once

#include <cstdint>

#include "config/battle/SynergyEnums.h"
#include "config/battle/SynergyQuery.h"

namespace BattleCore
{

// One remembered synergised number of one reader (a skill's radius, an
// effect's duration): answered again without any walk while the unit's
// synergy slots, the rows' values and the base are unchanged; otherwise
// recomputed through the landed query's memo. One memo serves one question
// (mode, skill and key) only.
struct SynergyMemo
{
    uint64_t revision = 0;
    uint64_t values = 0;
    uint32_t baseBits = 0;
    float result = 0;
    Data::SynergyQuery::Memo query;
};

} // namespace BattleCore
