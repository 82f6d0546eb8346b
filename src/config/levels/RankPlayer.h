#pragma once
// One leaderboard row, filled by the online ranking and the ranking screen;
// and the player kinds and genders the profile knows.

#include <cstdint>
#include <string>

#include "assets/AssetRef.h"
#include "config/enums/EnumText.h"
#include "foundation/json/Record.h"

namespace Ravik
{

enum class PlayerType : int32_t
{
    Unset = 0,
    Debug = 1,
    Live = 2,
};

constexpr EnumTable<PlayerType, 3> EnumNames(PlayerType)
{
    using E = PlayerType;
    return {false, {{{E::Unset, "Unset"}, {E::Debug, "Debug"}, {E::Live, "Live"}}}};
}
inline std::string ToText(PlayerType value)
{
    return EnumText(value);
}

enum class PlayerGender : int32_t
{
    Unset = 0,
    Male = 1,
    Female = 2,
};

constexpr EnumTable<PlayerGender, 3> EnumNames(PlayerGender)
{
    using E = PlayerGender;
    return {false, {{{E::Unset, "Unset"}, {E::Male, "Male"}, {E::Female, "Female"}}}};
}
inline std::string ToText(PlayerGender value)
{
    return EnumText(value);
}

// A gender the profile offers, with its icon.
class GenderOption
{
  public:
    PlayerGender gender = PlayerGender::Unset;
    Kelvo::AssetSystem::SpriteRef icon;

    KELVO_RECORD(GenderOption, KELVO_FIELD(gender), KELVO_FIELD(icon))
};

class RankPlayer
{
  public:
    // Player id.
    std::string id;
    std::string name;
    int32_t power = 0;
    PlayerType ptype = PlayerType::Unset;
    PlayerGender gender = PlayerGender::Unset;
    // Country code.
    std::string country;
    // Player icon id.
    std::string avatar;
    // Position.
    int32_t rank = 0;
    // The row of the local player.
    bool isPlayer = false;

    KELVO_RECORD(RankPlayer, KELVO_FIELD(id), KELVO_FIELD(name), KELVO_FIELD(power), KELVO_FIELD(ptype),
                 KELVO_FIELD(gender), KELVO_FIELD(country), KELVO_FIELD(avatar), KELVO_FIELD(rank),
                 KELVO_FIELD(isPlayer))
};

} // namespace Ravik
