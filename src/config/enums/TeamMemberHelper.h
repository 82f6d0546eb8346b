#pragma once
// Friendliness between teams and which teams show damage and heal numbers.

#include <cstdint>

#include "config/enums/TeamMember.h"

namespace Data
{

class TeamMemberHelper
{
  public:
    // Symmetric: Player and PlayerMembers are friends, Monsters and Breakable
    // are friends, Breakable is friendly to everyone but the Player. Values
    // outside the enumeration are friendly to nobody.
    static constexpr bool Friendly(TeamMember a, TeamMember b)
    {
        constexpr bool table[4][4] = {
            {true, false, false, true},
            {false, true, true, false},
            {false, true, true, true},
            {true, false, true, true},
        };
        const auto i = static_cast<int32_t>(a);
        const auto j = static_cast<int32_t>(b);
        if (i < 0 || i > 3 || j < 0 || j > 3) return false;
        return table[i][j];
    }
    static constexpr bool ShowDamage(TeamMember t)
    {
        return t == TeamMember::Player || t == TeamMember::Monsters || t == TeamMember::PlayerMembers;
    }
    static constexpr bool ShowHeal(TeamMember t) { return ShowDamage(t); }
};

} // namespace Data
