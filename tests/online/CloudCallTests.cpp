/*
 * Exercises the DynamoDB and Lambda clients and the process-wide CloudSettings: how calls fail,
 * which endpoints are used, how keys are loaded and what reaches the log. Client tests build a
 * client from an endpoint, region and credentials, pass it the callback of an Answers collector,
 * wait with Await and then inspect the last answer, with a loopback stub playing the service.
 * Settings tests call the static setters and read the result back, starting from
 * CloudSettings::Reset so that values set earlier do not count. They then search the fixture's log
 * to show that passwords and secret keys were not written to it.
 */
#include "online/CloudFixture.h"

#include <fstream>

#include "online/DynamoDBClient.h"
#include "online/LambdaClient.h"
#include "platform/storage/AppStorage.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

using namespace CloudTest;
using Ravik::AWS::AWSCredentials;
using Ravik::AWS::CloudAnswer;
using Ravik::AWS::CloudErrorKind;
using Ravik::AWS::CredentialsProvider;
using Ravik::AWS::DynamoDBClient;
using Ravik::AWS::LambdaClient;
using Ravik::AWS::StaticCredentials;
using RavikTest::Reply;

namespace
{

constexpr const char* Region = "eu-west-1";
// Goes into the credentials made by Keys and into the echoed refusal below, where the answer's
// message must show [redacted] in its place.
constexpr const char* Token = "session-token-that-must-not-leak";

std::shared_ptr<CredentialsProvider> Keys(const std::string& access = "AKIASTUB000000000000")
{
    return std::make_shared<StaticCredentials>(AWSCredentials{access, "stub-secret", Token, {}});
}

// A port nothing listens on.
std::string ClosedEndpoint()
{
    // Starting and stopping a real server yields a port that was free a moment ago, so a
    // connection to it is refused. The URL is taken before Stop, while the server still holds the
    // port.
    RavikTest::LoopbackHttpServer probe;
    std::string url = probe.Url();
    probe.Stop();
    return url;
}

using CloudCall = CloudFixture;

} // namespace

// Runs calls that fail before sending, while connecting, while waiting and after a reply, and
// expects the same from all of them: no exception, no callback inside the call itself, and an
// answer with an error kind, a message and no items.
TEST_F(CloudCall, EveryFailureEndsInOneCallbackOnALaterFrame)
{
    RavikTest::LoopbackHttpServer stub;
    stub.Set("/error/", Reply(500, "<html>Internal Server Error</html>"));
    stub.Set("/html/", Reply(200, "<html>a captive portal</html>"));
    // The reply is held back until Release, so the client gets no answer and has to give up by
    // itself.
    stub.Set("/stall/", RavikTest::Held(Reply(200, "{}")));
    auto settings = Engine::HttpClient::Main().Settings();
    // A short limit on slow transfers lets the stalled case end as a Transport error soon. The
    // settings belong to the shared main HTTP client, so they must be in place before the first
    // call.
    settings.lowSpeedTimeSeconds = 1;
    Engine::HttpClient::Main().SetSettings(settings);
    struct Case
    {
        const char* name;
        std::string endpoint;
        std::shared_ptr<CredentialsProvider> credentials;
        CloudErrorKind kind;
    };
    // The expected kind tells where the call stopped. NoEndpoint and NoCredentials are decided
    // before anything is sent: plain http to a host other than loopback is turned down, and so is
    // a call without a key pair, although its URL would answer. Status 200 with an HTML body is
    // still a failure, BadAnswer, because the body does not parse.
    const Case cases[] = {
        {"refused connection", ClosedEndpoint(), Keys(), CloudErrorKind::Transport},
        {"HTTP 500", stub.Url("/error"), Keys(), CloudErrorKind::Other},
        {"a body that is not JSON", stub.Url("/html"), Keys(), CloudErrorKind::BadAnswer},
        {"a stalled server", stub.Url("/stall"), Keys(), CloudErrorKind::Transport},
        {"no endpoint", "", Keys(), CloudErrorKind::NoEndpoint},
        {"an endpoint in the clear", "http://192.0.2.1:8000", Keys(), CloudErrorKind::NoEndpoint},
        {"no key pair", stub.Url("/html"), std::make_shared<StaticCredentials>(AWSCredentials{}),
         CloudErrorKind::NoCredentials},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The endpoint carries a path only to reach one of the stub's answers ("/html" + "/").
        const DynamoDBClient client({c.endpoint, Region, c.credentials});
        Answers<DynamoDBClient::ReadResult> answers;
        EXPECT_NO_THROW(client.Scan({}, answers.Callback()));
        // Checked right after Scan returns: a callback that ran inside the call would already be
        // counted here.
        EXPECT_EQ(answers.Count(), 0u);
        // Has to be fatal, because Last() below needs an answer to have arrived.
        ASSERT_TRUE(Await(answers));
        EXPECT_EQ(answers.Last().answer.error, c.kind) << answers.Last().answer.Describe();
        EXPECT_FALSE(answers.Last().answer.message.empty());
        EXPECT_TRUE(answers.Last().items.empty());
    }
    // The stub's log of what it got: nothing for the cases that send nothing.
    EXPECT_EQ(stub.RequestCount("/html/"), 1u);

    // The Lambda client owes its callers the same timing and the same error kind as the database
    // client.
    const LambdaClient function({ClosedEndpoint(), Region, Keys()});
    Answers<LambdaClient::InvokeResult> invoked;
    function.Invoke("FunctionRavikUnified", "{}", invoked.Callback());
    EXPECT_EQ(invoked.Count(), 0u);
    ASSERT_TRUE(Await(invoked));
    EXPECT_EQ(invoked.Last().answer.error, CloudErrorKind::Transport);
    // Released only after the cases have run, so the stalled one cannot have ended with this
    // reply.
    stub.Release("/stall/");
}

// Sends refusals of several shapes through Call and checks that kind, status, short error type and
// message survive, while the session token does not.
TEST_F(CloudCall, RefusalsKeepTheServiceCodeAndMessageAndNothingThatSigns)
{
    RavikTest::LoopbackHttpServer stub;
    struct Case
    {
        int status;
        RavikTest::HeaderList headers;
        std::string body;
        CloudErrorKind kind;
        const char* type;
        const char* message;
    };
    // The kind does not follow from the status alone: 400 leads to four different kinds, and 403
    // to both ExpiredToken and Other. The type is shortened:
    // "com.amazon.coral.validate#ValidationException" keeps what follows the '#', and the
    // x-amzn-ErrorType header keeps what precedes the first ':'. The message may sit under
    // "message" or "Message", or in an XML element.
    const Case cases[] = {
        {400,
         {},
         R"({"__type":"com.amazonaws.dynamodb.v20120810#ConditionalCheckFailedException","message":"The conditional request failed"})",
         CloudErrorKind::ConditionalCheckFailed,
         "ConditionalCheckFailedException",
         "The conditional request failed"},
        {400,
         {},
         R"({"__type":"com.amazon.coral.validate#ValidationException","message":"Invalid KeyConditionExpression"})",
         CloudErrorKind::Validation,
         "ValidationException",
         "Invalid KeyConditionExpression"},
        {400,
         {},
         R"({"__type":"com.amazonaws.dynamodb.v20120810#ProvisionedThroughputExceededException","message":"slow down"})",
         CloudErrorKind::Throughput,
         "ProvisionedThroughputExceededException",
         "slow down"},
        {429,
         {{"x-amzn-ErrorType", "TooManyRequestsException:http://internal.amazon.com/"}},
         R"({"Message":"Rate exceeded"})",
         CloudErrorKind::Throughput,
         "TooManyRequestsException",
         "Rate exceeded"},
        {400,
         {},
         R"({"__type":"com.amazon.coral.service#UnrecognizedClientException","message":"The security token included in the request is invalid."})",
         CloudErrorKind::ExpiredToken,
         "UnrecognizedClientException",
         "The security token included in the request is invalid."},
        {403,
         {},
         "<ErrorResponse><Error><Code>InvalidClientTokenId</Code><Message>The security token is "
         "invalid.</Message></Error></ErrorResponse>",
         CloudErrorKind::ExpiredToken,
         "InvalidClientTokenId",
         "The security token is invalid."},
        {500,
         {},
         R"({"__type":"com.amazonaws.dynamodb.v20120810#InternalServerError","message":"Internal server error"})",
         CloudErrorKind::Other,
         "InternalServerError",
         "Internal server error"},
        // A service that echoes what it was sent.
        {403,
         {},
         std::string(
             R"({"__type":"InvalidSignatureException","message":"The canonical string was x-amz-security-token:)") +
             Token + R"("})",
         CloudErrorKind::Other,
         "InvalidSignatureException",
         "The canonical string was x-amz-security-token:[redacted]"},
    };
    const DynamoDBClient client({stub.Url(), Region, Keys()});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        // Replaces the stub's answer for the same path, so one client meets the refusals in turn.
        // Eight cases must leave eight requests, which also shows that neither 429 nor 500 is sent
        // again.
        stub.Set("/", Reply(c.status, c.body, c.headers));
        Answers<CloudAnswer> answers;
        client.Call("Scan", Kelvo::JSON::JSONNode::Parse("{}")->AsObject(), answers.Callback());
        ASSERT_TRUE(Await(answers));
        const CloudAnswer& answer = answers.Last();
        EXPECT_EQ(answer.error, c.kind);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.errorType, c.type);
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(answer.Describe(), std::string(c.type) + ": " + c.message);
    }
    // A fixed pair is not fetched again: a refused token is the end.
    EXPECT_EQ(stub.RequestCount(), std::size(cases));
}

TEST_F(CloudCall, EndpointsAreRegionalUnlessSetAndOnlySafeOnesAreTaken)
{
    CloudSettings::Reset();
    CloudSettings::SetRegion("eu-central-1");
    EXPECT_EQ(CloudSettings::Endpoint(CloudService::Database), "https://dynamodb.eu-central-1.amazonaws.com");
    EXPECT_EQ(CloudSettings::Endpoint(CloudService::Function), "https://lambda.eu-central-1.amazonaws.com");
    EXPECT_EQ(CloudSettings::Endpoint(CloudService::Identity),
              "https://cognito-identity.eu-central-1.amazonaws.com");
    CloudSettings::SetRegion("");
    EXPECT_EQ(CloudSettings::Endpoint(CloudService::Database), "https://dynamodb.eu-west-1.amazonaws.com");

    struct Case
    {
        const char* endpoint;
        bool taken;
    };
    // An https host outside loopback is taken, plain http only for the two loopback forms, and a
    // URL carrying a user and password is refused even over https.
    const Case cases[] = {
        {"https://dynamodb.example.test", true},
        {"http://127.0.0.1:4566", true},
        {"http://localhost:4566", true},
        {"http://dynamodb.example.test", false},
        {"https://user:pw@dynamodb.example.test", false},
        {"", true},
    };
    for (const auto& c : cases)
    {
        // The version has to rise for refused values too: they also change the endpoint, and a
        // holder comparing versions would otherwise miss that.
        const uint64_t before = CloudSettings::Version();
        EXPECT_EQ(CloudSettings::SetEndpoint(CloudService::Function, c.endpoint), c.taken) << c.endpoint;
        // A refused URL does not leave the previous one in force: once localhost:4566 has been
        // taken, the refused plain http URL after it must not leave requests going to localhost.
        EXPECT_EQ(CloudSettings::Endpoint(CloudService::Function), c.taken ? c.endpoint : "") << c.endpoint;
        EXPECT_GT(CloudSettings::Version(), before);
    }
    // One error for each refused case, two in total. The loop below then checks that the log does
    // not repeat the password part of the refused URL.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 2u);
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find("pw"), std::string::npos) << text;
}

// Takes the settings through their sources in turn: environment, key file, installed provider. The
// order matters, since later steps build on the state left by earlier ones.
TEST_F(CloudCall, KeyPairsComeFromTheEnvironmentOrAKeyFileAndAreNeverLogged)
{
    ::setenv(CloudSettings::ReadOnlyAccessKeyVariable, "AKIAREADONLY", 1);
    ::setenv(CloudSettings::ReadOnlySecretKeyVariable, "read-only-secret", 1);
    // Forgets earlier values so that the next Current() has to look at the environment. That call
    // must come before the variables are unset.
    CloudSettings::Reset();
    // Read on first use.
    EXPECT_EQ(CloudSettings::Current().readOnlyAccessKey, "AKIAREADONLY");
    ::unsetenv(CloudSettings::ReadOnlyAccessKeyVariable);
    ::unsetenv(CloudSettings::ReadOnlySecretKeyVariable);
    std::vector<std::optional<AWSCredentials>> got;
    // The size of got is checked straight after the two calls, without Await, so these providers
    // have to answer inside GetCredentials.
    auto collect = [&](std::optional<AWSCredentials> c) { got.push_back(std::move(c)); };
    // The variables are already unset here, so the pair must come from what Current() kept.
    CloudSettings::ReadOnlyCredentials()->GetCredentials(collect);
    CloudSettings::PlayerCredentials()->GetCredentials(collect);
    // A provider without a pair still answers, with an empty optional, hence two entries.
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->accessKey, "AKIAREADONLY");
    EXPECT_EQ(got[0]->secretKey, "read-only-secret");
    EXPECT_FALSE(got[1]) << "no pair is set";

    RavikTest::TempDir data;
    ASSERT_TRUE(Engine::AppStorage::SetDataFolder(data.Path()));
    // Each ofstream is a temporary that closes at the end of its statement, so the files are
    // complete before LoadKeyFile looks them up by name in the data folder.
    std::ofstream(data.Path() / "cloud-keys.json")
        << R"({"accessKey":"AKIAPLAYER","secretKey":"player-secret","readOnlyAccessKey":"AKIARO","readOnlySecretKey":"ro-secret","identityId":"eu-west-1:me"})";
    std::ofstream(data.Path() / "half.json") << R"({"accessKey":"AKIAHALF"})";
    // Cut off inside the secret's string, so parsing fails on text that holds key material; the
    // log check at the end covers it too.
    std::ofstream(data.Path() / "broken.json") << R"({"accessKey":"AKIA","secretKey":"leaked-secret)";
    EXPECT_TRUE(CloudSettings::LoadKeyFile("cloud-keys.json"));
    EXPECT_FALSE(CloudSettings::LoadKeyFile("half.json"));
    EXPECT_FALSE(CloudSettings::LoadKeyFile("broken.json"));
    // The two failed loads came after the good one, so these values also show that a rejected file
    // changes nothing: the access key is neither AKIAHALF nor AKIA.
    EXPECT_EQ(CloudSettings::Current().accessKey, "AKIAPLAYER");
    EXPECT_EQ(CloudSettings::Current().readOnlySecretKey, "ro-secret");
    EXPECT_EQ(CloudSettings::Current().identityId, "eu-west-1:me");
    // Emptied so that got[0] is the player's new pair and not the read-only pair collected
    // earlier.
    got.clear();
    CloudSettings::PlayerCredentials()->GetCredentials(collect);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->secretKey, "player-secret");

    // An installed provider (the identity's) signs the player's requests instead.
    auto installed = std::make_shared<StaticCredentials>(AWSCredentials{"ASIAINSTALLED", "s", "t", {}});
    CloudSettings::SetPlayerCredentials(installed);
    EXPECT_EQ(CloudSettings::PlayerCredentials(), installed);
    // Passing null takes the installed provider out again.
    CloudSettings::SetPlayerCredentials(nullptr);
    EXPECT_NE(CloudSettings::PlayerCredentials(), installed);

    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "CloudSettings: the key file half.json cannot be read."));
    // The secret keys from the environment, the key file and the broken file contain this word, so
    // one search covers them.
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    // The data folder is static state, put back before the temporary folder goes out of scope.
    Engine::AppStorage::Reset();
}
