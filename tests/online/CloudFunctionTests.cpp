/*
 * Sends function invocations through LambdaClient and checks what comes back in its result. The
 * first test signs as a user made in the emulator and follows payloads there and back; the second
 * uses a scripted loopback server, so that the exact headers and bodies of an error can be chosen.
 * Both go through the fixture's Run, which steps frames until the one answer came, so each call is
 * finished before the next starts.
 */
#include "online/CloudFixture.h"

#include "online/LambdaClient.h"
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
// The request target as it goes out: the colon in Function is percent-encoded as %3A. The stub is
// scripted under this text and the sent target is compared with it, so it has to change together
// with Function.
constexpr const char* InvocationPath = "/2015-03-31/functions/FunctionRavikUnified%3Av3/invocations";

struct CloudFunction : CloudFixture
{
    LambdaClient::InvokeResult Invoke(const LambdaClient& client, const std::string& payload)
    {
        return Run<LambdaClient::InvokeResult>([&](auto done) { client.Invoke(Function, payload, done); });
    }
    static std::shared_ptr<StaticCredentials> Pair(const std::string& access, const std::string& secret)
    {
        return std::make_shared<StaticCredentials>(AWSCredentials{access, secret, "", {}});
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

    // Two answers are queued and three calls follow. The first two take them in order whatever
    // they sent; the third finds the queue empty and gets its own payload echoed again.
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
    // The service did its part, so the answer succeeds with status 200 although the function
    // threw. Only functionError, taken from the response header, tells the two apart, and the
    // payload then holds the error document.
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
    // The header's value goes on after the type with a colon and a URL; only the part before the
    // colon is kept.
    EXPECT_EQ(missing.answer.errorType, "ResourceNotFoundException");
    EXPECT_EQ(missing.answer.message, "Function not found: FunctionRavikUnified:v3");
    EXPECT_EQ(missing.statusCode, 404);
    // A refusal's body ends up in answer.message and is not handed out as a payload, so a caller
    // can't take it for the function's output.
    EXPECT_TRUE(missing.payload.empty());
    EXPECT_EQ(missing.functionError, "");
}
