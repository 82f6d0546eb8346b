#pragma once
// Turns the identity-provider names of the logins linked to an account into
// LoginModeFlag bits. The names are settings of the identity service, which sets
// them at start-up; the defaults are the usual provider names of the platforms.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/services/LoginMode.h"

namespace Ravik
{

class LoginModeFlagHelper
{
  public:
    struct ProviderNames
    {
        std::string developer = "login.ravik.game";
        std::string google = "accounts.google.com";
        std::string facebook = "graph.facebook.com";
        std::string apple = "appleid.apple.com";
    };
    static constexpr const char* UnknownProviderText =
        "LoginModeFlagHelper.BuildLoginModeFlag() unknown provider [{0}]!";

    // Replaces the four names of the table.
    static void SetProviderNames(const ProviderNames& names);
    static const ProviderNames& Names();
    // Provider name -> flag, four entries.
    static const std::map<std::string, LoginModeFlag, std::less<>>& providerToFlag();

    // The union of the flags of the names in the list; a name given twice counts
    // once. A name that is not in the table adds nothing (logged as a warning).
    static LoginModeFlag BuildLoginModeFlag(const std::vector<std::string>& providers);
};

// The set flags by name, joined by ", " ("Default, GooglePlayGames"); "None" when none is.
std::string ToText(LoginModeFlag flags);

} // namespace Ravik
