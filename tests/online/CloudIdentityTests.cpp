#include "online/CloudFixture.h"

#include <atomic>

#include "foundation/json/JSON.h"
#include "online/CognitoIdentityClient.h"
#include "online/DynamoDBClient.h"
#include "online/IdentityPoolCredentials.h"
#include "online/LambdaClient.h"
#include "platform/MainThreadQueue.h"
#include "support/AccountEndpoints.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace CloudTest;
using Kelvo::JSON::JSONNode;
using Ravik::AWS::AWSCredentials;
using Ravik::AWS::CloudAnswer;
using Ravik::AWS::CloudErrorKind;
using Ravik::AWS::CognitoIdentityClient;
using Ravik::AWS::DynamoDBClient;
using Ravik::AWS::IdentityPoolCredentials;
using Ravik::AWS::IdentityState;
using Ravik::AWS::LambdaClient;
using RavikTest::Reply;
using RavikTest::ScriptedResponse;

namespace
{

constexpr const char* Region = "eu-west-1";

// Whole seconds since the Unix epoch, the form in which the stub sends Expiration; the integer
// division drops a fraction of a second.
long long EpochSeconds(Engine::DateTime time)
{
    return (time.Ticks() - Engine::DateTime::UnixEpochTicks) / Engine::TimeSpan::TicksPerSecond;
}

// An identity whose refresh answers on a later frame, as the developer endpoint does.
struct ScriptedIdentity final : IdentityPoolCredentials
{
    int refreshes = 0;
    bool fail = false;

    // Counts the call before looking at fail, so a failed refresh uses up a number too: after one
    // failure the next token is login-token-2. The answer is posted to the main thread's queue
    // instead of given here, which leaves a caller waiting across frames as a network answer
    // would. The posted closure holds copies of done and state and doesn't need this object.
    void RefreshIdentityAsync(RefreshDone done) override
    {
        ++refreshes;
        std::optional<IdentityState> state;
        if (!fail) state = IdentityState{"eu-west-1:player", "login-token-" + std::to_string(refreshes)};
        Engine::MainThread::Post([done, state] { done(state); });
    }
};

// The identity service's exchange, answering numbered credentials that expire at `expiry`.
struct IdentityStub
{
    RavikTest::LoopbackHttpServer server;
    // Counts only the exchanges that were granted. Atomic, like expiry, so that the handler may
    // run on another thread than the test that reads and sets them.
    std::atomic<int> exchanges{0};
    std::atomic<long long> expiry{0};

    IdentityStub()
    {
        server.SetHandler(
            "",
            [this](const RavikTest::RecordedRequest& request)
            {
                // An exchange without the expected target or without a login under LoginKey is
                // refused with 400 before the counter moves, so a wrongly built request shows up
                // as missing credentials and a count that stays behind.
                auto body = JSONNode::Parse(request.body);
                if (request.Header("X-Amz-Target").value_or("") !=
                        "AWSCognitoIdentityService.GetCredentialsForIdentity" ||
                    !body["Logins"][IdentityPoolCredentials::LoginKey])
                    return Reply(400, R"({"__type":"NotAuthorizedException","message":"no login"})");
                // The number goes into all three parts of the credentials: the second exchange
                // answers ASIASTUB2, secret2 and session-2.
                const std::string n = std::to_string(++exchanges);
                return Reply(200, R"({"IdentityId":")" + body["IdentityId"]->AsString() +
                                      R"(","Credentials":{"AccessKeyId":"ASIASTUB)" + n +
                                      R"(","SecretKey":"secret)" + n + R"(","SessionToken":"session-)" + n +
                                      R"(","Expiration":)" + std::to_string(expiry.load()) + "}}");
            });
    }
};

struct CloudIdentity : CloudFixture
{
    IdentityStub identity;
    std::shared_ptr<ScriptedIdentity> player = std::make_shared<ScriptedIdentity>();
    Engine::DateTime start = Engine::DateTime(2025, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc);

    // The base SetUp has to come first: it resets the cloud settings and blanks the identity
    // endpoint, which would undo the one set here. With the clock fixed at start, time passes for
    // the credentials only when a test advances it, and the first ones expire exactly 3600 seconds
    // after start. The base TearDown gives the clock its own source back.
    void SetUp() override
    {
        CloudFixture::SetUp();
        Engine::DeviceClock::SetFixed(start);
        identity.expiry = EpochSeconds(start) + 3600;
        CloudSettings::SetEndpoint(CloudService::Identity, identity.server.Url());
    }
    // A read of the database stub, signed with the player's credentials.
    DynamoDBClient::ReadResult ScanAt(const RavikTest::LoopbackHttpServer& database)
    {
        // The client is new for each scan, but player is shared between them, so credentials
        // fetched for one scan are still held for the next.
        const DynamoDBClient client({database.Url(), Region, player});
        DynamoDBClient::ScanRequest scan;
        scan.tableName = "RavikRemoteConfig";
        return Run<DynamoDBClient::ReadResult>([&](auto done) { client.Scan(scan, done); });
    }
    std::optional<AWSCredentials> Credentials()
    {
        return Run<std::optional<AWSCredentials>>([&](auto done) { player->GetCredentials(done); });
    }
};

} // namespace

TEST_F(CloudIdentity, TheEmulatorsExchangeAnswersTheFourFields)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    // SetUp fixed the clock in 2025, while the emulator dates its expiration by real time; the
    // seconds left below make sense only against the real clock.
    Engine::DeviceClock::ResetSource();
    // No credentials provider is given, so the request goes out unsigned, as the missing
    // Authorization header confirms further down.
    const CognitoIdentityClient client({moto.Endpoint(), Region, nullptr});
    Answers<CognitoIdentityClient::CredentialsResult> answers;
    // The exchange is unsigned, which the emulator takes only in its setup window.
    ASSERT_TRUE(moto.OpenUnsignedWindow(1));
    client.GetCredentialsForIdentity(
        "eu-west-1:0c1d", {{IdentityPoolCredentials::LoginKey, "developer-token"}}, answers.Callback());
    ASSERT_TRUE(Await(answers));
    ASSERT_TRUE(moto.CloseUnsignedWindow());
    const auto& result = answers.Last();
    ASSERT_TRUE(result.answer.Succeeded()) << result.answer.Describe();
    EXPECT_EQ(result.identityId, "eu-west-1:0c1d");
    EXPECT_EQ(result.credentials.accessKey, "TESTACCESSKEY12345");
    EXPECT_EQ(result.credentials.secretKey, "ABCSECRETKEY");
    EXPECT_EQ(result.credentials.sessionToken, "ABC12345");
    ASSERT_TRUE(result.credentials.expiration);
    // Checked as a range, because real time passes between the emulator's answer and this line.
    const auto left = (*result.credentials.expiration - Engine::DeviceClock::UtcNow()).TotalSeconds();
    EXPECT_GT(left, 60);
    EXPECT_LE(left, 90);
    EXPECT_FALSE(result.answer.request->RequestHeader("Authorization"));
    EXPECT_EQ(result.answer.request->RequestHeader("x-amz-target").value_or(""),
              "AWSCognitoIdentityService.GetCredentialsForIdentity");
}

TEST_F(CloudIdentity, CredentialsAreKeptUntilShortlyBeforeTheyExpire)
{
    // Two asking while the first fetch runs share it.
    Answers<std::optional<AWSCredentials>> first;
    player->GetCredentials(first.Callback());
    player->GetCredentials(first.Callback());
    // Nothing is answered inside GetCredentials itself: the refresh answers through the main
    // thread's queue, and no frame has run yet. That is what makes the second call arrive while
    // the first fetch is still open.
    EXPECT_EQ(first.Count(), 0u);
    ASSERT_TRUE(Await(first, 2));
    ASSERT_TRUE(first.got[0] && first.got[1]);
    EXPECT_EQ(*first.got[0], *first.got[1]);
    EXPECT_EQ(first.got[0]->sessionToken, "session-1");
    EXPECT_EQ(identity.exchanges, 1);
    EXPECT_EQ(player->refreshes, 1);
    EXPECT_EQ(player->IdentityId(), "eu-west-1:player");
    // The exchange sent the refresh's token under the identity service's login key.
    auto sent = JSONNode::Parse(identity.server.Requests().back().body);
    EXPECT_EQ(sent["Logins"][IdentityPoolCredentials::LoginKey]->AsString(), "login-token-1");

    // Leaves RefreshMarginSeconds + 1 seconds before the expiry, just outside the margin, so the
    // held credentials are still given out. The two seconds added afterwards leave
    // RefreshMarginSeconds - 1, and the next request fetches anew.
    Engine::DeviceClock::Advance(
        Engine::TimeSpan::FromSeconds(3600 - IdentityPoolCredentials::RefreshMarginSeconds - 1));
    EXPECT_EQ(Credentials()->sessionToken, "session-1");
    EXPECT_EQ(identity.exchanges, 1);
    Engine::DeviceClock::Advance(Engine::TimeSpan::FromSeconds(2));
    // Without a later expiry the second exchange would answer credentials already inside the
    // margin, and the last request of this test would cause a third exchange.
    identity.expiry = EpochSeconds(Engine::DeviceClock::UtcNow()) + 3600;
    EXPECT_EQ(Credentials()->sessionToken, "session-2");
    EXPECT_EQ(identity.exchanges, 2);
    EXPECT_EQ(player->refreshes, 2);
    EXPECT_EQ(Credentials()->sessionToken, "session-2");
    EXPECT_EQ(identity.exchanges, 2);
}

TEST_F(CloudIdentity, AnExpiredTokenAnswerCausesOneRefreshAndOneRetry)
{
    RavikTest::LoopbackHttpServer database;
    // How many of the coming requests are refused. With 1, the first request sees 1 and is
    // refused, and the retry sees 0 and is answered.
    std::atomic<int> expiredAnswers{1};
    database.SetHandler(
        "",
        [&](const RavikTest::RecordedRequest&) -> ScriptedResponse
        {
            if (expiredAnswers-- > 0)
                return Reply(400, R"({"__type":"com.amazon.coral.service#ExpiredTokenException",)"
                                  R"("message":"The security token included in the request is expired"})");
            return Reply(200, R"({"Items":[],"Count":0,"ScannedCount":0})");
        });
    auto run = [&] { return ScanAt(database); };

    auto retried = run();
    EXPECT_TRUE(retried.answer.Succeeded()) << retried.answer.Describe();
    ASSERT_EQ(database.RequestCount(), 2u);
    // One exchange for the first fetch and one after the refusal; the two headers below show that
    // the retry was signed with the new credentials and not sent again as it was.
    EXPECT_EQ(identity.exchanges, 2);
    EXPECT_EQ(database.Requests()[0].Header("x-amz-security-token").value_or(""), "session-1");
    EXPECT_EQ(database.Requests()[1].Header("x-amz-security-token").value_or(""), "session-2");

    // Refused again after the refresh: a failure, no third try.
    expiredAnswers = 2;
    // Starts with session-2 still held, so the first try needs no exchange. Its refusal causes the
    // third exchange, the retry is refused as well, and the database has then seen 2 + 2 requests.
    auto refused = run();
    EXPECT_EQ(refused.answer.error, CloudErrorKind::ExpiredToken);
    EXPECT_EQ(refused.answer.message, "The security token included in the request is expired");
    EXPECT_EQ(database.RequestCount(), 4u);
    EXPECT_EQ(identity.exchanges, 3);
}

TEST_F(CloudIdentity, AFailedRefreshOrExchangeSendsNothing)
{
    RavikTest::LoopbackHttpServer database;
    auto run = [&] { return ScanAt(database).answer; };

    // The refresh itself fails here, so there is no token to exchange and the identity service
    // isn't asked at all.
    player->fail = true;
    EXPECT_EQ(run().error, CloudErrorKind::NoCredentials);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, IdentityPoolCredentials::RefreshFailedText));
    EXPECT_EQ(identity.exchanges, 0);

    player->fail = false;
    // Takes the place of the handler the stub installed for the same path. The message repeats the
    // token in use, which is login-token-2 because the failed refresh before counted as the first;
    // the logged line must show [redacted] in its place.
    identity.server.SetHandler(
        "",
        [](const RavikTest::RecordedRequest&)
        {
            return Reply(
                400, R"({"__type":"NotAuthorizedException","message":"Invalid login token. login-token-2"})");
        });
    EXPECT_EQ(run().error, CloudErrorKind::NoCredentials);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "IdentityPoolCredentials: GetCredentialsForIdentity failed: NotAuthorizedException: "
                     "Invalid login token. [redacted]"));
    // Covers both failures: without credentials the scan ends before a request is sent.
    EXPECT_EQ(database.RequestCount(), 0u);
}

namespace
{

// The game's developer login: the account endpoint's mode 1 answers the
// identity and a token (as the identity service's own refresh will).
struct DeveloperLogin final : IdentityPoolCredentials
{
    std::string endpoint;
    std::string uid;

    DeveloperLogin(std::string endpoint, std::string uid) : endpoint(std::move(endpoint)), uid(std::move(uid))
    {
    }

    // Answers done once on each path: with nothing when the request failed, the response didn't
    // parse or its error text isn't empty, otherwise with the identity and token it names. The
    // callback captures done alone, not this object.
    void RefreshIdentityAsync(RefreshDone done) override
    {
        auto request =
            Engine::HttpRequest::Post(endpoint, R"({"mode":1,"uid":")" + uid + R"("})", "application/json");
        Engine::HttpClient::Main().Send(
            request,
            [done](const std::shared_ptr<Engine::HttpRequest>& r)
            {
                auto answer =
                    r->Result() == Engine::HttpResult::Success ? JSONNode::Parse(r->ResponseText()) : nullptr;
                if (!answer || !answer["error"]->AsString().empty()) return done(std::nullopt);
                done(IdentityState{answer["identityId"]->AsString(), answer["token"]->AsString()});
            });
    }
};

using CloudIdentityLive = CloudFixture;

} // namespace

// Signed end to end: the stand-in's session credentials, checked by the emulator.
TEST_F(CloudIdentityLive, TheSignedPathRunsEndToEndThroughTheAccountStandIn)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.EnsureGameTables(Region));
    ASSERT_TRUE(moto.UseSimpleLambda());
    RavikTest::AccountEndpoints accounts(moto, Region);
    ASSERT_TRUE(accounts.Ready());
    CloudSettings::SetEndpoint(CloudService::Identity, accounts.Url());

    auto player = std::make_shared<DeveloperLogin>(accounts.Url("/default/debug"), "device-e2e");
    // Both clients hold the same player, so the credentials fetched for the write also sign the
    // invocation.
    const DynamoDBClient database({moto.Endpoint(), Region, player});
    const LambdaClient function({moto.Endpoint(), Region, player});
    Answers<CloudAnswer> written;
    database.Call(
        "PutItem",
        JSONNode::Parse(R"({"TableName":"RavikUserProgress","Item":{"id":{"S":"e2e"},"power":{"N":"7"}}})")
            ->AsObject(),
        written.Callback());
    // Waiting for the write before invoking means the credentials are already held by then, so the
    // single exchange counted below comes from reuse.
    ASSERT_TRUE(Await(written));
    EXPECT_TRUE(written.Last().Succeeded()) << written.Last().Describe();
    EXPECT_EQ(written.Last().status, 200);
    EXPECT_TRUE(written.Last().request->RequestHeader("x-amz-security-token"));
    Answers<LambdaClient::InvokeResult> invoked;
    function.Invoke("FunctionRavikUnified", R"({"mode":10})", invoked.Callback());
    ASSERT_TRUE(Await(invoked));
    EXPECT_EQ(invoked.Last().statusCode, 200) << invoked.Last().answer.Describe();
    // One exchange served both.
    EXPECT_EQ(accounts.Exchanges(), 1u);
    EXPECT_EQ(player->IdentityId(), accounts.IdentityOf("device-e2e"));

    // The same account key keeps its identity; another gets its own.
    auto again = std::make_shared<DeveloperLogin>(accounts.Url("/default/debug"), "device-e2e");
    auto other = std::make_shared<DeveloperLogin>(accounts.Url("/default/debug"), "device-other");
    Answers<std::optional<AWSCredentials>> credentials;
    // Both collect into one list, and their order isn't fixed, so the test compares the identities
    // kept by the two objects instead of the answers.
    again->GetCredentials(credentials.Callback());
    other->GetCredentials(credentials.Callback());
    ASSERT_TRUE(Await(credentials, 2));
    EXPECT_EQ(again->IdentityId(), player->IdentityId());
    EXPECT_NE(other->IdentityId(), player->IdentityId());
    // Needed beside the comparison above, which an identity left empty by a failed login would
    // pass as well.
    EXPECT_FALSE(other->IdentityId().empty());
}
