#pragma once
// What a unit is initialised with: its definition, team, level and, for a
// summoned unit, its summoner and the summon effect. BUInit adds the scene
// unit's life span.

#include <cstdint>
#include <memory>

#include "config/Monster.h"
#include "config/enums/TeamMember.h"

namespace BattleCore
{

class BattleMonster;
class BattleEffectSummon;

struct BMInit
{
    BMInit() = default;
    // Level 1, no parent, no summon effect.
    BMInit(std::shared_ptr<const Data::Monster> monster, Data::TeamMember team)
        : monster(std::move(monster)), team(team), level(1)
    {
    }

    std::shared_ptr<const Data::Monster> monster;
    Data::TeamMember team = Data::TeamMember::Player;
    int32_t level = 0;
    BattleMonster* parent = nullptr;
    BattleEffectSummon* summonEffect = nullptr;
};

struct BUInit : BMInit
{
    BUInit() = default;
    // Level 1, no parent, no summon effect, unlimited life.
    BUInit(std::shared_ptr<const Data::Monster> monster, Data::TeamMember team) : BMInit(std::move(monster), team) {}

    // Seconds; 0 = unlimited.
    float lifeSpan = 0;
};

} // namespace BattleCore
