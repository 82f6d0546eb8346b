/*
 * Builds the account endpoints' addresses and returns the account settings, reading CloudSettings
 * afresh on each call, so a changed setting shows at the next call.
 */
#include "online/Const.h"

#include <string_view>

#include "foundation/services/R.h"

namespace Ravik::AWS
{

std::string Const::REGION()
{
    return CloudSettings::Current().region;
}

std::string Const::IDENTITY_POOL()
{
    return CloudSettings::Current().identityPool;
}

std::string Const::PROVIDER_DEV()
{
    return CloudSettings::Current().developerProvider;
}

std::string Const::URL_AUTH_DEV()
{
    return Url(AccountEndpoint::DeveloperAuthentication, R::IsDebug);
}

std::string Const::URL_AUTH_GOOGLE()
{
    return Url(AccountEndpoint::GooglePlayGames, R::IsDebug);
}

std::string Const::URL_AUTH_APPLE()
{
    return Url(AccountEndpoint::AppleId, R::IsDebug);
}

std::string Const::URL_DELETE_USER_ACCOUNT()
{
    return Url(AccountEndpoint::DeleteUserAccount, R::IsDebug);
}

const char* Const::Path(AccountEndpoint endpoint, bool debug)
{
    if (debug) return DebugPath;
    switch (endpoint)
    {
    case AccountEndpoint::DeveloperAuthentication:
    case AccountEndpoint::AppleId: return ReleasePathV1;
    case AccountEndpoint::GooglePlayGames:
    case AccountEndpoint::DeleteUserAccount: return ReleasePathV2;
    }
    // Reached only by a value that matches none of the cases above.
    return ReleasePathV2;
}

std::string Const::Url(AccountEndpoint endpoint, bool debug)
{
    // The enumerator's value indexes accountHosts, so the two orders must match.
    std::string_view host = CloudSettings::Current().accountHosts[static_cast<size_t>(endpoint)];
    // The path begins with a slash, so the host's own trailing ones go: "h//" gives
    // "h/default/debug" in a debug build. A host of slashes alone counts as not set.
    while (!host.empty() && host.back() == '/')
        host.remove_suffix(1);
    if (host.empty()) return {};
    return std::string(host) + Path(endpoint, debug);
}

} // namespace Ravik::AWS
