#include "online/CloudFixture.h"

#include "assets/net/AWSAuthHeadBuilder.h"
#include "foundation/json/JSON.h"
#include "online/DynamoDBClient.h"
#include "online/LambdaClient.h"
#include "support/MotoServer.h"

using namespace CloudTest;
using Kelvo::AssetSystem::AWSAuthHeadBuilder;
using Kelvo::AssetSystem::AWSHelper;
using Ravik::AWS::AWSCredentials;
using Ravik::AWS::CloudAnswer;
using Ravik::AWS::CloudCall;
using Ravik::AWS::CloudCalls;
using Ravik::AWS::CloudClientConfig;
using Ravik::AWS::CloudErrorKind;
using Ravik::AWS::DynamoDBClient;
using Ravik::AWS::LambdaClient;
using Ravik::AWS::StaticCredentials;

namespace
{

// The published example key pair of the signing documentation (not a real key),
// and an example session token holding the signs that need care.
constexpr const char* AccessKey = "AKIAIOSFODNN7EXAMPLE";
constexpr const char* SessionAccessKey = "ASIAIOSFODNN7EXAMPLE";
constexpr const char* SecretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
constexpr const char* SessionToken = "IQoJb3JpZ2luX2VjEXAMPLE//session+token/with=signs";
constexpr const char* Region = "eu-west-1";

Engine::DateTime SigningMoment()
{
    return Engine::DateTime(2024, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);
}

// Reference values computed once with an independent implementation of the
// signature (botocore's SigV4Auth; tests/online/data/make_cloud_signing_vectors.py).
struct Vector
{
    const char* name;
    CloudCall call;
    AWSCredentials credentials;
    const char* canonicalRequest;
    const char* stringToSign;
    const char* authorization;
};

std::vector<Vector> Vectors()
{
    const DynamoDBClient database({"https://dynamodb.eu-west-1.amazonaws.com", Region, nullptr});
    const LambdaClient function({"https://lambda.eu-west-1.amazonaws.com", Region, nullptr});
    auto json = [](const char* text) { return Kelvo::JSON::JSONNode::Parse(text)->AsObject(); };
    return {
        {"PutItem with a session token",
         database.MakeCall(
             "PutItem",
             json(R"({"TableName":"RavikUserProgress","Item":{"id":{"S":"eu-west-1:4f0c"},)"
                  R"("name":{"S":"Jürgen"},"generation":{"N":"1"}},"ExpressionAttributeNames":{"#id":"id"},)"
                  R"json("ConditionExpression":"attribute_not_exists(#id)"})json")),
         {SessionAccessKey, SecretKey, SessionToken, {}},
         "POST\n/\n\ncontent-type:application/x-amz-json-1.0\nhost:dynamodb.eu-west-1.amazonaws.com\n"
         "x-amz-date:20240102T030405Z\nx-amz-security-token:IQoJb3JpZ2luX2VjEXAMPLE//session+token/"
         "with=signs\n"
         "x-amz-target:DynamoDB_20120810.PutItem\n\ncontent-type;host;x-amz-date;x-amz-security-token;x-amz-"
         "target\n"
         "c2139d8704dd8ed1f27d7d9a3724aa40f6262246d1b134c252a98b4c93db44de",
         "AWS4-HMAC-SHA256\n20240102T030405Z\n20240102/eu-west-1/dynamodb/aws4_request\n"
         "adeff20b26f3097485babdb7b160367728a3cf6aa06bfabfdceee5399a1016ff",
         "AWS4-HMAC-SHA256 Credential=ASIAIOSFODNN7EXAMPLE/20240102/eu-west-1/dynamodb/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-date;x-amz-security-token;x-amz-target, "
         "Signature=028e230c0a4101481459ce8dd0ce6b707c97794eabf26aa7516d76aea5b9b7fa"},
        {"Scan with a long-term pair",
         database.MakeCall(
             "Scan",
             json(R"({"TableName":"RavikRemoteConfig","FilterExpression":"#platform = :platform AND )"
                  R"(#generation <> :generation","ExpressionAttributeNames":{"#platform":"platform",)"
                  R"("#generation":"generation"},"ExpressionAttributeValues":{":platform":{"S":"Android"},)"
                  R"(":generation":{"N":"0"}}})")),
         {AccessKey, SecretKey, "", {}},
         "POST\n/\n\ncontent-type:application/x-amz-json-1.0\nhost:dynamodb.eu-west-1.amazonaws.com\n"
         "x-amz-date:20240102T030405Z\nx-amz-target:DynamoDB_20120810.Scan\n\ncontent-type;host;x-amz-date;x-"
         "amz-target\n"
         "1ad0330f2a1100036b772dd9f04dc8ac79ffb01df2715480967875eb0e26911d",
         "AWS4-HMAC-SHA256\n20240102T030405Z\n20240102/eu-west-1/dynamodb/aws4_request\n"
         "b38ac93a0169757aeb74dc13487e3ab4e82f577586ebea3f90b51f37232ed7a0",
         "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20240102/eu-west-1/dynamodb/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-date;x-amz-target, "
         "Signature=5e4c26b34dfc07ad9352a49a97ba1e71b93f50ca2fe4e6f73fbb085089cf2f46"},
        {"Invoke of a version alias",
         function.MakeCall("FunctionRavikUnified:v3", R"({"mode":10})"),
         {SessionAccessKey, SecretKey, SessionToken, {}},
         "POST\n/2015-03-31/functions/FunctionRavikUnified%253Av3/invocations\n\ncontent-type:application/"
         "json\n"
         "host:lambda.eu-west-1.amazonaws.com\nx-amz-date:20240102T030405Z\nx-amz-invocation-type:"
         "RequestResponse\n"
         "x-amz-security-token:IQoJb3JpZ2luX2VjEXAMPLE//session+token/with=signs\n\n"
         "content-type;host;x-amz-date;x-amz-invocation-type;x-amz-security-token\n"
         "f2b51b5ea52043cbf568a9e68a13e11e5f7f7c16e276a2d905f6de225c2dcd0a",
         "AWS4-HMAC-SHA256\n20240102T030405Z\n20240102/eu-west-1/lambda/aws4_request\n"
         "a43dee95c7bf5dcf3d9bf1d801fbdd795f9e836ae65b423fb33b739fedb6c5b2",
         "AWS4-HMAC-SHA256 Credential=ASIAIOSFODNN7EXAMPLE/20240102/eu-west-1/lambda/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-date;x-amz-invocation-type;x-amz-security-token, "
         "Signature=81f173a10bc62e9b3b213bae5c83044fcec6d3d2e071ca0428418187544bff1e"},
    };
}

} // namespace

TEST(CloudSigning, RequestsMatchTheReferenceVectors)
{
    std::vector<std::string> logs;
    AWSAuthHeadBuilder::OnLog = [&](std::string_view text) { logs.emplace_back(text); };
    // The hook never outlives this test, failed or not.
    struct Unhook
    {
        ~Unhook() { AWSAuthHeadBuilder::OnLog = nullptr; }
    } unhook;
    for (const auto& v : Vectors())
    {
        SCOPED_TRACE(v.name);
        logs.clear();
        auto request = CloudCalls::Build(v.call, &v.credentials, SigningMoment());
        EXPECT_EQ(request->RequestHeader("Authorization").value_or(""), v.authorization);
        ASSERT_EQ(logs.size(), 4u);
        EXPECT_EQ(logs[1], std::string("Canonical Request:\n") + v.canonicalRequest + "\n");
        EXPECT_EQ(logs[2], std::string("StringToSign:\n") + v.stringToSign + "\n");
        // Every signed header goes out as signed.
        EXPECT_EQ(request->RequestHeader("x-amz-date").value_or(""), "20240102T030405Z");
        EXPECT_EQ(request->RequestHeader("x-amz-security-token").has_value(),
                  !v.credentials.sessionToken.empty());
        EXPECT_EQ(request->RequestHeader("host").value_or(""), AWSAuthHeadBuilder::HostName(request->Url()));
        EXPECT_EQ(std::string(request->Body().begin(), request->Body().end()), v.call.payload);
    }
}

TEST(CloudSigning, TokensPathsAndQueriesTakeTheFormEachServiceSigns)
{
    Kelvo::AssetSystem::SignedHeaderList headers = {
        {"content-type", "a"}, {"host", "h"}, {"x-amz-date", "d"}, {"x-amz-target", "t"}};
    AWSAuthHeadBuilder::AddSecurityToken(headers, "");
    EXPECT_EQ(headers.size(), 4u);
    AWSAuthHeadBuilder::AddSecurityToken(headers, "token");
    ASSERT_EQ(headers.size(), 5u);
    EXPECT_EQ(headers[3].first, "x-amz-security-token");
    Kelvo::AssetSystem::SignedHeaderList short_ = {{"host", "h"}, {"x-amz-date", "d"}};
    AWSAuthHeadBuilder::AddSecurityToken(short_, "token");
    EXPECT_EQ(short_.back().first, "x-amz-security-token");

    struct Case
    {
        const char* url;
        const char* service;
        const char* uri;
        const char* query;
    };
    const Case cases[] = {
        // Object storage signs the address as written.
        {"https://b.s3.test/a/ui%20atlas%2B1.bundle", "s3", "/a/ui%20atlas%2B1.bundle", ""},
        {"https://lambda.test/2015-03-31/functions/F%3Av3/invocations", "lambda",
         "/2015-03-31/functions/F%253Av3/invocations", ""},
        {"https://db.test", "dynamodb", "/", ""},
        {"https://lambda.test/p?b=2&a=1&a-b=3&c", "lambda", "/p", "a=1&a-b=3&b=2&c="},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AWSAuthHeadBuilder::CanonicalUri(c.url, c.service), c.uri) << c.url;
        EXPECT_EQ(AWSAuthHeadBuilder::CanonicalQuery(c.url, c.service), c.query) << c.url;
    }
}

namespace
{

struct CloudSigningLive : CloudFixture
{
    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();

    CloudAnswer Scan(const AWSCredentials& credentials)
    {
        DynamoDBClient client({moto.Endpoint(), Region, std::make_shared<StaticCredentials>(credentials)});
        DynamoDBClient::ScanRequest scan;
        scan.tableName = RavikTest::MotoServer::RemoteConfigTable;
        return Run<DynamoDBClient::ReadResult>([&](auto done) { client.Scan(scan, done); }).answer;
    }
    LambdaClient::InvokeResult Invoke(const AWSCredentials& credentials)
    {
        LambdaClient client({moto.Endpoint(), Region, std::make_shared<StaticCredentials>(credentials)});
        return Run<LambdaClient::InvokeResult>(
            [&](auto done) { client.Invoke("FunctionRavikUnified:v3", R"({"mode":10})", done); });
    }
    void ExpectHidden(const std::vector<std::string>& secrets, const std::vector<std::string>& texts)
    {
        for (const auto& text : texts)
            for (const auto& secret : secrets)
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
};

std::string SignatureOf(const CloudAnswer& answer)
{
    const std::string authorization = answer.request->RequestHeader("Authorization").value_or("");
    return authorization.substr(authorization.rfind('=') + 1);
}

} // namespace

// Against the emulator with signature checking on.
TEST_F(CloudSigningLive, InvokesAndSessionCredentialsAreAcceptedAndWrongSecretsOrTokensRefused)
{
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.UseSimpleLambda());
    ASSERT_TRUE(moto.EnsureGameTables(Region));
    auto user = moto.CreateFullAccessUser("signing-user");
    auto role = moto.CreateFullAccessRole("signing-role");
    ASSERT_TRUE(user && role);
    auto session = moto.AssumeRole(*role, "signing-session");
    ASSERT_TRUE(session);

    auto invoked = Invoke({user->accessKey, user->secretKey, "", {}});
    EXPECT_EQ(invoked.statusCode, 200) << invoked.answer.Describe();
    EXPECT_EQ(invoked.PayloadText(), R"({"mode":10})");
    auto badSecret = Invoke({user->accessKey, user->secretKey + "x", "", {}});
    EXPECT_EQ(badSecret.statusCode, 403);
    EXPECT_FALSE(badSecret.answer.Succeeded());

    const AWSCredentials good{session->accessKey, session->secretKey, session->sessionToken, {}};
    auto accepted = Scan(good);
    EXPECT_EQ(accepted.status, 200) << accepted.Describe();
    EXPECT_TRUE(accepted.Succeeded());
    auto sessionInvoke = Invoke(good);
    EXPECT_EQ(sessionInvoke.statusCode, 200) << sessionInvoke.answer.Describe();

    AWSCredentials wrongToken = good;
    wrongToken.sessionToken += "x";
    auto refused = Scan(wrongToken);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.error, CloudErrorKind::ExpiredToken);
    AWSCredentials wrongSecret = good;
    wrongSecret.secretKey += "x";
    auto mismatched = Scan(wrongSecret);
    EXPECT_EQ(mismatched.status, 403);
    EXPECT_EQ(mismatched.errorType, "SignatureDoesNotMatch");

    std::vector<std::string> texts = log.Texts();
    for (const auto* answer : {&refused, &mismatched, &badSecret.answer})
        texts.push_back(answer->Describe());
    ExpectHidden({user->secretKey, session->secretKey, session->sessionToken, SignatureOf(refused),
                  SignatureOf(mismatched), SignatureOf(badSecret.answer)},
                 texts);
}

TEST_F(CloudSigningLive, RequestsCarryTheNetworkTimeWhenTheDeviceClockIsBehind)
{
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(moto.UseSimpleLambda());
    ASSERT_TRUE(moto.EnsureGameTables(Region));
    auto user = moto.CreateFullAccessUser("late-clock-user");
    ASSERT_TRUE(user);
    const Engine::DateTime network = Engine::DeviceClock::UtcNow();
    Engine::DeviceClock::SetFixed(network - Engine::TimeSpan::FromHours(1));
    AWSHelper::SetClockCorrection(Engine::TimeSpan::FromHours(1));
    const AWSCredentials pair{user->accessKey, user->secretKey, "", {}};

    const CloudAnswer scanned = Scan(pair);
    const CloudAnswer invoked = Invoke(pair).answer;
    for (const auto* answer : {&scanned, &invoked})
    {
        ASSERT_TRUE(answer->Succeeded()) << answer->Describe();
        EXPECT_EQ(answer->request->RequestHeader("x-amz-date").value_or(""),
                  AWSAuthHeadBuilder::RequestDate(network));
        EXPECT_NE(answer->request->RequestHeader("Authorization")
                      .value_or("")
                      .find("/" + AWSAuthHeadBuilder::ShortDate(network) + "/" + Region + "/"),
                  std::string::npos);
    }
}
