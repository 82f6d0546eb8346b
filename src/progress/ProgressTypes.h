#pragma once
// The small enumerations of the save document and its cloud push. Their
// numbers are stored and reported: never change them.

#include <cstdint>
#include <string>

// PlayerType and PlayerGender are shared with the leaderboard rows.
#include "config/levels/RankPlayer.h"

namespace Ravik
{

// Why all local progress is forgotten: a social-account switch keeps the login data.
enum class ClearPurpose : int32_t
{
    Full = 0,
    FacebookSwitch = 1,
};

// The one result of a cloud push.
enum class ServerSyncResult : int32_t
{
    Success = 0,
    SuccessUpToDate = 1,
    Error = 10,
    ErrorBehind = 11,
    ErrorAlreadySyncing = 12,
};

constexpr EnumTable<ServerSyncResult, 5> EnumNames(ServerSyncResult)
{
    using E = ServerSyncResult;
    return {false,
            {{{E::Success, "Success"},
              {E::SuccessUpToDate, "SuccessUpToDate"},
              {E::Error, "Error"},
              {E::ErrorBehind, "ErrorBehind"},
              {E::ErrorAlreadySyncing, "ErrorAlreadySyncing"}}}};
}
inline std::string ToText(ServerSyncResult value)
{
    return EnumText(value);
}

} // namespace Ravik
