/*
 * Runs a sign-in attempt as a small state machine: Login marks it as running, SignIn asks the
 * platform, OnStatus starts another try or ends it, and Complete stores the result and calls back.
 * The authenticating flag admits one attempt at a time and is cleared only in Complete, so a path
 * that ends an attempt has to go through it.
 */
#include "online/SocialAuth.h"

#include <utility>

#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/engine/Handle.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik
{

using Engine::PlatformInfo;
using Engine::PlatformSignIn;
using Engine::SignInStatus;
using Engine::StoredSettings;

void SocialAuth::OnCreate()
{
    PersistentService::OnCreate();
    if (PlatformInfo::Platform() == Engine::RuntimePlatform::Android && !PlatformInfo::IsEditor())
        PlatformSignIn::Configure({/*requestIdToken*/ true, /*debugLog*/ PlatformInfo::IsDebugBuild()});
}

bool SocialAuth::Authenticated()
{
    // Uses Existing, so that asking for the state does not create the service.
    return Existing() && Existing()->authenticated;
}

std::optional<std::string> SocialAuth::UserName()
{
    if (!StoredSettings::HasKey(UserNameKey)) return std::nullopt;
    return StoredSettings::GetString(UserNameKey);
}

std::optional<std::string> SocialAuth::UserIdToken()
{
    return Existing() ? Existing()->userIdToken : std::nullopt;
}

void SocialAuth::LoginAsync(Callback callback)
{
    if (SocialAuth* auth = Instance()) return auth->Login(std::move(callback), false);
    // Without a runtime the callback still runs, so a caller waiting for it goes on; the outcome
    // has to be read from Authenticated().
    if (callback) callback();
}

void SocialAuth::LoginForcedAsync(Callback callback)
{
    if (SocialAuth* auth = Instance()) return auth->Login(std::move(callback), true);
    if (callback) callback();
}

void SocialAuth::Login(Callback callback, bool interactive)
{
    if (authenticating)
    {
        // The running attempt has not finished, so Authenticated() still tells the result of the
        // one before.
        if (callback) callback();
        return;
    }
    callbackAuthenticate = std::move(callback);
    authenticating = true;
    // Reset here and not in SignIn, which also runs for retries; otherwise repeated internal
    // errors would retry without end.
    usedRetryInternalError = false;
    SignIn(interactive);
}

void SocialAuth::SignIn(bool interactive)
{
    if (PlatformInfo::IsEditor()) return Complete(false);
    if (PlatformInfo::Platform() != Engine::RuntimePlatform::Android)
    {
        Engine::Log::Error(Engine::Format(NoActionText, PlatformInfo::PlatformName()));
        return Complete(false);
    }
    // The answer may come after this component is destroyed; the handle then gives null and the
    // status is dropped.
    Engine::Handle<SocialAuth> self(this);
    PlatformSignIn::Authenticate(interactive,
                                 [self, interactive](SignInStatus status)
                                 {
                                     if (SocialAuth* auth = self.Get()) auth->OnStatus(status, interactive);
                                 });
}

void SocialAuth::OnStatus(SignInStatus status, bool interactive)
{
    Engine::Log::Message(Engine::Format(StatusText, status));
    // An interactive try that still asks for the interface would only ask again.
    if (status == SignInStatus::SignInRequired && !interactive) return SignIn(true);
    // The longest attempt has three tries: a silent one that needs the interface, an interactive
    // one with an internal error, and the retry, whose status ends it.
    if (status == SignInStatus::InternalError && !usedRetryInternalError)
    {
        usedRetryInternalError = true;
        PlatformSignIn::SignOut();
        return SignIn(true);
    }
    Complete(status == SignInStatus::Success);
}

void SocialAuth::Complete(bool success)
{
    authenticating = false;
    authenticated = success;
    // A failed attempt keeps the earlier token and stored name, so UserIdToken() can hold a value
    // while Authenticated() is false.
    if (success)
    {
        userIdToken = PlatformSignIn::IdToken();
        SetUserName(PlatformSignIn::DisplayName());
    }
    // Taken first: the callback may start the next attempt with a callback of its own.
    Callback callback = std::exchange(callbackAuthenticate, {});
    if (callback) callback();
}

void SocialAuth::SetUserName(std::string_view name)
{
    if (name.empty())
        StoredSettings::DeleteKey(UserNameKey);
    else
        StoredSettings::SetString(UserNameKey, name);
    StoredSettings::Flush();
}

} // namespace Ravik
