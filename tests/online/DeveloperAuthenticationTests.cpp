#include "online/CloudFixture.h"

#include <future>
#include <thread>

#include "online/AccountRequests.h"
#include "online/AccountSecret.h"
#include "online/DeveloperAuthenticatedCredentials.h"
#include "online/DynamoDB.h"
#include "online/Lambda.h"
#include "platform/WorkerPool.h"
#include "platform/storage/SettingsStore.h"
#include "support/AccountEndpoints.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace CloudTest;
using Ravik::AWS::AccountEndpoint;
using Ravik::AWS::AccountRequests;
using Ravik::AWS::AccountSecret;
using Ravik::AWS::CloudAnswer;
using Ravik::AWS::DeveloperAuthenticatedCredentials;
using Ravik::AWS::IdentityState;
using RavikTest::Reply;

namespace
{

constexpr const char* Region = "eu-west-1";
constexpr const char* ReleasePath = "/default/release/v1";

using State = std::optional<IdentityState>;

struct DeveloperAuthentication : CloudFixture
{
    RavikTest::LoopbackHttpServer endpoint;

    void SetUp() override
    {
        CloudFixture::SetUp();
        Engine::StoredSettings::DeleteAll();
        CloudSettings::SetAccountHost(AccountEndpoint::DeveloperAuthentication, endpoint.Url());
    }
    void TearDown() override
    {
        CloudFixture::TearDown();
        Engine::StoredSettings::DeleteAll();
    }
    State Refresh(DeveloperAuthenticatedCredentials& credentials)
    {
        return Run<State>([&](auto done) { credentials.RefreshIdentityAsync(done); });
    }
    static std::shared_ptr<DeveloperAuthenticatedCredentials> Player(const std::string& uid = "device-1")
    {
        return std::make_shared<DeveloperAuthenticatedCredentials>(uid);
    }
};

} // namespace

TEST_F(DeveloperAuthentication, TheRefreshPostsModeUidAndSecretAloneAndTakesTheIdentity)
{
    endpoint.Set(ReleasePath, Reply(200, R"({"identityId":"eu-west-1:0001","token":"login-token"})"));
    auto player = Player();
    EXPECT_EQ(player->IdentityId(), "");

    auto state = Refresh(*player);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->identityId, "eu-west-1:0001");
    EXPECT_EQ(state->token, "login-token");
    EXPECT_EQ(player->IdentityId(), "eu-west-1:0001");

    ASSERT_EQ(endpoint.RequestCount(), 1u);
    const auto sent = endpoint.Requests()[0];
    const std::string secret = AccountSecret::Install();
    EXPECT_EQ(secret.size(), 2 * AccountSecret::Bytes);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, ReleasePath);
    EXPECT_EQ(sent.body, R"({"mode":1,"uid":"device-1","secret":")" + secret + R"("})");
    // No header of ours but the content type: no credentials, nothing signed.
    for (const auto& [name, value] : sent.headers)
        if (name != "Host" && name != "Accept" && name != "Content-Length")
        {
            EXPECT_EQ(name, "Content-Type");
            EXPECT_EQ(value, "application/json");
        }
    EXPECT_EQ(sent.Header("Content-Type").value_or(""), "application/json");
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find(secret), std::string::npos) << text;

    // A second object for another account starts without an identity.
    EXPECT_EQ(Player("device-2")->IdentityId(), "");
    EXPECT_THROW(
        {
            try
            {
                player->RefreshIdentity();
            }
            catch (const std::logic_error& e)
            {
                EXPECT_STREQ(e.what(), "Unimplemented!");
                throw;
            }
        },
        std::logic_error);
}

TEST_F(DeveloperAuthentication, AnyOtherAnswerYieldsNoStateOnceAndKeepsTheIdentity)
{
    struct Case
    {
        int status;
        const char* body;
        const char* logged; // "" when nothing is logged
    };
    const Case cases[] = {
        // Any "error" member refuses, even an empty one.
        {200, R"({"error":"","identityId":"eu-west-1:other","token":"t"})", ""},
        {200, R"({"error":"the account's secret does not match"})", ""},
        {200, R"({"identityId":"eu-west-1:other"})", "Error: the answer holds no identityId or token"},
        {200, R"({"identityId":"eu-west-1:other","token":7})", "Error: the answer holds no identityId or token"},
        {200, "", "Error: the answer is not a JSON object"},
        {200, "identityId=eu-west-1:other", "Error: the answer is not a JSON object"},
        {200, R"(["eu-west-1:other"])", "Error: the answer is not a JSON object"},
        {500, R"({"message":"token t"})", "Error: HTTP/1.1 500 Internal Server Error"},
    };
    auto player = Player();
    endpoint.Set(ReleasePath, Reply(200, R"({"identityId":"eu-west-1:0001","token":"login-token"})"));
    ASSERT_TRUE(Refresh(*player));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        log.Clear();
        endpoint.Set(ReleasePath, Reply(c.status, c.body));
        EXPECT_FALSE(Refresh(*player));
        EXPECT_EQ(player->IdentityId(), "eu-west-1:0001");
        const auto errors = log.Texts(Engine::LogLevel::Error);
        if (*c.logged)
            EXPECT_EQ(errors, std::vector<std::string>{c.logged});
        else
            EXPECT_TRUE(errors.empty());
    }
}

TEST_F(DeveloperAuthentication, NoRequestOrAFailedTransportLogsTheError)
{
    auto player = Player();
    CloudSettings::SetAccountHost(AccountEndpoint::DeveloperAuthentication, "");
    EXPECT_FALSE(Refresh(*player));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"Error: no endpoint is set"});

    log.Clear();
    const std::string closed = endpoint.Url();
    endpoint.Stop();
    CloudSettings::SetAccountHost(AccountEndpoint::DeveloperAuthentication, closed);
    EXPECT_FALSE(Refresh(*player));
    const auto errors = log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error: ", 0), 0u) << errors[0];
    EXPECT_GT(errors[0].size(), std::string("Error: ").size());
    EXPECT_EQ(player->IdentityId(), "");
}

TEST_F(DeveloperAuthentication, RefreshesWaitOnThreadsOfTheirOwnUntilTheMainThreadDrains)
{
    endpoint.Set(ReleasePath, Reply(200, R"({"identityId":"eu-west-1:0001","token":"login-token"})"));
    auto player = Player();
    Answers<State> got;
    player->RefreshIdentityAsync(got.Callback());
    player->RefreshIdentityAsync(got.Callback());

    // The main thread is busy: both threads wait, nothing is sent or answered.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(DeveloperAuthenticatedCredentials::WaitingRefreshes(), 2u);
    EXPECT_EQ(endpoint.RequestCount(), 0u);
    EXPECT_EQ(got.Count(), 0u);
    // The worker pool that converts saves is not held by them.
    std::promise<void> ran;
    ASSERT_TRUE(Engine::WorkerPool::Shared().Submit([&] { ran.set_value(); }));
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // Once the main thread drains its queue, each sends its own request.
    ASSERT_TRUE(Await(got, 2));
    EXPECT_EQ(endpoint.RequestCount(), 2u);
    EXPECT_TRUE(got.got[0] && got.got[1]);
    EXPECT_EQ(DeveloperAuthenticatedCredentials::WaitingRefreshes(), 0u);
}

TEST_F(DeveloperAuthentication, AnAnswerThatTricklesPastTheLimitEndsTheWaitAsAFailure)
{
    Engine::HttpSettings settings;
    settings.connectTimeoutSeconds = 0.5;
    settings.lowSpeedTimeSeconds = 0.5;
    Engine::HttpClient::Main().SetSettings(settings);
    EXPECT_EQ(DeveloperAuthenticatedCredentials::WaitLimit(), std::chrono::milliseconds(2000));
    // Faster than the low-speed limit, so the HTTP client never gives up on it.
    auto slow = Reply(200, R"({"identityId":"eu-west-1:late","token":"late-token"})");
    slow.trickle = std::chrono::milliseconds(100);
    endpoint.Set(ReleasePath, slow);

    auto player = Player();
    Answers<State> got;
    player->RefreshIdentityAsync(got.Callback());
    ASSERT_TRUE(Await(got));
    EXPECT_FALSE(got.Last());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"Error: no answer after 2 seconds"});

    // The answer that comes after all changes nothing.
    ASSERT_TRUE(Frames([] { return Engine::HttpClient::Main().PendingCount() == 0; }));
    EXPECT_EQ(got.Count(), 1u);
    EXPECT_EQ(player->IdentityId(), "");
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
}

namespace
{

struct DeveloperAuthenticationLive : CloudFixture
{
    void SetUp() override
    {
        CloudFixture::SetUp();
        Engine::StoredSettings::DeleteAll();
    }
    void TearDown() override
    {
        CloudFixture::TearDown();
        Engine::StoredSettings::DeleteAll();
        Ravik::AWS::Lambda::SetVersionSource(nullptr);
    }
    void UseAccounts(const RavikTest::AccountEndpoints& accounts)
    {
        CloudSettings::SetEndpoint(CloudService::Identity, accounts.Url());
        CloudSettings::SetAccountHosts(accounts.Url());
    }
    State Refresh(DeveloperAuthenticatedCredentials& credentials)
    {
        return Run<State>([&](auto done) { credentials.RefreshIdentityAsync(done); });
    }
    template <class TOutput, class TInput>
    Ravik::AWS::AccountReply<TOutput> Send(AccountEndpoint endpoint, const TInput& input, std::string secret)
    {
        return Run<Ravik::AWS::AccountReply<TOutput>>(
            [&](auto done) { AccountRequests::Send<TOutput>(endpoint, input, secret, done); });
    }
};

} // namespace

// Signed end to end: the stand-in's session credentials, checked by the emulator.
TEST_F(DeveloperAuthenticationLive, ThePlayersRequestsSignWithTheIdentityTheEndpointGave)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.EnsureGameTables(Region));
    ASSERT_TRUE(moto.UseSimpleLambda());
    RavikTest::AccountEndpoints accounts(moto, Region);
    ASSERT_TRUE(accounts.Ready());
    UseAccounts(accounts);
    CloudSettings::SetEndpoint(CloudService::Database, moto.Endpoint());
    CloudSettings::SetEndpoint(CloudService::Function, moto.Endpoint());
    auto player = std::make_shared<DeveloperAuthenticatedCredentials>("device-e2e");
    CloudSettings::SetPlayerCredentials(player);

    Answers<CloudAnswer> written;
    Ravik::AWS::DynamoDB::Client()->Call(
        "PutItem",
        Kelvo::JSON::JSONNode::Parse(
            R"({"TableName":"RavikUserProgress","Item":{"id":{"S":"e2e"},"power":{"N":"7"}}})")
            ->AsObject(),
        written.Callback());
    ASSERT_TRUE(Await(written));
    EXPECT_TRUE(written.Last().Succeeded()) << written.Last().Describe();
    EXPECT_TRUE(written.Last().request->RequestHeader("x-amz-security-token"));
    ASSERT_TRUE(moto.QueueLambdaAnswers({R"({"error":"","logins":["login.ravik.dev"]})"}, Region));
    using Logins = std::pair<bool, std::shared_ptr<Ravik::AWS::OutputGetUserLogins>>;
    auto logins = Run<Logins>(
        [&](auto done)
        {
            Ravik::AWS::Lambda::FunctionGetUserLogins({}, [done](bool ok, auto output) { done(Logins{ok, output}); });
        });
    ASSERT_TRUE(logins.first);
    EXPECT_EQ(logins.second->logins, std::vector<std::string>{"login.ravik.dev"});
    // One exchange served both; the identity is the account key's.
    EXPECT_EQ(accounts.Exchanges(), 1u);
    EXPECT_FALSE(player->IdentityId().empty());
    EXPECT_EQ(player->IdentityId(), accounts.IdentityOf("device-e2e"));

    // The same key keeps its identity on this installation; another key gets its own.
    auto again = std::make_shared<DeveloperAuthenticatedCredentials>("device-e2e");
    auto other = std::make_shared<DeveloperAuthenticatedCredentials>("device-other");
    ASSERT_TRUE(Refresh(*again));
    ASSERT_TRUE(Refresh(*other));
    EXPECT_EQ(again->IdentityId(), player->IdentityId());
    EXPECT_NE(other->IdentityId(), player->IdentityId());
}

TEST_F(DeveloperAuthenticationLive, AnAccountKeyAloneOpensNothing)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    RavikTest::AccountEndpoints accounts(moto, Region);
    ASSERT_TRUE(accounts.Ready());
    UseAccounts(accounts);
    using Ravik::AWS::InputDeleteUserAccount;
    using Ravik::AWS::InputLoginOrLinkWithGooglePlayGames;
    using Ravik::AWS::OutputDeleteUserAccount;
    using Ravik::AWS::OutputLoginOrLinkWithGooglePlayGames;

    // The first authentication binds this installation's secret to the key.
    auto owner = std::make_shared<DeveloperAuthenticatedCredentials>("device-a");
    ASSERT_TRUE(Refresh(*owner));
    const std::string ownerSecret = AccountSecret::For("device-a");
    InputLoginOrLinkWithGooglePlayGames link;
    link.defaultUDID = "device-a";
    link.googleUserIdToken = "google-account-a";
    auto linked = Send<OutputLoginOrLinkWithGooglePlayGames>(AccountEndpoint::GooglePlayGames, link, ownerSecret);
    ASSERT_TRUE(linked.Succeeded()) << linked.failure;
    EXPECT_EQ(linked.record->error, "");
    EXPECT_EQ(linked.record->udid, "device-a");

    // Another installation that learnt the key: its own secret is refused,
    // for authentication and deletion alike.
    Engine::StoredSettings::DeleteKey(AccountSecret::InstallKey);
    const std::string otherSecret = AccountSecret::Install();
    ASSERT_NE(otherSecret, ownerSecret);
    auto thief = std::make_shared<DeveloperAuthenticatedCredentials>("device-a");
    EXPECT_FALSE(Refresh(*thief));
    EXPECT_EQ(thief->IdentityId(), "");
    InputDeleteUserAccount deletion;
    deletion.udid = "device-a";
    auto refused = Send<OutputDeleteUserAccount>(AccountEndpoint::DeleteUserAccount, deletion, otherSecret);
    ASSERT_TRUE(refused.Succeeded()) << refused.failure;
    EXPECT_EQ(refused.record->error, "the account's secret does not match");
    EXPECT_FALSE(accounts.IdentityOf("device-a").empty());
    // Nor can it link a platform account of its own to the key.
    link.googleUserIdToken = "google-account-thief";
    auto hijack = Send<OutputLoginOrLinkWithGooglePlayGames>(AccountEndpoint::GooglePlayGames, link, otherSecret);
    ASSERT_TRUE(hijack.Succeeded());
    EXPECT_EQ(hijack.record->error, "the account's secret does not match");

    // A verified platform login of the owner's account hands the key over
    // with its secret, and that device then authenticates as the owner.
    InputLoginOrLinkWithGooglePlayGames login;
    login.defaultUDID = "device-b";
    login.googleUserIdToken = "google-account-a";
    auto switched = Send<OutputLoginOrLinkWithGooglePlayGames>(AccountEndpoint::GooglePlayGames, login,
                                                               AccountSecret::For("device-b"));
    ASSERT_TRUE(switched.Succeeded());
    EXPECT_EQ(switched.record->udid, "device-a");
    EXPECT_EQ(switched.record->secret, ownerSecret);
    AccountSecret::Adopt(switched.record->udid, switched.record->secret);
    auto adopted = std::make_shared<DeveloperAuthenticatedCredentials>("device-a");
    ASSERT_TRUE(Refresh(*adopted));
    EXPECT_EQ(adopted->IdentityId(), owner->IdentityId());

    // The owner's own secret deletes the account.
    auto deleted = Send<OutputDeleteUserAccount>(AccountEndpoint::DeleteUserAccount, deletion,
                                                 AccountSecret::For("device-a"));
    ASSERT_TRUE(deleted.Succeeded());
    EXPECT_EQ(deleted.record->error, "");
    EXPECT_EQ(accounts.IdentityOf("device-a"), "");
    AccountSecret::ForgetAdopted();
    EXPECT_EQ(AccountSecret::For("device-a"), otherSecret);
    for (const auto& text : log.Texts())
        for (const auto& secret : {ownerSecret, otherSecret})
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
}
