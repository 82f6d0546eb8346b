#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "assets/net/AWSAuthHeadBuilder.h"
#include "assets/net/AWSHelper.h"
#include "assets/net/ObjectStorageKeys.h"
#include "assets/net/ServerProviderAWS.h"
#include "assets/net/ServerProviderAWSV2.h"
#include "assets/net/ServerProviderDigitalOcean.h"
#include "assets/net/ServerProviderLocal.h"
#include "platform/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppStorage.h"
#include "platform/time/DeviceClock.h"
#include "support/TestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace Kelvo::AssetSystem;

namespace
{

// The published example key pair of the signing documentation (not a real key).
constexpr const char* AccessKey = "AKIAIOSFODNN7EXAMPLE";
constexpr const char* SecretKey = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
constexpr const char* EmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

Engine::DateTime SigningMoment() { return Engine::DateTime(2024, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc); }

// Reference values computed once with an independent implementation of the
// signature (botocore's S3 signer; tests/assets/net/data/make_signing_vectors.py).
struct Vector
{
    const char* url;
    const char* region;
    const char* canonicalRequest;
    const char* stringToSign;
    const char* authorization;
};

const Vector Vectors[] = {
    {"https://ravik-content.s3.eu-central-1.amazonaws.com/android/manifests/20230315143005123/manifest.json",
     "eu-central-1",
     "GET\n/android/manifests/20230315143005123/manifest.json\n\nhost:ravik-content.s3.eu-central-1.amazonaws.com\n"
     "x-amz-content-sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
     "x-amz-date:20240102T030405Z\n\nhost;x-amz-content-sha256;x-amz-date\n"
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "AWS4-HMAC-SHA256\n20240102T030405Z\n20240102/eu-central-1/s3/aws4_request\n"
     "3ff03b29cd543a9b5df63e2734be2e54d0e8d2dfa868c1f90bd274a10dc585f7",
     "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20240102/eu-central-1/s3/aws4_request, "
     "SignedHeaders=host;x-amz-content-sha256;x-amz-date, "
     "Signature=0e833ed7cf1d6da16511534be1abb7a461d5bd7f178d40c38e185a0298735e76"},
    {"https://ravik-content.s3.eu-central-1.amazonaws.com/android/bundles/7/ui%20atlas%2B1.bundle", "eu-central-1",
     "GET\n/android/bundles/7/ui%20atlas%2B1.bundle\n\nhost:ravik-content.s3.eu-central-1.amazonaws.com\n"
     "x-amz-content-sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
     "x-amz-date:20240102T030405Z\n\nhost;x-amz-content-sha256;x-amz-date\n"
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "AWS4-HMAC-SHA256\n20240102T030405Z\n20240102/eu-central-1/s3/aws4_request\n"
     "ec6c772933311489eb0731e1f77542c0dc31b25e3e9b64c7ebc7de5bced883f8",
     "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20240102/eu-central-1/s3/aws4_request, "
     "SignedHeaders=host;x-amz-content-sha256;x-amz-date, "
     "Signature=71c4f01cb9545a4c287994c848c70512ed9dc468a22fffbeda4fbbfb4fe6ba92"},
    {"https://ravik.fra1.digitaloceanspaces.com/android/bundles/3/levels", "region",
     "GET\n/android/bundles/3/levels\n\nhost:ravik.fra1.digitaloceanspaces.com\n"
     "x-amz-content-sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
     "x-amz-date:20240102T030405Z\n\nhost;x-amz-content-sha256;x-amz-date\n"
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
     "AWS4-HMAC-SHA256\n20240102T030405Z\n20240102/region/s3/aws4_request\n"
     "f9a51fa7c287980a3d2e0ac0fc040474cf6d412c120916337c2258ebeb16df80",
     "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20240102/region/s3/aws4_request, "
     "SignedHeaders=host;x-amz-content-sha256;x-amz-date, "
     "Signature=4d76118c794304b417553ad20f49aaf4d987ac968b4cb0e7422b7403cb370565"},
};

std::string CanonicalHeaders(const Vector& v)
{
    return "host:" + AWSAuthHeadBuilder::HostName(v.url) + "\nx-amz-content-sha256:" + EmptyHash +
           "\nx-amz-date:20240102T030405Z\n";
}

// Resets the global signing state around each test.
struct SigningTest : ::testing::Test
{
    std::vector<std::string> logs;

    void SetUp() override
    {
        Engine::DeviceClock::SetFixed(SigningMoment());
        AWSHelper::SetClockCorrection(Engine::TimeSpan::Zero());
        ObjectStorageKeys::Set({AccessKey, SecretKey});
    }
    void TearDown() override
    {
        AWSAuthHeadBuilder::OnLog = nullptr;
        Engine::DeviceClock::ResetSource();
        AWSHelper::SetClockCorrection(Engine::TimeSpan::Zero());
        ObjectStorageKeys::Reset();
    }
    void CaptureLog()
    {
        AWSAuthHeadBuilder::OnLog = [this](std::string_view text) { logs.emplace_back(text); };
    }
};

} // namespace

TEST_F(SigningTest, MatchesTheReferenceVectorsStepByStep)
{
    CaptureLog();
    for (const auto& v : Vectors)
    {
        SCOPED_TRACE(v.url);
        logs.clear();
        SignedHeaderList headers = {{"host", AWSAuthHeadBuilder::HostName(v.url)},
                                    {"x-amz-content-sha256", AWSAuthHeadBuilder::PayloadEncoded("")},
                                    {"x-amz-date", AWSAuthHeadBuilder::RequestDate(SigningMoment())}};
        std::string authorization = AWSAuthHeadBuilder::Authorization(
            v.url, AWSAuthHeadBuilder::Method::GET, AccessKey, SecretKey, "s3", v.region, SigningMoment(), headers, "");
        EXPECT_EQ(authorization, v.authorization);
        std::string signature = std::string(v.authorization).substr(std::string(v.authorization).rfind('=') + 1);
        ASSERT_EQ(logs.size(), 4u);
        EXPECT_EQ(logs[0], "Canonical Headers:\n" + CanonicalHeaders(v) + "\n");
        EXPECT_EQ(logs[1], std::string("Canonical Request:\n") + v.canonicalRequest + "\n");
        EXPECT_EQ(logs[2], std::string("StringToSign:\n") + v.stringToSign + "\n");
        EXPECT_EQ(logs[3], "Signature: [" + signature + "]");
        for (const auto& text : logs)
            EXPECT_EQ(text.find(SecretKey), std::string::npos);
    }
}

TEST_F(SigningTest, HelpersFormatDatesHashesAndAddresses)
{
    EXPECT_EQ(AWSAuthHeadBuilder::PayloadEncoded(""), EmptyHash);
    EXPECT_EQ(AWSAuthHeadBuilder::RequestDate(SigningMoment()), "20240102T030405Z");
    EXPECT_EQ(AWSAuthHeadBuilder::ShortDate(SigningMoment()), "20240102");
    struct Case
    {
        const char* url;
        const char* host;
        const char* path;
    };
    const Case cases[] = {
        {"https://b.s3.r.amazonaws.com/a/b%20c.bundle", "b.s3.r.amazonaws.com", "/a/b%20c.bundle"},
        {"http://127.0.0.1:4566/bucket/x", "127.0.0.1", "/bucket/x"},
        {"https://user@host.test:8443", "host.test", "/"},
        {"http://[::1]:80/p?q=1#frag", "[::1]", "/p?q=1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AWSAuthHeadBuilder::HostName(c.url), c.host) << c.url;
        EXPECT_EQ(AWSAuthHeadBuilder::PathAndQuery(c.url), c.path) << c.url;
    }
}

TEST_F(SigningTest, SignerSetsTheHeadersAtTheCorrectedTime)
{
    // The device clock is 4 min 5 s behind the network clock.
    Engine::DeviceClock::SetFixed(SigningMoment() - Engine::TimeSpan::FromSeconds(245));
    AWSHelper::SetClockCorrection(Engine::TimeSpan::FromSeconds(245));
    auto request = Engine::HttpRequest::Get(Vectors[0].url);
    auto same = AWSHelper::S3Signer(request, AccessKey, SecretKey, "eu-central-1");
    EXPECT_EQ(same, request);
    const auto& headers = request->RequestHeaders();
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[0].name, "Authorization");
    EXPECT_EQ(headers[0].value, Vectors[0].authorization);
    EXPECT_EQ(headers[1].name, "host");
    EXPECT_EQ(headers[1].value, "ravik-content.s3.eu-central-1.amazonaws.com");
    EXPECT_EQ(headers[2].name, "x-amz-content-sha256");
    EXPECT_EQ(headers[2].value, EmptyHash);
    EXPECT_EQ(headers[3].name, "x-amz-date");
    EXPECT_EQ(headers[3].value, "20240102T030405Z");
}

TEST_F(SigningTest, NonAsciiAddressesAreReported)
{
    Engine::LogCapture log;
    AWSHelper::S3Signer(Engine::HttpRequest::Get("https://h.test/bundles/\xc3\xa9t\xc3\xa9"), AccessKey, SecretKey, "r");
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    AWSHelper::S3Signer(Engine::HttpRequest::Get("https://h.test/bundles/%C3%A9t%C3%A9"), AccessKey, SecretKey, "r");
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(SigningTest, ProvidersAnswerTheirHostsAndSignWithTheConfiguredKeys)
{
    // Keys in the provider asset are not what signs: the configured pair is.
    ServerProviderAWS aws("https://{0}.s3.{1}.amazonaws.com", "ravik-content", "SHIPPEDKEY", "shipped-secret", "eu-central-1");
    EXPECT_EQ(aws.Host(), "https://ravik-content.s3.eu-central-1.amazonaws.com");
    std::shared_ptr<Engine::HttpRequest> prepared;
    aws.PrepareRequestAsync(Engine::HttpRequest::Get(Vectors[0].url), [&](auto r) { prepared = r; });
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->RequestHeader("Authorization"), Vectors[0].authorization);

    ServerProviderAWSV2 literal("https://cdn.test/{0}/{1}", false, "", "", "", "eu-central-1", "b");
    EXPECT_EQ(literal.Host(), "https://cdn.test/{0}/{1}");
    ServerProviderAWSV2 standard("", true, "", "", "", "eu-central-1", "ravik-content");
    standard.Validate();
    EXPECT_EQ(standard.Host(), "https://ravik-content.s3.eu-central-1.amazonaws.com");
    EXPECT_EQ(standard.GeneratedHost(), standard.Host());

    ServerProviderDigitalOcean ocean("https://ravik.fra1.digitaloceanspaces.com", "k", "s", "https://fra1.test", "ravik");
    EXPECT_EQ(ocean.Host(), "https://ravik.fra1.digitaloceanspaces.com");
    prepared.reset();
    ocean.PrepareRequestAsync(Engine::HttpRequest::Get(Vectors[2].url), [&](auto r) { prepared = r; });
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->RequestHeader("Authorization"), Vectors[2].authorization);

    ServerProviderLocal local("http://127.0.0.1:8000/content");
    EXPECT_EQ(local.Host(), "http://127.0.0.1:8000/content");
    auto plain = Engine::HttpRequest::Get("http://127.0.0.1:8000/content/x");
    prepared.reset();
    local.PrepareRequestAsync(plain, [&](auto r) { prepared = r; });
    EXPECT_EQ(prepared, plain);
    EXPECT_TRUE(plain->RequestHeaders().empty());

    // No callback: nothing is signed or passed on.
    auto untouched = Engine::HttpRequest::Get(Vectors[0].url);
    aws.PrepareRequestAsync(untouched, nullptr);
    EXPECT_TRUE(untouched->RequestHeaders().empty());
}

TEST_F(SigningTest, TheKeyPairComesFromTheEnvironmentByDefault)
{
    ObjectStorageKeys::Reset();
    ::setenv(ObjectStorageKeys::AccessKeyVariable, "AKIAENVIRONMENT", 1);
    ::setenv(ObjectStorageKeys::SecretKeyVariable, "env-secret", 1);
    EXPECT_EQ(ObjectStorageKeys::Current().accessKey, "AKIAENVIRONMENT");
    EXPECT_EQ(ObjectStorageKeys::Current().secretKey, "env-secret");
    ::unsetenv(ObjectStorageKeys::AccessKeyVariable);
    ::unsetenv(ObjectStorageKeys::SecretKeyVariable);
    ObjectStorageKeys::Reset();
    EXPECT_EQ(ObjectStorageKeys::Current().accessKey, "");
    EXPECT_EQ(ObjectStorageKeys::Current().secretKey, "");
}

TEST_F(SigningTest, TheKeyPairCanComeFromAKeyFileInTheDataFolder)
{
    RavikTest::TempDir data;
    ASSERT_TRUE(Engine::AppStorage::SetDataFolder(data.Path()));
    std::ofstream(data.Path() / "storage-keys.json") << R"({"accessKey":"AKIAFROMFILE","secretKey":"file-secret"})";
    std::ofstream(data.Path() / "broken.json") << R"({"accessKey":"AKIA","secretKey":"leaked-secret)";
    Engine::LogCapture log;
    EXPECT_TRUE(ObjectStorageKeys::LoadKeyFile("storage-keys.json"));
    EXPECT_EQ(ObjectStorageKeys::Current().accessKey, "AKIAFROMFILE");
    EXPECT_EQ(ObjectStorageKeys::Current().secretKey, "file-secret");
    EXPECT_FALSE(ObjectStorageKeys::LoadKeyFile("broken.json"));
    EXPECT_FALSE(ObjectStorageKeys::LoadKeyFile("missing.json"));
    EXPECT_EQ(ObjectStorageKeys::Current().accessKey, "AKIAFROMFILE");
    EXPECT_TRUE(log.Contains("ObjectStorageKeys: the key file broken.json cannot be read."));
    EXPECT_TRUE(log.Contains("ObjectStorageKeys: the key file missing.json cannot be read."));
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    Engine::AppStorage::Reset();
}

// Against the cloud emulator with signature checking on: the right key pair
// reads the object, a wrong secret is refused.
TEST(SigningLive, ObjectStorageAcceptsTheSignatureAndRefusesAWrongSecret)
{
    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    auto credentials = moto.CreateFullAccessUser("content-reader");
    ASSERT_TRUE(credentials);
    ASSERT_TRUE(moto.CreateBucket("ravik-content"));
    ASSERT_TRUE(moto.PutObject("ravik-content", "android/bundles/7/ui%20atlas.bundle", "bundle bytes"));

    ServerProviderAWSV2 provider(moto.Endpoint() + "/ravik-content", false, "", "", "", RavikTest::MotoServer::Region,
                                 "ravik-content");
    Engine::HttpClient client;
    auto fetch = [&](const std::string& secret) {
        ObjectStorageKeys::Set({credentials->accessKey, secret});
        std::shared_ptr<Engine::HttpRequest> sent;
        provider.PrepareRequestAsync(Engine::HttpRequest::Get(provider.Host() + "/android/bundles/7/ui%20atlas.bundle"),
                                     [&](auto request) {
                                         sent = request;
                                         client.Send(request);
                                     });
        EXPECT_TRUE(sent);
        EXPECT_TRUE(RavikTest::PumpUntil(client, [&] { return sent && sent->IsDone(); }));
        return sent;
    };
    auto good = fetch(credentials->secretKey);
    EXPECT_EQ(good->ResponseCode(), 200) << good->ResponseText();
    EXPECT_EQ(good->ResponseText(), "bundle bytes");
    auto bad = fetch(credentials->secretKey + "x");
    EXPECT_EQ(bad->ResponseCode(), 403);
    EXPECT_EQ(bad->Result(), Engine::HttpResult::ProtocolError);
    ObjectStorageKeys::Reset();
}
