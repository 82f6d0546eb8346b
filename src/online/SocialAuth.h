#pragma once
// The player's platform games account (Google Play Games on Android): signs
// in, keeps whether the last attempt succeeded, the account's display name
// (stored under "social_auth_user_name", so it is known after a restart) and
// the ID token of the last successful sign-in in this run (memory only).
//
// An attempt starts with a silent try (LoginAsync) or an interactive one
// (LoginForcedAsync) and completes once, calling its callback: a status that
// needs the platform's sign-in interface goes on with an interactive try; the
// first internal error signs out and retries interactively, a second one
// fails; every other status ends the attempt, signed in exactly on success.
// A login asked for while an attempt runs answers at once, and the running
// attempt keeps its own callback. Only Android outside the editor has the
// platform: in the editor an attempt fails at once, on another platform too
// ("SocialAuth.login() platform[{0}] no action taken!" logged).
//
// A component on the persistent object "SocialAuth", created by the start-up
// hook or on first use. Main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "online/PersistentService.h"
#include "platform/social/PlatformSignIn.h"

namespace Ravik
{

class SocialAuth final : public PersistentService<SocialAuth>
{
  public:
    static constexpr const char* ObjectName = "SocialAuth";
    static constexpr const char* UserNameKey = "social_auth_user_name";
    static constexpr const char* NoActionText = "SocialAuth.login() platform[{0}] no action taken!";
    static constexpr const char* StatusText = "SocialAuth.onAuthenticatedGPlay({0})";

    using Callback = std::function<void()>;

    // Start-up hook: creates the instance.
    static void Load() { Instance(); }

    static bool Authenticated();
    // The stored name, read again on every call; none when absent.
    static std::optional<std::string> UserName();
    // None until a sign-in succeeded in this run.
    static std::optional<std::string> UserIdToken();
    static void LoginAsync(Callback callback);
    static void LoginForcedAsync(Callback callback);

    void OnCreate() override;

  private:
    void Login(Callback callback, bool interactive);
    void SignIn(bool interactive);
    void OnStatus(Engine::SignInStatus status, bool interactive);
    void Complete(bool success);
    // Stores the name and flushes; an empty one deletes the key.
    static void SetUserName(std::string_view name);

    bool authenticated = false;
    bool authenticating = false;
    bool usedRetryInternalError = false;
    std::optional<std::string> userIdToken;
    Callback callbackAuthenticate;
};

} // namespace Ravik
