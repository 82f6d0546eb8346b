#pragma once
// The player's account identity: the account key `UDID` (the device's
// identifier until a platform login adopts another player's key, stored as
// "auth_uid"), the cloud identity held by the key's credentials, the platform
// login-or-link (Google Play Games, with an Apple twin) that may switch the
// device to the account the platform account belongs to, the list of logins
// linked to the account, the account's deletion, and the cloud signing clock
// kept in step with the network clock on every regained focus.
//
// The identity service runs when the developer-authentication endpoint is set
// (Enabled): then the cloud clients sign with its credentials and key their
// rows by its identity id. Without it the deployment's key pair and identity id
// of CloudSettings stay in use (runs without account endpoints).
//
// Before a switch drops the local progress of the old account, the progress is
// pushed under the old identity; when that push does not succeed, the document
// is kept beside the save under "key_player_progress_backup" (numbered when
// one is kept already), so nothing unpushed is lost.
//
// A component on the persistent object "[AWS]Auth", made by the start-up hook
// or on first use. Main thread; every callback runs there.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/services/LoginMode.h"
#include "online/DeveloperAuthenticatedCredentials.h"
#include "online/PersistentService.h"
#include "platform/engine/Routine.h"
#include "progress/ProgressBackup.h"

namespace Ravik::AWS
{

class Auth final : public PersistentService<Auth>
{
  public:
    static constexpr const char* ObjectName = "[AWS]Auth";
    static constexpr const char* UidKey = "auth_uid";
    static constexpr const char* FacebookTokenKey = "facebook_token";
    static constexpr const char* BackupKey = ProgressBackup::BackupKey;
    static constexpr const char* GoogleAuthenticatedText =
        "Auth.LoginGooglePlayGames.SocialAuth.Authenticated[{0}]";
    static constexpr const char* AppleAuthenticatedText = "Auth.LoginAppleId.SocialAuth.Authenticated[{0}]";
    static constexpr const char* AvailableLoginsText = "Auth.AvailableLogins[{0}]";
    static constexpr const char* RequestFailedText = "Auth.{0}: the request failed: {1}";
    static constexpr const char* RefusedText = "Auth.{0}: the server refused: {1}";
    static constexpr const char* NoAccountText = "the answer names no account";
    static constexpr const char* RefreshFailedText = "Auth.Login: the identity refresh failed: {0}";
    static constexpr const char* WaitingForClockText =
        "Auth: waiting for the network clock before the identity refresh";
    static constexpr const char* BackupKeptText =
        "Auth: the progress of the previous account could not be pushed; it is kept under [{0}]";
    static constexpr const char* GoogleOperation = "LoginGooglePlayGames";
    static constexpr const char* AppleOperation = "LoginAppleId";
    static constexpr const char* DeleteOperation = "DeleteUserAccount";

    using Callback = std::function<void(bool)>;
    // The account switch; the one who receives it runs it exactly once.
    using SwitchAction = std::function<void()>;
    using ConfirmAccountSwitch = std::function<void(SwitchAction)>;

    // Start-up hook: creates the instance.
    static void Initialize() { Instance(); }

    // The developer-authentication endpoint is set: the identity service signs the player's requests.
    static bool Enabled();
    // The credentials hold an identity id (makes them when needed; no network).
    static bool IsAuthorized();
    // Empty until a login succeeded.
    static std::string IdentityId();
    // The credentials of the current key, made (and installed as the player's
    // credentials) on first use; null without a runtime.
    static std::shared_ptr<DeveloperAuthenticatedCredentials> Credentials();
    static std::string UDIDDefault();
    // Stored "auth_uid", else the device's identifier.
    static std::string UDID();
    // Empty is ignored; otherwise stored and flushed.
    static void SetUDID(std::string_view udid);
    static bool UserHasLoginsPulled();
    static bool UserHasLogin(LoginModeFlag flag);
    static LoginModeFlag AvailableLogins();

    // Pulls the linked-login list unless it is held and not forced; the callback runs in every case.
    static void GetUserLogins(bool force, std::function<void()> callback = {});
    // Makes sure a cloud identity is held: true at once (inside the call) when
    // one is, else after a refresh, false when it failed.
    static void Login(Callback callback);
    // Platform login-or-link. Without a signed-in platform account: mode
    // Default and true. A failed request: false, nothing changed. An answer
    // naming an account: the switch (at once, or when the confirming caller
    // runs it), then mode PlatformSpecific and true. A refusal: at start-up (no
    // confirm callback) mode Default and true, the device account goes on; a
    // caller that confirms switches (the settings) gets false, mode unchanged.
    static void LoginGooglePlayGames(Callback callback, ConfirmAccountSwitch confirm = {});
    static void LoginApple(Callback callback, ConfirmAccountSwitch confirm = {});
    // No social-network login: these only make sure the service exists.
    static void LoginFacebook(Callback callback);
    static void UnlinkFacebook(Callback callback);
    static void LogoutFacebook();
    // Deletes the account on the server; on success leaves every screen,
    // clears the progress and answers true. Failed or refused: false, nothing cleared.
    static void DeleteUserAccount(Callback callback);
    // Drops the credentials and the login list; deletes "auth_uid" (unless
    // ignoreUDID) and "facebook_token". Not flushed: the progress clear is.
    static void ClearPersistentData(bool ignoreUDID);
    // What leaves every screen (the shell's navigation registers it); none: nothing to leave.
    static void SetLeaveAllScreens(std::function<void()> leave);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnAppFocus(bool focused) override;

  private:
    struct Platform;
    template <class TOutput, class TInput>
    static void LoginPlatform(const Platform& platform, Callback callback, ConfirmAccountSwitch confirm);
    // The switch to `udid`: pushes or keeps the old progress and clears it when
    // the key differs, then pulls the login list, sets the mode and answers true.
    static void SwitchAccount(std::string udid, std::string secret, Callback callback);
    static void ReplaceAccount(const std::string& udid, const std::string& secret);
    static void KeepBackup();
    static void UpdateClockCorrection();
    Engine::Routine RefreshWhenClockSynchronized();

    std::shared_ptr<DeveloperAuthenticatedCredentials> credentials;
    LoginModeFlag availableLogins = LoginModeFlag::None;
};

} // namespace Ravik::AWS
