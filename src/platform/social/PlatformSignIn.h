#pragma once
// The platform's games-account sign-in with an ID token (the Android games
// account). A try is silent (the platform never shows its sign-in interface)
// or interactive (it may); the platform answers each try with one status, on
// the main thread and never inside the call. A successful try leaves the
// account's ID token (when the configuration asked for one) and display name
// readable until a sign-out. Before Configure every try fails as a developer
// error, as the platform does when nothing was set up.
//
// No games account exists on this machine: the answer of each try is scripted
// (QueueStatus, SetAccount). An unscripted try answers as a device without a
// signed-in account: a silent try needs the sign-in interface, an interactive
// one is cancelled. Configuration, tries and sign-outs are recorded for tests.
// Main thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

enum class SignInStatus
{
    Success,
    // Only the platform's sign-in interface can go on: a silent try cannot.
    SignInRequired,
    InternalError,
    Cancelled,
    NetworkError,
    DeveloperError,
};

// "Success", "SignInRequired", ...
std::string_view SignInStatusName(SignInStatus status);
std::string ToText(SignInStatus status);

struct SignInConfiguration
{
    bool requestIdToken = false;
    // The platform library's own debug log.
    bool debugLog = false;
};

struct SignInAccount
{
    std::string idToken;
    std::string displayName;
};

class PlatformSignIn
{
  public:
    static void Configure(SignInConfiguration configuration);
    static bool Configured();
    static const SignInConfiguration& Configuration();

    // Starts one try; `done` gets its status once, on the main thread.
    static void Authenticate(bool interactive, std::function<void(SignInStatus)> done);
    static void SignOut();
    static bool SignedIn();
    // Of the signed-in account; empty when signed out (the token also when
    // the configuration asked for none).
    static std::string IdToken();
    static std::string DisplayName();

    // --- The scripted platform ---
    // The answer of the next unanswered try, in order.
    static void QueueStatus(SignInStatus status);
    // The account a successful try signs in to.
    static void SetAccount(SignInAccount account);
    // The interactive flag of every try so far, in order.
    static const std::vector<bool>& Tries();
    static int SignOuts();
    // Unconfigured, signed out, nothing scripted or recorded.
    static void Reset();
};

} // namespace Engine
