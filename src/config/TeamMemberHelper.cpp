/*
 * Answers yes-or-no questions about monster ranks and teams from fixed rules, keeping no state.
 */
#include "config/TeamMemberHelper.h"

namespace Data
{

bool MonsterElitnessHelper::DrawHUDHPBar(MonsterElitness elitness)
{
    return elitness == MonsterElitness::Unique || elitness == MonsterElitness::SuperUnique;
}

bool TeamMemberHelper::Friendly(TeamMember a, TeamMember b)
{
    // Rows and columns: Player, Monsters, Breakable, PlayerMembers.
    static constexpr bool table[4][4] = {
        {true, false, false, true},
        {false, true, true, false},
        {false, true, true, true},
        {true, false, true, true},
    };
    const auto ia = static_cast<int32_t>(a);
    const auto ib = static_cast<int32_t>(b);
    // The enum values index the table directly, so this check must come before the lookup, and a
    // reordered TeamMember needs its rows and columns reordered too.
    if (ia < 0 || ia > 3 || ib < 0 || ib > 3)
        return false;
    // Breakable (2) with PlayerMembers (3) reads true, with Player (0) false.
    return table[ia][ib];
}

bool TeamMemberHelper::ShowDamage(TeamMember member)
{
    return member == TeamMember::Player || member == TeamMember::Monsters || member == TeamMember::PlayerMembers;
}

bool TeamMemberHelper::ShowHeal(TeamMember member) { return ShowDamage(member); }

} // namespace Data
