#pragma once
// The cloud settings of the account operations, as one table: the region, the
// identity pool, the developer provider's login name and the addresses of the
// four account endpoints. Each address is its endpoint's host (a setting)
// followed by a path that the build's debug switch picks: "/default/debug" in
// a debug build; otherwise "/default/release/v1" for developer authentication
// and Apple, "/default/release/v2" for Google and account deletion. An
// endpoint whose host is not set has no address (nothing is sent to it).
// Main thread.

#include <string>

#include "online/CloudSettings.h"

namespace Ravik::AWS
{

class Const
{
  public:
    static constexpr const char* DebugPath = "/default/debug";
    static constexpr const char* ReleasePathV1 = "/default/release/v1";
    static constexpr const char* ReleasePathV2 = "/default/release/v2";

    static std::string REGION();
    static std::string IDENTITY_POOL();
    static std::string PROVIDER_DEV();
    // By the build's debug switch (R::IsDebug).
    static std::string URL_AUTH_DEV();
    static std::string URL_AUTH_GOOGLE();
    static std::string URL_AUTH_APPLE();
    static std::string URL_DELETE_USER_ACCOUNT();

    static const char* Path(AccountEndpoint endpoint, bool debug);
    // Host and path; empty when the host is not set.
    static std::string Url(AccountEndpoint endpoint, bool debug);
};

} // namespace Ravik::AWS
