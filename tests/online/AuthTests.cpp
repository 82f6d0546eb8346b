/*
 * Tests how an installation gets its account key, logs in, links or switches to a platform
 * account, clears its identity and deletes its account. Auth sends its requests to an
 * AccountServer on loopback, which answers by the mode in the record and keeps what it received,
 * so tests check both the outcome and the traffic. Answers arrive on later frames, so tests drive
 * frames through Until or Run instead of waiting for a return value. Settings, sign-in state,
 * hooks and clocks are process-wide and are put back in TearDown. The last test exchanges the
 * scripted server for live endpoints on the cloud emulator.
 */
#include "progress/ProgressFixture.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "assets/net/AWSHelper.h"
#include "foundation/services/LoginModeFlagHelper.h"
#include "foundation/services/R.h"
#include "online/AccountSecret.h"
#include "online/Auth.h"
#include "online/CloudServices.h"
#include "online/CloudSettings.h"
#include "platform/PlatformInfo.h"
#include "platform/net/HttpClient.h"
#include "platform/social/PlatformSignIn.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/DeviceClock.h"
#include "support/AccountEndpoints.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace ProgressTest;
using Engine::PlatformInfo;
using Engine::PlatformSignIn;
using Engine::SignInStatus;
using Engine::StoredSettings;
using nlohmann::json;
using Ravik::ClearPurpose;
using Ravik::LoginMode;
using Ravik::LoginModeFlag;
using Ravik::Progress;
using Ravik::R;
using Ravik::AWS::AccountEndpoint;
using Ravik::AWS::AccountSecret;
using Ravik::AWS::Auth;
using Ravik::AWS::CloudService;
using Ravik::AWS::CloudSettings;
using RavikTest::RecordedRequest;
using RavikTest::Reply;
using RavikTest::ScriptedResponse;

namespace
{

// Set as the device's unique identifier in SetUp, which makes it the key Auth::UDID falls back to
// while no other key is stored.
constexpr const char* DeviceKey = "device-own";
constexpr const char* Provider = "login.ravik.dev";
// TearDown searches the log for this and the other token texts, so they must be distinctive enough
// not to turn up in an ordinary log line.
constexpr const char* PlatformToken = "platform-id-token";
constexpr const char* LoginToken = "developer-login-token";
constexpr const char* SessionToken = "session-token-of-player";

// Serves every endpoint the identity service reaches on one loopback server:
// the account endpoints by the record's mode, the credential exchange, and the
// function's invocation. Answers are scripted per mode; mode 10 is the function.
struct AccountServer
{
    RavikTest::LoopbackHttpServer server;
    // Guards answers and records, which the request handler and the test body both use; mutable
    // because Of locks it from a const method.
    mutable std::mutex mutex;
    // Keyed by mode. In these tests 1 refreshes the identity, 9 and 11 log in or link through
    // Google and Apple, 12 deletes the account and 10 is the login list; a mode without an entry
    // is answered with 404.
    std::map<int, ScriptedResponse> answers;
    // Grows for the whole test, so a test that counts requests in a loop notes the size first and
    // compares the difference.
    std::vector<json> records;

    AccountServer()
    {
        // The two answers nearly every login needs; a test scripts the others itself or replaces
        // these.
        Script(1, 200, json{{"identityId", "eu-west-1:own"}, {"token", LoginToken}});
        Script(10, 200, json{{"error", ""}, {"logins", {Provider}}});
        // The handler holds a pointer to this object, so the object has to stay where it was
        // built; the mutex member already rules out a copy.
        server.SetHandler("", [this](const RecordedRequest& request) { return Answer(request); });
    }
    void Script(int mode, int status, const json& body)
    {
        std::lock_guard lock(mutex);
        // Overwrites the mode's previous answer and stays in force for later requests until it is
        // scripted again.
        answers[mode] = Reply(status, body.dump(), {{"Content-Type", "application/json"}});
    }
    ScriptedResponse Answer(const RecordedRequest& request)
    {
        // The credential exchange is known by its target header and answered before anything is
        // recorded, so it does not appear in the counts the tests make.
        if (request.Header("X-Amz-Target").value_or("").find("GetCredentialsForIdentity") !=
            std::string::npos)
            return Reply(200, json{{"IdentityId", "eu-west-1:own"},
                                   {"Credentials",
                                    {{"AccessKeyId", "ASIAPLAYER"},
                                     {"SecretKey", "player-secret"},
                                     {"SessionToken", SessionToken},
                                     {"Expiration", 4102444800}}}}
                                  .dump());
        // Parsing without exceptions: a body that is not JSON gives a value that is no object, and
        // the mode becomes 0.
        json record = json::parse(request.body, nullptr, false);
        int mode = 10;
        // An invocation of the function is recognised by its path and recorded as a bare mode 10,
        // without its body; other requests state their mode themselves.
        if (request.target.find("/functions/") == std::string::npos)
            mode = record.is_object() && record.contains("mode") ? record["mode"].get<int>() : 0;
        else
            record = json{{"mode", 10}};
        std::lock_guard lock(mutex);
        records.push_back(record);
        auto it = answers.find(mode);
        return it == answers.end() ? Reply(404) : it->second;
    }
    // The records received of one mode, in order.
    std::vector<json> Of(int mode) const
    {
        // Returns a copy made under the lock, so the caller can go through it while further
        // requests arrive.
        std::lock_guard lock(mutex);
        std::vector<json> found;
        for (const auto& r : records)
            if (r.value("mode", 0) == mode) found.push_back(r);
        return found;
    }
};

struct AuthTest : ProgressFixture
{
    AccountServer accounts;
    // Collects what the callbacks from Answer deliver. A list rather than one bool, so that an
    // operation answering twice is noticed.
    std::vector<bool> answers;

    void SetUp() override
    {
        ProgressFixture::SetUp();
        StoredSettings::DeleteAll();
        PlatformSignIn::Reset();
        PlatformInfo::SetDeviceUniqueIdentifier(DeviceKey);
        // Resets first, so the endpoints below are laid over clean settings and not over those of
        // an earlier test.
        CloudSettings::Reset();
        CloudSettings::SetRegion("eu-west-1");
        CloudSettings::SetDeveloperProvider(Provider);
        CloudSettings::SetEndpoint(CloudService::Database, "");
        // The function, the identity service and the account hosts share one address, which is why
        // AccountServer::Answer has to tell them apart by header and path.
        CloudSettings::SetEndpoint(CloudService::Function, accounts.server.Url());
        CloudSettings::SetEndpoint(CloudService::Identity, accounts.server.Url());
        CloudSettings::SetAccountHosts(accounts.server.Url());
        Ravik::CloudServices::Install();
        Ravik::LoginModeFlagHelper::SetProviderNames({});
        // Comes last, so a test searching the log does not find lines written during the setup.
        log.Clear();
    }
    void TearDown() override
    {
        // Refreshes still waiting end here, before the next test's main thread could run them.
        Until(
            []
            {
                // Both counts have to reach zero: a refresh can still be waiting when no request
                // is pending.
                return Engine::HttpClient::Main().PendingCount() == 0 &&
                       Ravik::AWS::DeveloperAuthenticatedCredentials::WaitingRefreshes() == 0;
            });
        // No token of any kind reaches the log.
        for (const auto& text : log.Texts())
            for (const char* token : {PlatformToken, LoginToken, SessionToken, "secret-b"})
                EXPECT_EQ(text.find(token), std::string::npos) << text;
        // The deletion test installs a hook that refers to its local variables, which are gone by
        // now; left in place it would be called with dangling references.
        Auth::SetLeaveAllScreens(nullptr);
        PlatformSignIn::Reset();
        CloudSettings::Reset();
        Ravik::LoginModeFlagHelper::SetProviderNames({});
        // The focus test changes the signing correction and fixes the device clock; both would
        // shift the time seen by the tests after it.
        Kelvo::AssetSystem::AWSHelper::SetClockCorrection(Engine::TimeSpan::Zero());
        Engine::DeviceClock::ResetSource();
        StoredSettings::DeleteAll();
        // The base fixture goes last, since the steps above, the wait for pending requests among
        // them, still run frames.
        ProgressFixture::TearDown();
    }
    // Frames until `done` holds (bounded by real time), then a few more.
    template <class Predicate>
    bool Until(Predicate done, std::chrono::seconds limit = std::chrono::seconds(40))
    {
        // Measured on the steady clock, so a device clock fixed by a test does not stretch or cut
        // the limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done())
        {
            // On a timeout the result is false and the extra frames are left out; callers wrap the
            // call in an ASSERT or EXPECT.
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            // Waits up to five milliseconds for the network between frames, which keeps the loop
            // from spinning at full speed.
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(5));
        }
        // The further frames give an unwanted second callback the chance to arrive, which the
        // count in Run would then catch.
        Frame(3);
        return true;
    }
    Auth::Callback Answer()
    {
        // The callback writes into this fixture, so it must not run after the test; the wait in
        // TearDown sees to that.
        return [this](bool ok) { answers.push_back(ok); };
    }
    // Runs an operation to its one answer.
    template <class Start> bool Run(Start start)
    {
        answers.clear();
        start(Answer());
        EXPECT_TRUE(Until([this] { return !answers.empty(); }));
        // Fails for an operation that answers more than once, even if the first answer was the
        // right one.
        EXPECT_EQ(answers.size(), 1u);
        // Without an answer the result is false, and front is not called on an empty list.
        return !answers.empty() && answers.front();
    }
    // The platform account signs in on the next attempt.
    static void SignInPlatform()
    {
        // Also moves the platform to Android, so a test that has chosen another platform loses
        // that choice with this call.
        PlatformInfo::SetPlatform(Engine::RuntimePlatform::Android);
        // Configures once and leaves an existing configuration alone, so repeated calls within a
        // test just renew the account and queue a success.
        if (!PlatformSignIn::Configured()) PlatformSignIn::Configure({true, false});
        PlatformSignIn::SetAccount({PlatformToken, "Player One"});
        PlatformSignIn::QueueStatus(SignInStatus::Success);
    }
    // The next login-or-link answer names `udid`.
    void AnswerAccount(const std::string& udid, const std::string& secret = "")
    {
        // Scripts the Google mode and the Apple mode alike, so one helper serves both logins.
        accounts.Script(9, 200, json{{"error", ""}, {"udid", udid}, {"secret", secret}});
        accounts.Script(11, 200, json{{"error", ""}, {"udid", udid}, {"secret", secret}});
    }
};

} // namespace

TEST_F(AuthTest, ANewInstallationUsesTheDeviceKeyAndLoginHoldsTheIdentity)
{
    // The device key is a fallback and is not stored: both getters return it while UidKey is
    // absent.
    EXPECT_EQ(Auth::UDID(), DeviceKey);
    EXPECT_EQ(Auth::UDIDDefault(), DeviceKey);
    EXPECT_FALSE(StoredSettings::HasKey(Auth::UidKey));
    EXPECT_EQ(R::LoginMode(), LoginMode::Unselected);
    EXPECT_FALSE(Auth::IsAuthorized());
    // An empty key is ignored. It creates no entry here, and further down it does not replace
    // "adopted".
    Auth::SetUDID("");
    EXPECT_FALSE(StoredSettings::HasKey(Auth::UidKey));
    Auth::SetUDID("adopted");
    Auth::SetUDID("");
    EXPECT_EQ(Auth::UDID(), "adopted");
    // Back to the device key, or the refresh below would send "adopted" as its uid.
    StoredSettings::DeleteKey(Auth::UidKey);

    // Without an identity the refresh answers on a later frame.
    answers.clear();
    Auth::Login(Answer());
    // Nothing may have answered before the first frame; callers can rely on Login returning first
    // when a refresh is needed.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(Until([this] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Auth::IdentityId(), "eu-west-1:own");
    ASSERT_EQ(accounts.Of(1).size(), 1u);
    EXPECT_EQ(accounts.Of(1)[0]["uid"], DeviceKey);
    // Held: true before Login returns, nothing sent.
    answers.clear();
    Auth::Login(Answer());
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(accounts.Of(1).size(), 1u);

    // A refused refresh answers false, later.
    Auth::ClearPersistentData(false);
    // The refusal comes with status 200 and is read from the error field, so a successful HTTP
    // status alone does not mean a login.
    accounts.Script(1, 200, json{{"error", "the account's secret does not match"}});
    EXPECT_FALSE(Run([](auto done) { Auth::Login(done); }));
    EXPECT_FALSE(Auth::IsAuthorized());
}

TEST_F(AuthTest, APlatformLoginWithoutAnAccountOrWithAFailureSwitchesNothing)
{
    // A row gives the situation and its outcome: answer is what the callback receives and mode is
    // the login mode left afterwards.
    struct Case
    {
        const char* name;
        bool signedIn;
        int status;
        json body;
        // Whether a confirm function is passed. That is what tells the settings, where it is, from
        // start-up, where it is not.
        bool confirm;
        bool answer;
        LoginMode mode;
    };
    // The same refusal, "linked elsewhere", has two outcomes: without confirm the answer is true
    // and the mode Default, with confirm the answer is false and the mode stays Unselected. A
    // failed request answers false even without confirm.
    const Case cases[] = {
        {"no platform account", false, 200, json::object(), false, true, LoginMode::Default},
        {"failed request", true, 500, json{{"message", "down"}}, false, false, LoginMode::Unselected},
        {"not a record", true, 200, json::array(), true, false, LoginMode::Unselected},
        // At start-up a refusal falls back to the device's account.
        {"refused at start-up", true, 200, json{{"error", "linked elsewhere"}}, false, true,
         LoginMode::Default},
        {"no udid at start-up", true, 200, json{{"error", ""}}, false, true, LoginMode::Default},
        // The settings see a refused link as a failure.
        {"refused in the settings", true, 200, json{{"error", "linked elsewhere"}}, true, false,
         LoginMode::Unselected},
        {"no udid in the settings", true, 200, json{{"error", ""}}, true, false, LoginMode::Unselected},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        R::SetLoginMode(LoginMode::Unselected);
        P();
        Auth::SetUDID("adopted");
        // A marker: an account switch removes the Facebook token, so finding it at the end of the
        // row shows that no switch ran.
        StoredSettings::SetString(Auth::FacebookTokenKey, "fb");
        // Removes the account and any queued status left by the previous row, so a row without a
        // platform account really has none.
        PlatformSignIn::Reset();
        PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxPlayer);
        if (c.signedIn) SignInPlatform();
        accounts.Script(9, c.status, c.body);
        // The server keeps its records across the rows, so the row is judged by the difference.
        const size_t sent = accounts.Of(9).size();
        log.Clear();
        int confirms = 0;
        Auth::ConfirmAccountSwitch confirm;
        if (c.confirm) confirm = [&](Auth::SwitchAction) { ++confirms; };
        EXPECT_EQ(Run([&](auto done) { Auth::LoginGooglePlayGames(done, confirm); }), c.answer);
        EXPECT_EQ(R::LoginMode(), c.mode);
        // None of these answers names another account, so there is nothing to confirm and the
        // function must not be called.
        EXPECT_EQ(confirms, 0);
        // One request with a platform account and none without. The exact count also shows that
        // the failed request is not repeated.
        EXPECT_EQ(accounts.Of(9).size(), sent + (c.signedIn ? 1 : 0));
        EXPECT_TRUE(Progress::HasLocalProgress());
        EXPECT_EQ(Auth::UDID(), "adopted");
        EXPECT_TRUE(StoredSettings::HasKey(Auth::FacebookTokenKey));
        EXPECT_TRUE(log.Contains(Engine::Format(Auth::GoogleAuthenticatedText, c.signedIn)));
    }
}

TEST_F(AuthTest, AnAnswerNamingThisDevicesKeyClearsNothingAndLinks)
{
    P();
    Settle();
    SignInPlatform();
    AnswerAccount(DeviceKey);
    EXPECT_TRUE(Run([](auto done) { Auth::LoginGooglePlayGames(done); }));
    // The login list is fetched after the link, and the callback may come before it has arrived;
    // the checks on the logins have to wait for it.
    ASSERT_TRUE(Until([] { return Auth::UserHasLoginsPulled(); }));
    EXPECT_EQ(R::LoginMode(), LoginMode::PlatformSpecific);
    EXPECT_TRUE(Progress::HasLocalProgress());
    // The named key equals the device's own, so it is not stored as an adopted one and no backup
    // of the progress is made.
    EXPECT_FALSE(StoredSettings::HasKey(Auth::UidKey));
    EXPECT_FALSE(StoredSettings::HasKey(Auth::BackupKey));
    const auto sent = accounts.Of(9);
    ASSERT_EQ(sent.size(), 1u);
    // A device on its own key offers that key to be linked; a device on an adopted key leaves the
    // field out, as the next test shows.
    EXPECT_EQ(sent[0]["defaultUDID"], DeviceKey);
    EXPECT_EQ(sent[0]["googleUserIdToken"], PlatformToken);
    EXPECT_EQ(sent[0]["secret"], AccountSecret::Install());
    EXPECT_TRUE(log.Contains("Auth.LoginGooglePlayGames.SocialAuth.Authenticated[True]"));
    // The scripted list holds the developer provider alone, which maps to Default. The Google flag
    // therefore stays off although the link has just succeeded.
    EXPECT_TRUE(log.Contains("Auth.AvailableLogins[Default]"));
    EXPECT_TRUE(Auth::UserHasLogin(LoginModeFlag::Default));
    EXPECT_FALSE(Auth::UserHasLogin(LoginModeFlag::GooglePlayGames));
}

TEST_F(AuthTest, AnAnswerNamingAnotherKeySwitchesOnlyWhenTheCallerRunsTheAction)
{
    // Runs the switch twice: with a confirm function, which receives the switch as an action to
    // run later, and without one, where the flow switches by itself.
    for (bool confirming : {true, false})
    {
        SCOPED_TRACE(confirming ? "settings" : "start-up");
        StoredSettings::DeleteAll();
        Auth::ClearPersistentData(false);
        R::SetLoginMode(LoginMode::Unselected);
        P().general()._AddGold(5);
        Settle();
        // Read back after the change, so the backup is compared with the real amount whatever the
        // progress started with.
        const int gold = Progress::General::Gold();
        const std::string identification = Progress::Identification();
        StoredSettings::SetString(Auth::FacebookTokenKey, "fb");
        // The old account's identity has to be held before the switch, so that the checks further
        // down show it being replaced.
        ASSERT_TRUE(Run([](auto done) { Auth::Login(done); }));
        SignInPlatform();
        AnswerAccount("account-b", "secret-b");
        // From here on a refresh yields the identity of account-b, while the identity already held
        // is kept until the switch drops it.
        accounts.Script(1, 200, json{{"identityId", "eu-west-1:b"}, {"token", LoginToken}});
        // The login above may have been followed by other requests, so the wait for the new list
        // looks for a count beyond this one.
        const size_t logins = accounts.Of(10).size();

        Auth::SwitchAction action;
        std::vector<std::string> order;
        answers.clear();
        Auth::ConfirmAccountSwitch confirm;
        // Takes the action out without running it, so the test can look at the state in between.
        if (confirming) confirm = [&](Auth::SwitchAction a) { action = std::move(a); };
        Auth::LoginGooglePlayGames(
            [&](bool ok)
            {
                // Last: the new key is stored, the mode set.
                order.push_back(Auth::UDID() +
                                (R::LoginMode() == LoginMode::PlatformSpecific ? " linked" : ""));
                answers.push_back(ok);
            },
            confirm);
        if (confirming)
        {
            ASSERT_TRUE(Until([&] { return action != nullptr; }));
            // Five more frames give a switch that starts without the action time to show itself.
            Frame(5);
            // Nothing of the switch ran yet.
            EXPECT_TRUE(answers.empty());
            EXPECT_TRUE(Progress::HasLocalProgress());
            EXPECT_EQ(Auth::UDID(), DeviceKey);
            EXPECT_TRUE(Auth::IsAuthorized());
            EXPECT_EQ(R::LoginMode(), LoginMode::Unselected);
            action();
            action(); // a second run changes nothing
        }
        ASSERT_TRUE(Until([&] { return !answers.empty(); }));
        // One answer in both rounds, although the action ran twice in the first.
        EXPECT_EQ(answers, std::vector<bool>{true});
        // The text is put together inside the callback, so it proves that the key and the mode
        // were already in place when the caller was told.
        EXPECT_EQ(order, std::vector<std::string>{"account-b linked"});
        // The old account's progress could not go up (no database here): kept beside the save.
        const json backup = json::parse(StoredSettings::GetString(Auth::BackupKey), nullptr, false);
        // Checked before the fields are read: a missing or broken backup parses to something that
        // is no object.
        ASSERT_TRUE(backup.is_object());
        EXPECT_EQ(backup["identification"], identification);
        EXPECT_EQ(backup["general"]["gold"], gold);
        EXPECT_FALSE(Progress::HasLocalProgress());
        EXPECT_FALSE(StoredSettings::HasKey(Auth::FacebookTokenKey));
        EXPECT_EQ(StoredSettings::GetString(Auth::UidKey), "account-b");
        EXPECT_EQ(AccountSecret::For("account-b"), "secret-b");
        // The login list that follows is asked as the new account.
        ASSERT_TRUE(Until([&] { return accounts.Of(10).size() > logins && Auth::UserHasLoginsPulled(); }));
        ASSERT_FALSE(accounts.Of(1).empty());
        // The last refresh carries the new key and its secret, so the switch did not go on signing
        // with the old account.
        EXPECT_EQ(accounts.Of(1).back()["uid"], "account-b");
        EXPECT_EQ(accounts.Of(1).back()["secret"], "secret-b");
        EXPECT_EQ(Auth::Credentials()->Uid(), "account-b");
        EXPECT_EQ(Auth::IdentityId(), "eu-west-1:b");
    }

    // A device on an adopted key asks without its own key.
    SignInPlatform();
    // The loop leaves the device on account-b, and the server names account-b again; this login
    // therefore meets its own current key.
    EXPECT_TRUE(Run([](auto done) { Auth::LoginGooglePlayGames(done); }));
    const auto sent = accounts.Of(9);
    ASSERT_FALSE(sent.empty());
    EXPECT_FALSE(sent.back().contains("defaultUDID"));
    // The secret sent belongs to the key in use, here the adopted one and not the installation's
    // own.
    EXPECT_EQ(sent.back()["secret"], "secret-b");
}

TEST_F(AuthTest, TheAppleTwinRunsTheSameFlowAndSignsNobodyInOffAndroid)
{
    PlatformInfo::SetPlatform(Engine::RuntimePlatform::IPhonePlayer);
    // With no platform account configured the login still answers true and settles on Default, and
    // no request goes out.
    EXPECT_TRUE(Run([](auto done) { Auth::LoginApple(done); }));
    EXPECT_EQ(R::LoginMode(), LoginMode::Default);
    EXPECT_TRUE(log.Contains("Auth.LoginAppleId.SocialAuth.Authenticated[False]"));
    EXPECT_TRUE(accounts.Of(11).empty());

    // Changes the platform to Android, so the second half runs the Apple login with an account
    // signed in.
    SignInPlatform();
    AnswerAccount(DeviceKey);
    EXPECT_TRUE(Run([](auto done) { Auth::LoginApple(done); }));
    EXPECT_EQ(R::LoginMode(), LoginMode::PlatformSpecific);
    const auto sent = accounts.Of(11);
    ASSERT_EQ(sent.size(), 1u);
    // The Apple record carries the token under a field name of its own; the key offered for
    // linking is named as in the Google one.
    EXPECT_EQ(sent[0]["appleUserIdentifier"], PlatformToken);
    EXPECT_EQ(sent[0]["defaultUDID"], DeviceKey);
}

TEST_F(AuthTest, TheLoginListIsAskedAgainUntilItNamesAProvider)
{
    // Fetches the list and waits for the callback, which has to come exactly once whatever the
    // server answered.
    auto pull = [this](bool force)
    {
        int called = 0;
        Auth::GetUserLogins(force, [&] { ++called; });
        EXPECT_TRUE(Until([&] { return called > 0; }));
        EXPECT_EQ(called, 1);
    };
    accounts.Script(10, 200, json{{"error", ""}, {"logins", json::array()}});
    pull(false);
    EXPECT_FALSE(Auth::UserHasLoginsPulled());
    pull(false);
    // The second pull was not forced and still went out: an empty list does not count as pulled.
    EXPECT_EQ(accounts.Of(10).size(), 2u);

    // A name outside the table adds nothing, with the helper's warning.
    accounts.Script(10, 200, json{{"error", ""}, {"logins", {"accounts.google.com", "login.elsewhere"}}});
    pull(false);
    // Of the two names, accounts.google.com sets its flag and the unknown one is skipped, so one
    // bad entry does not spoil the list.
    EXPECT_EQ(Auth::AvailableLogins(), LoginModeFlag::GooglePlayGames);
    EXPECT_TRUE(log.Contains("LoginModeFlagHelper.BuildLoginModeFlag() unknown provider [login.elsewhere]!"));
    EXPECT_TRUE(log.Contains("Auth.AvailableLogins[GooglePlayGames]"));
    // Held: the callback runs at once, nothing asked.
    int called = 0;
    Auth::GetUserLogins(false, [&] { ++called; });
    // Checked without running a frame, so the callback must have run inside the call.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(accounts.Of(10).size(), 3u);

    // A failed pull keeps the flags and still calls back.
    for (json failed : {json{{"error", "internal"}}, json::array()})
    {
        accounts.Script(10, 200, failed);
        // Forced, since the list is held by now and an ordinary call would answer without asking
        // the server.
        pull(true);
        EXPECT_EQ(Auth::AvailableLogins(), LoginModeFlag::GooglePlayGames);
    }
}

TEST_F(AuthTest, AFullProgressClearForgetsTheIdentityAndAFacebookSwitchKeepsIt)
{
    // Puts everything in place that a clear can remove: identity, login list, adopted key with its
    // secret, and Facebook token. A failed ASSERT in here leaves the lambda but not the test.
    auto holdIdentity = [this]
    {
        ASSERT_TRUE(Run([](auto done) { Auth::Login(done); }));
        int called = 0;
        Auth::GetUserLogins(true, [&] { ++called; });
        ASSERT_TRUE(Until([&] { return called > 0; }));
        ASSERT_TRUE(Auth::UserHasLoginsPulled());
        Auth::SetUDID("adopted");
        AccountSecret::Adopt("adopted", "adopted-secret");
        StoredSettings::SetString(Auth::FacebookTokenKey, "fb");
    };
    holdIdentity();
    // This purpose leaves the account side alone: identity, list, key and token all survive.
    Progress::Clear(ClearPurpose::FacebookSwitch);
    EXPECT_TRUE(Auth::IsAuthorized());
    EXPECT_TRUE(Auth::UserHasLoginsPulled());
    EXPECT_EQ(Auth::UDID(), "adopted");
    EXPECT_TRUE(StoredSettings::HasKey(Auth::FacebookTokenKey));

    // Noted before the clear, to show that the removal is written out and not just held in memory.
    const int flushes = Flushes();
    Progress::Clear(ClearPurpose::Full);
    EXPECT_GT(Flushes(), flushes);
    EXPECT_FALSE(Auth::UserHasLoginsPulled());
    // With the adopted key removed, the getter falls back to the device key.
    EXPECT_EQ(Auth::UDID(), DeviceKey);
    EXPECT_FALSE(StoredSettings::HasKey(Auth::FacebookTokenKey));
    EXPECT_FALSE(StoredSettings::HasKey(AccountSecret::AdoptedSecretKey));
    // The next login refreshes anew.
    const size_t refreshes = accounts.Of(1).size();
    EXPECT_FALSE(Auth::IsAuthorized());
    EXPECT_TRUE(Run([](auto done) { Auth::Login(done); }));
    // Exactly one refresh more: the cleared identity is fetched again, and a single time.
    EXPECT_EQ(accounts.Of(1).size(), refreshes + 1);

    // Keeping the key: only the identity and the list go.
    holdIdentity();
    // True keeps the key, but the Facebook token goes along with the identity and the list, as the
    // last check shows; this differs from a clear for a Facebook switch.
    Auth::ClearPersistentData(true);
    EXPECT_FALSE(Auth::IsAuthorized());
    EXPECT_FALSE(Auth::UserHasLoginsPulled());
    EXPECT_EQ(Auth::UDID(), "adopted");
    EXPECT_FALSE(StoredSettings::HasKey(Auth::FacebookTokenKey));
}

TEST_F(AuthTest, ADeletionLeavesTheScreensThenClearsOrClearsNothing)
{
    std::vector<std::string> steps;
    // Notes whether progress was still there when the hook ran, so the list shows the order of
    // leaving and clearing as well as the call itself.
    Auth::SetLeaveAllScreens(
        [&] { steps.push_back(Progress::HasLocalProgress() ? "left, progress held" : "left"); });
    struct Case
    {
        const char* name;
        int status;
        json body;
    };
    const Case failures[] = {
        {"failed request", 500, json{{"message", "down"}}},
        {"refused", 200, json{{"error", "the account's secret does not match"}}},
    };
    // Both kinds of failure must leave the account usable: no screen is left, and progress and key
    // stay.
    for (const Case& c : failures)
    {
        SCOPED_TRACE(c.name);
        P();
        Auth::SetUDID("adopted");
        accounts.Script(12, c.status, c.body);
        EXPECT_FALSE(Run([](auto done) { Auth::DeleteUserAccount(done); }));
        EXPECT_TRUE(steps.empty());
        EXPECT_TRUE(Progress::HasLocalProgress());
        EXPECT_EQ(Auth::UDID(), "adopted");
    }
    accounts.Script(12, 200, json{{"error", ""}});
    EXPECT_TRUE(Run(
        [&](auto done)
        {
            Auth::DeleteUserAccount(
                [&, done](bool ok)
                {
                    // Records the state at the moment of the answer, before passing it on to Run,
                    // which needs it to finish.
                    steps.push_back(Progress::HasLocalProgress() ? "answered, progress held" : "answered");
                    done(ok);
                });
        }));
    // The screens are left while the progress still exists, and the answer comes after it is gone.
    // Clearing first would take the progress away from screens still open.
    EXPECT_EQ(steps, (std::vector<std::string>{"left, progress held", "answered"}));
    EXPECT_EQ(Auth::UDID(), DeviceKey);
    const auto sent = accounts.Of(12);
    // Two failures and one success make three requests, so a failed deletion is not repeated by
    // itself.
    ASSERT_EQ(sent.size(), 3u);
    // The request names the key that was in use before the clear. No secret was adopted for it, so
    // the installation's own is sent.
    EXPECT_EQ(sent.back()["udid"], "adopted");
    EXPECT_EQ(sent.back()["secret"], AccountSecret::Install());
}

TEST_F(AuthTest, RegainedFocusSetsTheSigningClockFromTheNetworkClock)
{
    auto device = Engine::DateTime::ParseRfc1123("Wed, 01 Jan 2025 00:00:00 GMT");
    ASSERT_TRUE(device);
    // Sets the device ninety seconds behind the network time given below, so the correction to add
    // to the device clock is +90.
    Engine::DeviceClock::SetFixed(*device - Engine::TimeSpan::FromSeconds(90));
    SetClock("Wed, 01 Jan 2025 00:00:00 GMT");
    Auth::Initialize();
    runtime->SetAppFocused(false);
    // Losing focus changes nothing; the correction is taken when focus comes back.
    EXPECT_EQ(Kelvo::AssetSystem::AWSHelper::ClockCorrection(), Engine::TimeSpan::Zero());
    runtime->SetAppFocused(true);
    // Allows one second of difference for time passing between the readings.
    EXPECT_NEAR(Kelvo::AssetSystem::AWSHelper::ClockCorrection().TotalSeconds(), 90, 1);

    // Unsynchronised, a regained focus keeps the correction.
    Kelvo::NetworkDateTime::Reset();
    // Five seconds is neither the zero of a reset nor the 90 from before, so finding it again
    // shows that the correction was left untouched.
    Kelvo::AssetSystem::AWSHelper::SetClockCorrection(Engine::TimeSpan::FromSeconds(5));
    runtime->SetAppFocused(false);
    runtime->SetAppFocused(true);
    EXPECT_EQ(Kelvo::AssetSystem::AWSHelper::ClockCorrection(), Engine::TimeSpan::FromSeconds(5));
}

TEST_F(AuthTest, InTheEditorTheFirstFrameWaitsForTheClockThenRefreshesOnce)
{
    PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    P();
    Settle();
    // Takes the synchronised time away, so the start-up refresh has something to wait for.
    Kelvo::NetworkDateTime::Reset();
    Auth::Initialize();
    Frame(5);
    EXPECT_TRUE(log.Contains(Auth::WaitingForClockText));
    // Five frames without a synchronised clock log the waiting text and send nothing.
    EXPECT_TRUE(accounts.Of(1).empty());
    SetClock("Wed, 01 Jan 2025 00:00:00 GMT");
    ASSERT_TRUE(Until([] { return Auth::IsAuthorized(); }));
    // Ten frames after the login a refresh repeated on each frame would show up in the count.
    Frame(10);
    EXPECT_EQ(accounts.Of(1).size(), 1u);
}

// End to end on the cloud emulator: the switch pushes the old account's
// progress under its own identity, and the adopted account's first push
// creates its item under the adopted identity, signed by it.
TEST_F(AuthTest, AfterASwitchThePushCreatesTheItemUnderTheNewIdentity)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.EnsureGameTables("eu-west-1"));
    ASSERT_TRUE(moto.UseSimpleLambda());
    RavikTest::AccountEndpoints live(moto, "eu-west-1");
    ASSERT_TRUE(live.Ready());
    // Points the services away from the loopback server of SetUp, this time including the
    // database, so progress can really be pushed.
    CloudSettings::SetEndpoint(CloudService::Identity, live.Url());
    CloudSettings::SetEndpoint(CloudService::Database, moto.Endpoint());
    CloudSettings::SetEndpoint(CloudService::Function, moto.Endpoint());
    CloudSettings::SetAccountHosts(live.Url());
    // Fresh keys for each run, since the emulator is shared and could still hold items stored
    // under a fixed key.
    const std::string owner = "device-owner-" + Engine::Guid::NewText();
    const std::string device = "device-new-" + Engine::Guid::NewText();
    const std::string logins = R"({"error":"","logins":["login.ravik.dev","accounts.google.com"]})";
    auto pulled = [this] { return Until([] { return Auth::UserHasLoginsPulled(); }); };

    // The owner's installation links the platform account to its own key.
    PlatformInfo::SetDeviceUniqueIdentifier(owner);
    // One answer is queued for each list fetch: this one for the owner's login, another before the
    // second installation logs in.
    ASSERT_TRUE(moto.QueueLambdaAnswers({logins}, "eu-west-1"));
    SignInPlatform();
    ASSERT_TRUE(Run([](auto done) { Auth::LoginGooglePlayGames(done); }));
    ASSERT_TRUE(pulled());
    EXPECT_EQ(Auth::UDID(), owner);

    // Another installation: its own secret, key and progress, never pushed.
    Progress::Clear(ClearPurpose::Full);
    // Together with the new device identifier this turns the process into another installation: no
    // stored key and no secret of the owner remain.
    StoredSettings::DeleteAll();
    R::SetServerSyncReadWrite(true);
    PlatformInfo::SetDeviceUniqueIdentifier(device);
    Progress::SetName("Left Behind");
    Settle();
    ASSERT_TRUE(moto.QueueLambdaAnswers({logins}, "eu-west-1"));
    SignInPlatform();
    ASSERT_TRUE(Run([](auto done) { Auth::LoginGooglePlayGames(done); }));
    ASSERT_TRUE(pulled());
    // The same platform account is already linked to the owner's key, so the second installation
    // takes that key over.
    EXPECT_EQ(Auth::UDID(), owner);
    EXPECT_EQ(Auth::AvailableLogins(), LoginModeFlag::Default | LoginModeFlag::GooglePlayGames);
    // No backup this time, because the old progress did reach the database before the switch; the
    // scripted test without a database ends with one.
    EXPECT_FALSE(StoredSettings::HasKey(Auth::BackupKey));

    // Reads one item with a consistent read, so a push that has just finished is visible. An item
    // that does not exist gives a null value, and looking up fields in that fails the comparison
    // instead of throwing.
    auto item = [&](const std::string& identity)
    {
        const std::string answer = moto.DatabaseCall(
            "GetItem",
            R"({"TableName":"RavikUserProgress","ConsistentRead":true,"Key":{"id":{"S":")" + identity + R"("}}})",
            "eu-west-1");
        json parsed = json::parse(answer, nullptr, false);
        return parsed.is_object() && parsed.contains("Item") ? parsed["Item"] : json();
    };
    const std::string oldIdentity = live.IdentityOf(device);
    ASSERT_FALSE(oldIdentity.empty());
    // The progress left behind is stored under the identity of the device key, so the push ran
    // before the credentials changed.
    EXPECT_EQ(item(oldIdentity)["name"]["S"], "Left Behind");
    // Switching alone creates nothing for the owner; the item appears with the push below.
    EXPECT_TRUE(item(live.IdentityOf(owner)).is_null());

    Progress::SetName("Owner Again");
    std::vector<Ravik::ServerSyncResult> pushed;
    Progress::SaveToServer([&](Ravik::ServerSyncResult r) { pushed.push_back(r); });
    ASSERT_TRUE(Until([&] { return !pushed.empty(); }));
    // Compared as a whole list: one callback, and a success.
    EXPECT_EQ(pushed, std::vector<Ravik::ServerSyncResult>{Ravik::ServerSyncResult::Success});
    EXPECT_EQ(Auth::IdentityId(), live.IdentityOf(owner));
    // The cloud settings hold no identity of their own, so the item's key below comes from the one
    // Auth obtained for the adopted account.
    EXPECT_TRUE(CloudSettings::Current().identityId.empty());
    EXPECT_EQ(item(live.IdentityOf(owner))["name"]["S"], "Owner Again");
}
