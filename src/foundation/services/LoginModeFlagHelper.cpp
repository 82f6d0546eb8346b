/*
 * Translates provider names into flag bits through one process-wide table, and flag bits back into
 * text. The table keeps the four names and a map derived from them, built on first use.
 * SetProviderNames changes both together, so it affects only later calls of BuildLoginModeFlag.
 */
#include "foundation/services/LoginModeFlagHelper.h"

#include <utility>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{
struct Table
{
    LoginModeFlagHelper::ProviderNames names;
    std::map<std::string, LoginModeFlag, std::less<>> flags;

    // emplace keeps an existing key, so the old entries must go first. If two providers share a
    // name, the earlier line below wins.
    void Rebuild()
    {
        flags.clear();
        flags.emplace(names.developer, LoginModeFlag::Default);
        flags.emplace(names.google, LoginModeFlag::GooglePlayGames);
        flags.emplace(names.facebook, LoginModeFlag::Facebook);
        flags.emplace(names.apple, LoginModeFlag::Apple);
    }
};

Table& State()
{
    static Table table = []
    {
        Table t;
        t.Rebuild();
        return t;
    }();
    return table;
}
} // namespace

void LoginModeFlagHelper::SetProviderNames(const ProviderNames& names)
{
    State().names = names;
    State().Rebuild();
}

const LoginModeFlagHelper::ProviderNames& LoginModeFlagHelper::Names()
{
    return State().names;
}

const std::map<std::string, LoginModeFlag, std::less<>>& LoginModeFlagHelper::providerToFlag()
{
    return State().flags;
}

// Names must match exactly, including case. With the default names, Google and Apple give 2 | 4 =
// 6.
LoginModeFlag LoginModeFlagHelper::BuildLoginModeFlag(const std::vector<std::string>& providers)
{
    LoginModeFlag result = LoginModeFlag::None;
    const auto& flags = providerToFlag();
    for (const auto& name : providers)
    {
        auto it = flags.find(name);
        if (it == flags.end())
        {
            Engine::Log::Warning(Engine::Format(UnknownProviderText, name));
            continue;
        }
        result |= it->second;
    }
    return result;
}

// The order is that of the array, not of linking: 6 gives "GooglePlayGames, Apple". Bits outside
// the array are ignored, so 16 alone gives "None".
std::string ToText(LoginModeFlag flags)
{
    static constexpr std::pair<LoginModeFlag, const char*> names[] = {
        {LoginModeFlag::Default, "Default"},
        {LoginModeFlag::GooglePlayGames, "GooglePlayGames"},
        {LoginModeFlag::Apple, "Apple"},
        {LoginModeFlag::Facebook, "Facebook"},
    };
    std::string text;
    for (const auto& [flag, name] : names)
        if ((flags & flag) == flag)
        {
            if (!text.empty()) text += ", ";
            text += name;
        }
    return text.empty() ? "None" : text;
}

} // namespace Ravik
