#pragma once
// The login the player chose, and the identity providers linked to the account
// as flags. Both are stored as their numbers.

#include <cstdint>

namespace Ravik
{

enum class LoginMode : int32_t
{
    Unselected = 0,
    Default = 1,
    PlatformSpecific = 2,
    Facebook = 3,
};

enum class LoginModeFlag : int32_t
{
    None = 0,
    Default = 1,
    GooglePlayGames = 2,
    Apple = 4,
    Facebook = 8,
};

constexpr LoginModeFlag operator|(LoginModeFlag a, LoginModeFlag b)
{
    return static_cast<LoginModeFlag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr LoginModeFlag operator&(LoginModeFlag a, LoginModeFlag b)
{
    return static_cast<LoginModeFlag>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr LoginModeFlag& operator|=(LoginModeFlag& a, LoginModeFlag b)
{
    return a = a | b;
}

} // namespace Ravik
