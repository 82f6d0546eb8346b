#pragma once

#include <cstdint>

namespace BattleCore
{

// One remembered synergised number of one reader (a skill's radius, an
// effect's duration): answered again while the unit's synergy stamp and the
// base are unchanged; otherwise recomputed through the unit's slots. One memo
// serves one question (mode, skill and key) only. Small and flat, since every
// skill and effect carries several.
struct SynergyMemo
{
    // 0 is no unit's stamp: a new memo never matches.
    uint64_t stamp = 0;
    uint32_t baseBits = 0;
    float result = 0;
};

} // namespace BattleCore
