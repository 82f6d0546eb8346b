#include "online/CloudFixture.h"

#include <thread>

#include "online/CloudServices.h"
#include "online/Lambda.h"
#include "online/LambdaClient.h"
#include "platform/engine/Object.h"
#include "platform/net/Url.h"
#include "progress/Progress.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace CloudTest;
using Ravik::AWS::AWSCredentials;
using Ravik::AWS::CloudErrorKind;
using Ravik::AWS::LambdaClient;
using Ravik::AWS::StaticCredentials;
using RavikTest::Reply;

namespace
{

constexpr const char* Region = "eu-west-1";
constexpr const char* Function = "FunctionRavikUnified:v3";
constexpr const char* InvocationPath = "/2015-03-31/functions/FunctionRavikUnified%3Av3/invocations";

std::shared_ptr<StaticCredentials> Pair(const std::string& access, const std::string& secret)
{
    return std::make_shared<StaticCredentials>(AWSCredentials{access, secret, "", {}});
}

struct CloudFunction : CloudFixture
{
    LambdaClient::InvokeResult Invoke(const LambdaClient& client, const std::string& payload)
    {
        return Run<LambdaClient::InvokeResult>([&](auto done) { client.Invoke(Function, payload, done); });
    }
};

} // namespace

TEST_F(CloudFunction, ThePayloadRoundTripsAndQueuedAnswersComeInOrder)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.UseSimpleLambda());
    auto user = moto.CreateFullAccessUser("function-user");
    ASSERT_TRUE(user);
    const LambdaClient client({moto.Endpoint(), Region, Pair(user->accessKey, user->secretKey)});

    const std::string payload = R"({"defaultUDID":"device-1","googleUserIdToken":"Jürgen","mode":9})";
    auto echoed = Invoke(client, payload);
    EXPECT_TRUE(echoed.answer.Succeeded()) << echoed.answer.Describe();
    EXPECT_EQ(echoed.statusCode, 200);
    EXPECT_EQ(echoed.PayloadText(), payload);
    EXPECT_EQ(echoed.functionError, "");

    ASSERT_TRUE(moto.QueueLambdaAnswers({R"({"error":"","logins":["login.ravik.dev"]})", "second"}, Region));
    EXPECT_EQ(Invoke(client, "{}").PayloadText(), R"({"error":"","logins":["login.ravik.dev"]})");
    EXPECT_EQ(Invoke(client, "{}").PayloadText(), "second");
    EXPECT_EQ(Invoke(client, "{}").PayloadText(), "{}");
}

TEST_F(CloudFunction, AFunctionErrorAndAServiceRefusalAreToldApart)
{
    RavikTest::LoopbackHttpServer stub;
    const LambdaClient client({stub.Url(), Region, Pair("AKIAFUNCTIONSTUB0000", "secret")});

    stub.Set(InvocationPath,
             Reply(200, R"({"errorMessage":"boom","errorType":"Error"})",
                   {{"X-Amz-Function-Error", "Unhandled"}, {"Content-Type", "application/json"}}));
    auto failed = Invoke(client, R"({"mode":10})");
    EXPECT_TRUE(failed.answer.Succeeded());
    EXPECT_EQ(failed.statusCode, 200);
    EXPECT_EQ(failed.functionError, "Unhandled");
    EXPECT_EQ(failed.PayloadText(), R"({"errorMessage":"boom","errorType":"Error"})");
    auto sent = stub.Requests().back();
    EXPECT_EQ(sent.target, InvocationPath);
    EXPECT_EQ(sent.Header("X-Amz-Invocation-Type").value_or(""), "RequestResponse");
    EXPECT_EQ(sent.body, R"({"mode":10})");

    stub.Set(InvocationPath,
             Reply(404, R"({"Type":"User","message":"Function not found: FunctionRavikUnified:v3"})",
                   {{"x-amzn-ErrorType", "ResourceNotFoundException:http://internal.amazon.com/coral/"}}));
    auto missing = Invoke(client, "{}");
    EXPECT_EQ(missing.answer.error, CloudErrorKind::Other);
    EXPECT_EQ(missing.answer.errorType, "ResourceNotFoundException");
    EXPECT_EQ(missing.answer.message, "Function not found: FunctionRavikUnified:v3");
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_TRUE(missing.payload.empty());
    EXPECT_EQ(missing.functionError, "");
}

namespace
{

using Ravik::AWS::Lambda;
using Ravik::AWS::OutputGetUserLogins;
using Logins = std::pair<bool, std::shared_ptr<OutputGetUserLogins>>;

struct FunctionService : CloudFixture
{
    std::string version;

    void SetUp() override
    {
        CloudFixture::SetUp();
        Lambda::SetVersionSource([this] { return version; });
    }
    void TearDown() override
    {
        Lambda::SetVersionSource(nullptr);
        CloudFixture::TearDown();
    }
    // The linked-login list; the callback must come once, on this (the main) thread.
    Logins GetUserLogins()
    {
        const auto main = std::this_thread::get_id();
        return Run<Logins>(
            [&](auto done)
            {
                Lambda::FunctionGetUserLogins({},
                                              [done, main](bool ok, std::shared_ptr<OutputGetUserLogins> output)
                                              {
                                                  EXPECT_EQ(std::this_thread::get_id(), main);
                                                  done(Logins{ok, std::move(output)});
                                              });
            });
    }
    static std::string SignedBy(const RavikTest::RecordedRequest& request)
    {
        const std::string authorization = request.Header("Authorization").value_or("");
        const size_t at = authorization.find("Credential=");
        return at == std::string::npos ? std::string() : authorization.substr(at + 11, authorization.find('/', at) - at - 11);
    }
};

} // namespace

TEST_F(FunctionService, TheAnswerBecomesTheRecordOnlyWhenItsErrorIsEmpty)
{
    auto& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.UseSimpleLambda());
    auto user = moto.CreateFullAccessUser("function-service");
    ASSERT_TRUE(user);
    CloudSettings::SetKeys(user->accessKey, user->secretKey);
    CloudSettings::SetEndpoint(CloudService::Function, moto.Endpoint());

    // Nothing queued, the emulator answers the payload itself: {"mode":10}.
    auto echoed = GetUserLogins();
    ASSERT_TRUE(echoed.first);
    EXPECT_EQ(echoed.second->error, "");
    EXPECT_TRUE(echoed.second->logins.empty());

    ASSERT_TRUE(moto.QueueLambdaAnswers(
        {R"({"error":"","logins":["login.ravik.dev","accounts.google.com"]})", R"({"error":"x"})", "not json",
         R"(["login.ravik.dev"])"},
        Region));
    auto listed = GetUserLogins();
    ASSERT_TRUE(listed.first);
    EXPECT_EQ(listed.second->logins, (std::vector<std::string>{"login.ravik.dev", "accounts.google.com"}));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    auto refused = GetUserLogins();
    EXPECT_FALSE(refused.first);
    EXPECT_FALSE(refused.second);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"FunctionRavikUnified internal error: x"});
    for (int i = 0; i < 2; ++i)
    {
        log.Clear();
        auto unreadable = GetUserLogins();
        EXPECT_FALSE(unreadable.first);
        EXPECT_FALSE(unreadable.second);
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{"Lambda: the answer of FunctionRavikUnified is not its record"});
    }

    // A call from another thread answers on the main thread all the same.
    Answers<Logins> fromWorker;
    std::thread([&] { Lambda::FunctionGetUserLogins({}, [&](bool ok, auto output) { fromWorker.got.push_back({ok, output}); }); })
        .join();
    ASSERT_TRUE(Await(fromWorker));
    EXPECT_TRUE(fromWorker.Last().first);
}

TEST_F(FunctionService, TheNameTakesTheVersionAliasOfEachCallAndFailuresPassNoRecord)
{
    EXPECT_EQ(Lambda::FunctionNameFor(""), "FunctionRavikUnified");
    EXPECT_EQ(Lambda::FunctionNameFor("v3"), "FunctionRavikUnified:v3");
    RavikTest::LoopbackHttpServer stub;
    CloudSettings::SetKeys("AKIAFUNCTIONSTUB0000", "secret");
    CloudSettings::SetEndpoint(CloudService::Function, stub.Url());
    stub.SetHandler("", [](const RavikTest::RecordedRequest&) { return Reply(200, R"({"error":""})"); });

    for (const char* alias : {"", "v3", "prod-2", ""})
    {
        version = alias;
        EXPECT_TRUE(GetUserLogins().first);
        EXPECT_EQ(stub.Requests().back().target,
                  "/2015-03-31/functions/" + Engine::EscapePath(Lambda::FunctionNameFor(alias)) + "/invocations");
    }
    EXPECT_EQ(stub.Requests()[1].target, InvocationPath);
    EXPECT_EQ(stub.Requests()[0].body, R"({"mode":10})");

    // The function failed inside: its error payload is no record.
    version = "";
    const std::string path = "/2015-03-31/functions/FunctionRavikUnified/invocations";
    stub.Set(path, Reply(200, R"({"errorMessage":"boom","errorType":"Error"})",
                         {{"X-Amz-Function-Error", "Unhandled"}}));
    auto failed = GetUserLogins();
    EXPECT_FALSE(failed.first);
    EXPECT_FALSE(failed.second);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Lambda: FunctionRavikUnified failed inside the function (Unhandled)"));

    // The service refused the invocation: logged as an exception.
    stub.Set(path, Reply(404, R"({"Type":"User","message":"Function not found"})",
                         {{"x-amzn-ErrorType", "ResourceNotFoundException"}}));
    auto missing = GetUserLogins();
    EXPECT_FALSE(missing.first);
    EXPECT_FALSE(missing.second);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Exception,
                             "Lambda: the invocation of FunctionRavikUnified failed: ResourceNotFoundException: "
                             "Function not found"));
}

TEST_F(FunctionService, ClearingTheProgressDropsTheClientAndTheNextCallTakesTheCredentialsOfThatMoment)
{
    RavikTest::LoopbackHttpServer stub;
    stub.SetHandler("", [](const RavikTest::RecordedRequest&) { return Reply(200, R"({"error":""})"); });
    CloudSettings::SetEndpoint(CloudService::Function, stub.Url());
    Ravik::CloudServices::Install();
    CloudSettings::SetPlayerCredentials(Pair("AKIAFIRSTPLAYER00000", "first"));
    EXPECT_TRUE(GetUserLogins().first);
    EXPECT_EQ(SignedBy(stub.Requests().back()), "AKIAFIRSTPLAYER00000");
    ASSERT_TRUE(Lambda::Instance());
    EXPECT_TRUE(Lambda::Instance()->HoldsClient());
    EXPECT_EQ(Lambda::Instance()->GetObject()->Name(), "[AWS]Lambda");

    Ravik::Progress::Clear(Ravik::ClearPurpose::Full);
    EXPECT_FALSE(Lambda::Instance()->HoldsClient());
    CloudSettings::SetPlayerCredentials(Pair("AKIASECONDPLAYER0000", "second"));
    EXPECT_TRUE(GetUserLogins().first);
    EXPECT_EQ(SignedBy(stub.Requests().back()), "AKIASECONDPLAYER0000");
    Ravik::OnlineServices::SetInstance(nullptr);
}
