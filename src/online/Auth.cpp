/*
 * Decides which account the game runs under and moves it from one account to another. The account
 * is named by UDID(), from which Credentials() builds one object that the identity calls share. A
 * platform login runs in steps, each started by the callback of the one before: social sign-in,
 * account request, optional confirmation, then SwitchAccount, which tries to upload the old
 * progress before replacing the account. The account id outlives the session in the stored
 * settings, while the credentials and the pulled logins are held only in the service object and
 * dropped by ClearPersistentData.
 */
#include "online/Auth.h"

#include <exception>

#include "assets/net/AWSHelper.h"
#include "foundation/services/LoginModeFlagHelper.h"
#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/R.h"
#include "online/AccountRequests.h"
#include "online/AccountSecret.h"
#include "online/CloudSettings.h"
#include "online/Const.h"
#include "online/FunctionRecords.h"
#include "online/Lambda.h"
#include "online/SocialAuth.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/DeviceClock.h"
#include "progress/Progress.h"

namespace Ravik::AWS
{

using Engine::StoredSettings;

namespace
{
// A static inside the function is built at first use, so it is ready whatever the order of static
// initialisation. The reference lets SetLeaveAllScreens assign through it.
std::function<void()>& LeaveAllScreens()
{
    static std::function<void()> leave;
    return leave;
}
} // namespace

// What differs between the platform logins apart from the record types. It is copied into
// callbacks that run later, but only the pointers are copied, so the texts must outlive the
// request, as constants do.
struct Auth::Platform
{
    const char* operation;
    const char* authenticatedText;
    AccountEndpoint endpoint;
};

bool Auth::Enabled()
{
    // There is no separate switch: an empty host for developer authentication turns the feature
    // off.
    return !CloudSettings::Current()
                .accountHosts[static_cast<size_t>(AccountEndpoint::DeveloperAuthentication)]
                .empty();
}

std::shared_ptr<DeveloperAuthenticatedCredentials> Auth::Credentials()
{
    Auth* self = Instance();
    if (!self) return nullptr;
    // The object keeps the id it was built with. After a change of account it has to be dropped,
    // as ClearPersistentData does, so that the next call builds one for the new id.
    if (!self->credentials)
    {
        self->credentials = std::make_shared<DeveloperAuthenticatedCredentials>(UDID());
        if (Enabled()) CloudSettings::SetPlayerCredentials(self->credentials);
    }
    return self->credentials;
}

bool Auth::IsAuthorized()
{
    auto held = Credentials();
    // This only looks at an identity already held and does not request one. It may still create
    // the credentials object.
    return held && !held->IdentityId().empty();
}

std::string Auth::IdentityId()
{
    auto held = Credentials();
    return held ? held->IdentityId() : std::string();
}

std::string Auth::UDIDDefault()
{
    return Engine::PlatformInfo::DeviceUniqueIdentifier();
}

std::string Auth::UDID()
{
    // A stored id wins over the device's own, and deleting the key brings the device's account
    // back.
    return StoredSettings::HasKey(UidKey) ? StoredSettings::GetString(UidKey) : UDIDDefault();
}

void Auth::SetUDID(std::string_view udid)
{
    // An empty id must not be stored, because UDID() tests only that the key exists and would then
    // return the empty text instead of the device's id.
    if (udid.empty()) return;
    StoredSettings::SetString(UidKey, udid);
    StoredSettings::Flush();
}

LoginModeFlag Auth::AvailableLogins()
{
    Auth* self = Instance();
    return self ? self->availableLogins : LoginModeFlag::None;
}

bool Auth::UserHasLoginsPulled()
{
    return AvailableLogins() != LoginModeFlag::None;
}

bool Auth::UserHasLogin(LoginModeFlag flag)
{
    // For combined flags all of them must be present. None passes for every player.
    return (AvailableLogins() & flag) == flag;
}

void Auth::GetUserLogins(bool force, std::function<void()> callback)
{
    // Only a non-empty set counts as pulled, so a player without logins causes a new request at
    // each call.
    if (!force && UserHasLoginsPulled())
    {
        if (callback) callback();
        return;
    }
    // The function client signs with the current key's credentials.
    Credentials();
    Lambda::FunctionGetUserLogins({},
                                  [callback](bool ok, std::shared_ptr<OutputGetUserLogins> output)
                                  {
                                      if (ok && output)
                                      {
                                          const LoginModeFlag flags =
                                              LoginModeFlagHelper::BuildLoginModeFlag(output->logins);
                                          // The instance is looked up again because the reply
                                          // comes later, when there may be none.
                                          if (Auth* self = Instance()) self->availableLogins = flags;
                                          Engine::Log::Message(Engine::Format(AvailableLoginsText, flags));
                                      }
                                      // Runs after a failure too, with availableLogins left as it
                                      // was, so the callback cannot tell the two apart.
                                      if (callback) callback();
                                  });
}

void Auth::Login(Callback callback)
{
    auto held = Credentials();
    // With an identity in hand the callback runs before Login returns. Without credentials it is
    // posted and runs later, so callers must cope with both orders.
    if (held && !held->IdentityId().empty())
    {
        callback(true);
        return;
    }
    if (!held)
    {
        Engine::MainThread::Post([callback] { callback(false); });
        return;
    }
    try
    {
        // Success is judged by whether an identity is now held, not by the state passed in.
        held->RefreshIdentityAsync([callback](std::optional<IdentityState>) { callback(IsAuthorized()); });
    }
    catch (const std::exception& e)
    {
        // This handles only what the refresh call itself throws. The answer is still
        // IsAuthorized(), posted so that the callback runs exactly as for a missing service, after
        // Login has returned.
        Engine::Log::Error(Engine::Format(RefreshFailedText, e.what()));
        Engine::MainThread::Post([callback] { callback(IsAuthorized()); });
    }
}

template <class TOutput, class TInput>
void Auth::LoginPlatform(const Platform& platform, Callback callback, ConfirmAccountSwitch confirm)
{
    Instance();
    SocialAuth::LoginAsync(
        [platform, callback = std::move(callback), confirm = std::move(confirm)]
        {
            Engine::Log::Message(Engine::Format(platform.authenticatedText, SocialAuth::Authenticated()));
            // A player who does not sign in is no failure: the game goes on in the default login
            // mode and the callback gets true.
            if (!SocialAuth::Authenticated())
            {
                R::SetLoginMode(LoginMode::Default);
                callback(true);
                return;
            }
            const std::string udid = UDID();
            TInput input;
            // The device id is sent only while it is also the current account. After a switch to
            // another account the field stays unset.
            if (udid == UDIDDefault()) input.defaultUDID = udid;
            const std::string token = SocialAuth::UserIdToken().value_or("");
            // The input records name their token field differently, and the choice is made at
            // compile time. An input type without googleUserIdToken must have appleUserIdentifier.
            if constexpr (requires { input.googleUserIdToken; })
                input.googleUserIdToken = token;
            else
                input.appleUserIdentifier = token;
            AccountRequests::Send<TOutput>(
                platform.endpoint, input, AccountSecret::For(udid),
                [platform, callback, confirm](AccountReply<TOutput> reply)
                {
                    // A request that failed gives false and leaves the login mode alone, unlike a
                    // refusal at start-up, which resets it.
                    if (!reply.Succeeded())
                    {
                        Engine::Log::Error(
                            Engine::Format(RequestFailedText, platform.operation, reply.failure));
                        callback(false);
                        return;
                    }
                    const TOutput& answer = *reply.record;
                    // An answer without an account id counts as a refusal even if it names no
                    // error, since there is nothing to switch to.
                    if (!answer.error.empty() || answer.udid.empty())
                    {
                        const std::string why =
                            answer.error.empty() ? std::string(NoAccountText) : answer.error;
                        // A caller that confirms the switch shows the outcome to the
                        // player: a refused link is no link. The start-up goes on
                        // with the device's own account.
                        if (confirm)
                        {
                            Engine::Log::Error(Engine::Format(RefusedText, platform.operation, why));
                            callback(false);
                            return;
                        }
                        Engine::Log::Warning(Engine::Format(RefusedText, platform.operation, why));
                        R::SetLoginMode(LoginMode::Default);
                        callback(true);
                        return;
                    }
                    // The flag is shared because copies of the action must count as one: a second
                    // call, from whichever copy, does nothing and so cannot clear the new
                    // account's progress.
                    auto ran = std::make_shared<bool>(false);
                    SwitchAction action = [ran, udid = answer.udid, secret = answer.secret, callback]
                    {
                        if (*ran) return;
                        *ran = true;
                        SwitchAccount(udid, secret, callback);
                    };
                    // With a confirmer the login waits for the action. If it is never called,
                    // neither the switch nor the callback happens.
                    if (confirm)
                        confirm(std::move(action));
                    else
                        action();
                });
        });
}

void Auth::LoginGooglePlayGames(Callback callback, ConfirmAccountSwitch confirm)
{
    LoginPlatform<OutputLoginOrLinkWithGooglePlayGames, InputLoginOrLinkWithGooglePlayGames>(
        {GoogleOperation, GoogleAuthenticatedText, AccountEndpoint::GooglePlayGames}, std::move(callback),
        std::move(confirm));
}

void Auth::LoginApple(Callback callback, ConfirmAccountSwitch confirm)
{
    LoginPlatform<OutputLoginOrLinkWithAppleId, InputLoginOrLinkWithAppleId>(
        {AppleOperation, AppleAuthenticatedText, AccountEndpoint::AppleId}, std::move(callback),
        std::move(confirm));
}

void Auth::SwitchAccount(std::string udid, std::string secret, Callback callback)
{
    // The logins are pulled with force because the cached ones may be out of date after linking.
    // The callback does not wait for them, so it may run while AvailableLogins() still shows the
    // old set.
    auto finish = [callback]
    {
        GetUserLogins(true);
        R::SetLoginMode(LoginMode::PlatformSpecific);
        callback(true);
    };
    // The player is already on this account, so local progress stays and the secret in the answer
    // is not adopted.
    if (UDID() == udid)
    {
        finish();
        return;
    }
    // With no local progress there is nothing to upload, so the switch finishes within this call.
    if (!Progress::HasLocalProgress())
    {
        ReplaceAccount(udid, secret);
        finish();
        return;
    }
    // What the old account holds that the cloud has not seen goes up first,
    // under the old identity; what cannot go up stays beside the save.
    Progress::SaveToServer(
        [udid, secret, finish](ServerSyncResult result)
        {
            // The backup must be made before ReplaceAccount clears the local progress. The switch
            // goes ahead whether or not the upload worked.
            if (result != ServerSyncResult::Success && result != ServerSyncResult::SuccessUpToDate)
                KeepBackup();
            ReplaceAccount(udid, secret);
            finish();
        });
}

void Auth::ReplaceAccount(const std::string& udid, const std::string& secret)
{
    Progress::Clear(ClearPurpose::Full);
    // The id and the secret are written after the clear, so nothing it removes can take them away.
    SetUDID(udid);
    // A secret is adopted only for an account other than the device's own, and an empty one is
    // never stored.
    if (udid != UDIDDefault() && !secret.empty()) AccountSecret::Adopt(udid, secret);
}

void Auth::KeepBackup()
{
    const std::string key = ProgressBackup::Keep();
    // An empty key means there is no backup to report.
    if (!key.empty()) Engine::Log::Warning(Engine::Format(BackupKeptText, key));
}

void Auth::LoginFacebook(Callback)
{
    Instance();
}

void Auth::UnlinkFacebook(Callback)
{
    Instance();
}

void Auth::LogoutFacebook()
{
    Instance();
}

void Auth::DeleteUserAccount(Callback callback)
{
    // Read once, so that the id in the request and the secret sent with it belong to the same
    // account.
    const std::string udid = UDID();
    InputDeleteUserAccount input;
    input.udid = udid;
    AccountRequests::Send<OutputDeleteUserAccount>(
        AccountEndpoint::DeleteUserAccount, input, AccountSecret::For(udid),
        [callback](AccountReply<OutputDeleteUserAccount> reply)
        {
            if (!reply.Succeeded())
            {
                Engine::Log::Error(Engine::Format(RequestFailedText, DeleteOperation, reply.failure));
                callback(false);
                return;
            }
            if (!reply.record->error.empty())
            {
                Engine::Log::Error(Engine::Format(RefusedText, DeleteOperation, reply.record->error));
                callback(false);
                return;
            }
            // Reached only once the server has accepted the deletion; both failures above return
            // with the local data untouched. The screens are left before the clear, while the
            // progress they show still exists.
            if (LeaveAllScreens()) LeaveAllScreens()();
            Progress::Clear(ClearPurpose::Full);
            callback(true);
        });
}

void Auth::ClearPersistentData(bool ignoreUDID)
{
    if (Auth* self = Existing())
    {
        // The shared credentials are withdrawn only if they are still this object, so credentials
        // set by other code stay in place.
        if (self->credentials && CloudSettings::PlayerCredentials() == self->credentials)
            CloudSettings::SetPlayerCredentials(nullptr);
        self->credentials.reset();
        self->availableLogins = LoginModeFlag::None;
    }
    // With ignoreUDID the account id and its adopted secret survive. Otherwise both go, and UDID()
    // falls back to the device's id.
    if (!ignoreUDID)
    {
        StoredSettings::DeleteKey(UidKey);
        AccountSecret::ForgetAdopted();
    }
    StoredSettings::DeleteKey(FacebookTokenKey);
}

void Auth::SetLeaveAllScreens(std::function<void()> leave)
{
    // Replaces the earlier handler. An empty function is allowed, as DeleteUserAccount tests it
    // before the call.
    LeaveAllScreens() = std::move(leave);
}

void Auth::OnCreate()
{
    PersistentService::OnCreate();
    // A device account's login is named by the developer provider of this deployment.
    if (const std::string provider = Const::PROVIDER_DEV(); !provider.empty())
    {
        // Starts from the current names so that only the developer entry changes. Without a
        // configured provider the names stay as they are.
        LoginModeFlagHelper::ProviderNames names = LoginModeFlagHelper::Names();
        names.developer = provider;
        LoginModeFlagHelper::SetProviderNames(names);
    }
}

void Auth::OnFirstFrame()
{
    // IsAuthorized() comes last because it may create the credentials object, which is not wanted
    // when an earlier test already rules the refresh out.
    if (!Engine::PlatformInfo::IsEditor() || !Enabled() || !Progress::HasLocalProgress() || IsAuthorized())
        return;
    Engine::Log::Message(WaitingForClockText);
    StartRoutine(RefreshWhenClockSynchronized());
}

Engine::Routine Auth::RefreshWhenClockSynchronized()
{
    // The wait has no time limit: without a synchronized clock the refresh never starts. The
    // credentials are fetched only afterwards, so they match the account current at that moment.
    co_await Engine::WaitUntil([] { return Kelvo::NetworkDateTime::Synchronized(); });
    if (auto held = Credentials()) held->RefreshIdentityAsync([](std::optional<IdentityState>) {});
}

void Auth::OnAppFocus(bool focused)
{
    // The device clock can be changed while the game is in the background, so the difference is
    // measured again on return.
    if (focused) UpdateClockCorrection();
}

void Auth::UpdateClockCorrection()
{
    // Until the network time is known, the correction set earlier stays in force.
    if (!Kelvo::NetworkDateTime::Synchronized()) return;
    // Network time minus device time is the amount to add to the device clock: device 12:00:00 and
    // network 12:00:05 give plus five seconds.
    Kelvo::AssetSystem::AWSHelper::SetClockCorrection(Kelvo::NetworkDateTime::UtcNow() -
                                                      Engine::DeviceClock::UtcNow());
}

} // namespace Ravik::AWS
