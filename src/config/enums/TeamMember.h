#pragma once
// The team a battle unit belongs to.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class TeamMember : int32_t
{
    Player = 0,
    Monsters = 1,
    Breakable = 2,
    PlayerMembers = 3,
};

constexpr Ravik::EnumTable<TeamMember, 4> EnumNames(TeamMember)
{
    return {false, {{
        {TeamMember::Player, "Player"},
        {TeamMember::Monsters, "Monsters"},
        {TeamMember::Breakable, "Breakable"},
        {TeamMember::PlayerMembers, "PlayerMembers"},
    }}};
}

inline std::string ToText(TeamMember value) { return Ravik::EnumText(value); }

} // namespace Data
