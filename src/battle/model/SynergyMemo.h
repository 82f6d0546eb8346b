#pragma once

#include <cstdint>

#include "config/battle/SynergyEnums.h"
#include "config/battle/SynergyQuery.h"

namespace BattleCore
{

class BattleMonster;

// One remembered synergised number of one reader (a skill's radius, an
// effect's duration): answered again without any walk while the unit's
// synergy slots, the rows' values, the question's mode and the base are
// unchanged; otherwise recomputed through the landed query's memo.
struct SynergyMemo
{
    const BattleMonster* unit = nullptr;
    uint64_t revision = 0;
    uint64_t values = 0;
    uint32_t baseBits = 0;
    Data::SynergyMode mode{};
    float result = 0;
    Data::SynergyQuery::Memo query;
};

} // namespace BattleCore
