#pragma once
// Which monster ranks show a head-up hit-point bar.

#include "config/enums/MonsterElitness.h"

namespace Data
{

class MonsterElitnessHelper
{
public:
    // Unique and SuperUnique monsters.
    static constexpr bool DrawHUDHPBar(MonsterElitness elitness)
    {
        return elitness == MonsterElitness::Unique || elitness == MonsterElitness::SuperUnique;
    }
};

} // namespace Data
