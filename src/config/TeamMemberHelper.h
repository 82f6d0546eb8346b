#pragma once
// Battle classifications: which monster ranks show a head-up hit-point bar,
// which teams are friendly to each other, and which teams show floating
// damage and heal numbers.

#include "config/enums/MonsterElitness.h"
#include "config/enums/TeamMember.h"

namespace Data
{

class MonsterElitnessHelper
{
public:
    // Unique and SuperUnique monsters.
    static bool DrawHUDHPBar(MonsterElitness elitness);
};

class TeamMemberHelper
{
public:
    // Symmetric: a team is friendly to itself; players and their members are
    // friends, monsters and breakables are friends, and breakables are
    // friendly to the player's members but not to the player. A value outside
    // the enumeration is friendly to nobody.
    static bool Friendly(TeamMember a, TeamMember b);
    // Player, Monsters and PlayerMembers; not Breakable or another value.
    static bool ShowDamage(TeamMember member);
    static bool ShowHeal(TeamMember member);
};

} // namespace Data
