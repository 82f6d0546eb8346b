#pragma once
// The records of the account operations. One serverless function
// ("FunctionRavikUnified") and four HTTP endpoints in front of it take an
// input record whose "mode" number picks the operation, and answer an output
// record whose non-empty `error` is the function's own refusal or failure.
// Records go to and from JSON by the record mapping: an input's own fields in
// order, then "mode"; a null text is left out. Each input's mode is fixed by
// its type: a "mode" mapped in changes nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json/Record.h"

namespace Ravik::AWS
{

enum class FunctionMode : int32_t
{
    NotSet = 0,
    DeveloperAuthentication = 1,
    LoginWithFacebook = 2,
    LinkWithFacebookAccount = 3,
    CheckLoginFacebookStatus = 4,
    SwitchToFacebookAccount = 5,
    UnlinkFaceook = 8,
    LoginOrLinkWithGooglePlayGames = 9,
    GetUserLogins = 10,
    LoginOrLinkWithAppleId = 11,
    DeleteUserAccount = 12,
};

// The base of every input record.
class Input
{
  public:
    virtual ~Input() = default;

  protected:
    virtual FunctionMode Mode() const = 0;
    void SetMode(FunctionMode) {}

    KELVO_RECORD(Input, Property("mode", &Input::Mode, &Input::SetMode, Protected, KeyName()))
};

// An input record of one mode.
template <FunctionMode M> class InputOf : public Input
{
  protected:
    FunctionMode Mode() const override { return M; }

    KELVO_RECORD_DERIVED(InputOf, Input)
};

// The base of every output record.
class Output
{
  public:
    virtual ~Output() = default;
    // Empty when the operation succeeded; the function's own text otherwise.
    std::string error;

    KELVO_RECORD(Output, KELVO_FIELD(error))
};

class InputDeveloperAuthentication final : public InputOf<FunctionMode::DeveloperAuthentication>
{
  public:
    // The device's account key.
    std::string uid;

    KELVO_RECORD_DERIVED(InputDeveloperAuthentication, InputOf, KELVO_FIELD(uid))
};

class InputLinkWithFacebookAccount final : public InputOf<FunctionMode::LinkWithFacebookAccount>
{
  public:
    std::string facebookAccessToken;

    KELVO_RECORD_DERIVED(InputLinkWithFacebookAccount, InputOf, KELVO_FIELD(facebookAccessToken))
};

class InputCheckFacebookLoginStatus final : public InputOf<FunctionMode::CheckLoginFacebookStatus>
{
  public:
    std::string facebookAccessToken;

    KELVO_RECORD_DERIVED(InputCheckFacebookLoginStatus, InputOf, KELVO_FIELD(facebookAccessToken))
};

class InputSwitchToFacebookAccount final : public InputOf<FunctionMode::SwitchToFacebookAccount>
{
  public:
    std::string facebookAccessToken;

    KELVO_RECORD_DERIVED(InputSwitchToFacebookAccount, InputOf, KELVO_FIELD(facebookAccessToken))
};

class InputUnlinkFacebook final : public InputOf<FunctionMode::UnlinkFaceook>
{
  public:
    std::string facebookAccessToken;

    KELVO_RECORD_DERIVED(InputUnlinkFacebook, InputOf, KELVO_FIELD(facebookAccessToken))
};

class InputLoginOrLinkWithGooglePlayGames final : public InputOf<FunctionMode::LoginOrLinkWithGooglePlayGames>
{
  public:
    // The device's own key while it still uses it (so the platform account can
    // be linked to it); none on a device that adopted another account's key.
    std::optional<std::string> defaultUDID;
    std::string googleUserIdToken;

    KELVO_RECORD_DERIVED(InputLoginOrLinkWithGooglePlayGames, InputOf, KELVO_FIELD(defaultUDID),
                         KELVO_FIELD(googleUserIdToken))
};

class InputGetUserLogins final : public InputOf<FunctionMode::GetUserLogins>
{
    KELVO_RECORD_DERIVED(InputGetUserLogins, InputOf)
};

class InputLoginOrLinkWithAppleId final : public InputOf<FunctionMode::LoginOrLinkWithAppleId>
{
  public:
    std::optional<std::string> defaultUDID;
    std::string appleUserIdentifier;

    KELVO_RECORD_DERIVED(InputLoginOrLinkWithAppleId, InputOf, KELVO_FIELD(defaultUDID),
                         KELVO_FIELD(appleUserIdentifier))
};

class InputDeleteUserAccount final : public InputOf<FunctionMode::DeleteUserAccount>
{
  public:
    std::string udid;

    KELVO_RECORD_DERIVED(InputDeleteUserAccount, InputOf, KELVO_FIELD(udid))
};

class OutputDeveloperAuthentication final : public Output
{
  public:
    std::string identityId;
    std::string token;

    KELVO_RECORD_DERIVED(OutputDeveloperAuthentication, Output, KELVO_FIELD(identityId), KELVO_FIELD(token))
};

class OutputLinkWithFacebookAccount final : public Output
{
  public:
    std::string uid;

    KELVO_RECORD_DERIVED(OutputLinkWithFacebookAccount, Output, KELVO_FIELD(uid))
};

class OutputCheckFacebookLoginStatus final : public Output
{
  public:
    static constexpr const char* FBStateNotLinked = "NotLinked";
    static constexpr const char* FBStateLinkedToThisAccount = "LinkedToThisAccount";
    static constexpr const char* FBStateLinkedToOtherAccount = "LinkedToOtherAccount";
    static constexpr const char* FBStateBothLinked = "BothFBLinked";

    std::string state;

    KELVO_RECORD_DERIVED(OutputCheckFacebookLoginStatus, Output, KELVO_FIELD(state))
};

class OutputSwitchToFacebookAccount final : public Output
{
  public:
    std::string uid;

    KELVO_RECORD_DERIVED(OutputSwitchToFacebookAccount, Output, KELVO_FIELD(uid))
};

class OutputUnlinkFacebook final : public Output
{
    KELVO_RECORD_DERIVED(OutputUnlinkFacebook, Output)
};

class OutputLoginOrLinkWithGooglePlayGames final : public Output
{
  public:
    // The account key that owns the platform account.
    std::string udid;
    // That account's secret (AccountSecret.h): the platform login proved the
    // player owns it, so a device switching to the account can authenticate as it.
    std::string secret;

    KELVO_RECORD_DERIVED(OutputLoginOrLinkWithGooglePlayGames, Output, KELVO_FIELD(udid), KELVO_FIELD(secret))
};

class OutputGetUserLogins final : public Output
{
  public:
    // The identity-provider names of the logins linked to the account.
    std::vector<std::string> logins;

    KELVO_RECORD_DERIVED(OutputGetUserLogins, Output, KELVO_FIELD(logins))
};

class OutputLoginOrLinkWithAppleId final : public Output
{
  public:
    std::string udid;
    std::string secret;

    KELVO_RECORD_DERIVED(OutputLoginOrLinkWithAppleId, Output, KELVO_FIELD(udid), KELVO_FIELD(secret))
};

class OutputDeleteUserAccount final : public Output
{
    KELVO_RECORD_DERIVED(OutputDeleteUserAccount, Output)
};

} // namespace Ravik::AWS
