#pragma once
// The game's physics layers by enumeration, and their indices in the engine's
// layer table (skill cards, cast projectiles and targeting pick layers with it).

#include <cstdint>
#include <optional>
#include <string_view>

namespace Kelvo
{

enum class Layers : int32_t
{
    LaneSkillTargeting = 0,
    LanesAllSkillTargeting = 1,
    Rocket = 2,
    Monster = 3,
    SkillCastBlocking = 4,
};

struct LayerHelper
{
    // The value's name; none for a value outside the enumeration.
    static std::optional<std::string_view> Name(Layers layer);
    // The engine's layer index for that name; -1 when the table has no such layer
    // (or the value is outside the enumeration).
    static int32_t Int(Layers layer);
};

} // namespace Kelvo
