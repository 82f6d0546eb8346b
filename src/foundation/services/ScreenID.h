#pragma once
// The hub's tab screens, numbered as stored settings and content keep them. The
// application shell owns the screens; the runtime switches store an override.

#include <cstdint>

namespace Ravik
{

enum class ScreenID : int32_t
{
    None = 0,
    Shop = 3,
    World = 4,
    Equipment = 5,
    Skills = 6,
    Talents = 7,
};

// The value's name as written above ("World"); empty for a number without one.
constexpr const char* ScreenIDName(ScreenID id)
{
    switch (id)
    {
    case ScreenID::None: return "None";
    case ScreenID::Shop: return "Shop";
    case ScreenID::World: return "World";
    case ScreenID::Equipment: return "Equipment";
    case ScreenID::Skills: return "Skills";
    case ScreenID::Talents: return "Talents";
    }
    return "";
}

} // namespace Ravik
