#pragma once
// The kinds of wave the battle HUD announces and marks on the wave progress
// line: a special wave and a boss wave.

#include <cstdint>

namespace Ravik
{

enum class EncounterType : int32_t
{
    Special = 0,
    Boss = 1,
};

} // namespace Ravik
