/*
 * Follows the remote configuration from its DynamoDB row to the running game: Pull scans for the
 * row of this platform and build, Configuration gives the one in effect, and StoredSettings keeps
 * a copy for the next start. Most tests use a shared moto server that imitates the service, while
 * the last one answers from a loopback server in order to see the raw requests. The build,
 * endpoint and keys are set first, then Initialize runs, then Pull. Restart replaces the runtime
 * but keeps the stored settings, as a new launch of the game would.
 */
#include "online/CloudFixture.h"

#include <nlohmann/json.hpp>

#include "foundation/json/JSON.h"
#include "foundation/json/Serializer.h"
#include "foundation/json/VersionHolder.h"
#include "online/DynamoDB.h"
#include "online/Lambda.h"
#include "online/RemoteConfigManager.h"
#include "platform/Guid.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace CloudTest;
using Engine::StoredSettings;
using nlohmann::json;
using Ravik::RemoteConfigManager;
using Ravik::RemoteConfigRecord;
using Ravik::AWS::DynamoDB;
using RavikTest::MotoServer;

namespace
{

constexpr const char* Region = "eu-west-1";

struct Build
{
    int major, minor, revision;
};

// The remote configuration of one build, with a platform name of its own so
// that no other test's rows match.
struct RemoteConfigTest : CloudFixture
{
    // The server and its tables are shared between tests, and rows are not removed afterwards. A
    // new fixture object is made for each test, so each gets a fresh platform name below.
    MotoServer& moto = MotoServer::Shared();
    std::string platform = "Android-" + Engine::Guid::NewText();

    void SetUp() override
    {
        CloudFixture::SetUp();
        StoredSettings::DeleteAll();
        // The build has to be known before Initialize, because the stored copy is judged against
        // it.
        SetBuild({1, 2, 3});
        // Without the server the setup ends early. Tests that need it check for it themselves, and
        // the scan test does without, as it sets its own endpoint and initializes through Restart.
        if (!moto.Running()) return;
        ASSERT_TRUE(moto.EnsureGameTables(Region));
        // Static, so the user is created once per process and its keys serve all later tests.
        static auto reader = moto.CreateFullAccessUser("remote-config-reader");
        ASSERT_TRUE(reader);
        CloudSettings::SetRegion(Region);
        CloudSettings::SetEndpoint(CloudService::Database, moto.Endpoint());
        // Only the read-only pair is set here, so a pull has to manage without the player's keys.
        CloudSettings::SetReadOnlyKeys(reader->accessKey, reader->secretKey);
        RemoteConfigManager::Initialize();
    }
    void TearDown() override
    {
        CloudFixture::TearDown();
        StoredSettings::DeleteAll();
        // Removes the holder, so that the made-up platform and build do not reach other tests.
        Kelvo::VersionHolder::Set(nullptr);
    }
    void SetBuild(Build build)
    {
        auto holder = std::make_shared<Kelvo::VersionHolder>();
        holder->platform = platform;
        holder->versionMajor = build.major;
        holder->versionMinor = build.minor;
        holder->revision = build.revision;
        Kelvo::VersionHolder::Set(holder);
    }
    // A new start of the game: a new runtime, whose manager loads the stored copy.
    void Restart()
    {
        // Destroys the old runtime before the new one is built. Assigning the new one directly
        // would let both exist for a moment.
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        Kelvo::MainThreadDispatcher::Initialize();
        RemoteConfigManager::Initialize();
    }
    void PutRow(const std::string& id, int generation, Build build, const std::string& lambda = "",
                bool isDebug = false)
    {
        // DynamoDB wraps a value in its type and sends numbers as text, so generation 5 is
        // {"N":"5"}.
        json row = {{"id", {{"S", id}}},
                    {"platform", {{"S", platform}}},
                    {"isDebug", {{"BOOL", isDebug}}},
                    {"generation", {{"N", std::to_string(generation)}}},
                    {"buildVersion", {{"N", std::to_string(build.major)}}},
                    {"buildSubversion", {{"N", std::to_string(build.minor)}}},
                    {"buildRevision", {{"N", std::to_string(build.revision)}}},
                    {"contentVersion", {{"N", "40"}}},
                    {"hasDebugMenu", {{"BOOL", true}}}};
        // Without an alias the attribute is left out of the row rather than written as an empty
        // text.
        if (!lambda.empty()) row["lambdaVersion"] = {{"S", lambda}};
        // A put with an id already in the table replaces that row, which is how a test changes a
        // generation.
        ASSERT_TRUE(moto.PutItems(DynamoDB::TableName_RemoteConfig, {row.dump()}, Region));
    }
    bool Pull()
    {
        return Run<int>([](auto done) { RemoteConfigManager::Pull(done); });
    }
    int CachedGeneration() const
    {
        // Reads the stored copy and not the manager, to show what the next start would load. The
        // -1 stands for a copy without a generation.
        return json::parse(StoredSettings::GetString(RemoteConfigManager::KeyRemoteConfig), nullptr, false)
            .value("generation", -1);
    }
    std::string PullingLine(int generation, Build build) const
    {
        // The debug flag is logged as the word False, and the generation is the one the request is
        // based on, not the one that comes back.
        return Engine::Format(DynamoDB::PullingRemoteConfigText, platform, "False", generation, build.major,
                              build.minor, build.revision);
    }
};

} // namespace

TEST(RemoteConfigRecordTest, VersionTextCopyAndNewIds)
{
    // The ids are drawn while the records are constructed, so the counting source is needed only
    // for this one line.
    Engine::Guid::SetSource(Engine::Guid::CountingSource());
    RemoteConfigRecord a, b;
    Engine::Guid::ResetSource();
    ASSERT_TRUE(a.id && b.id);
    EXPECT_TRUE(Engine::Guid::IsGuidText(*a.id));
    EXPECT_NE(*a.id, *b.id);
    EXPECT_FALSE(a.platform || a.lambdaVersion);
    // Absent texts stay out of the stored copy.
    auto stored = json::parse(Kelvo::JSON::Serializer::Serialize(a)->ToString());
    EXPECT_FALSE(stored.contains("platform") || stored.contains("lambdaVersion"));
    // These are the fields left once platform and lambdaVersion are absent.
    EXPECT_EQ(stored.size(), 8u);

    a.buildVersion = 4, a.buildSubversion = 10, a.buildRevision = 7;
    EXPECT_EQ(a.VersionString(), "4.10.7");
    // The content version is larger than 32 bits can hold, so a narrower copy would show. The
    // generation is set to 8 to check below that it is not copied: a keeps its 0.
    b.lambdaVersion = "v9", b.contentVersion = 1234567890123, b.hasDebugMenu = true, b.generation = 8;
    a.CopyUsefulFieldsFrom(b);
    EXPECT_EQ(a.lambdaVersion, "v9");
    EXPECT_EQ(a.contentVersion, 1234567890123);
    EXPECT_TRUE(a.hasDebugMenu);
    EXPECT_EQ(a.generation, 0);
}

// First start, an unchanged row, a changed row, then the row's function alias
// at the function client's next call.
TEST_F(RemoteConfigTest, ARowIsFetchedOnceThenOnlyWhenItsGenerationChanges)
{
    RAVIK_REQUIRE_MOTO(moto);
    // The second row differs only in its revision and has the higher generation. It must not be
    // picked for build 1.2.3.
    PutRow("row-123", 5, {1, 2, 3}, "v7");
    PutRow("row-124", 9, {1, 2, 4});
    // Nothing is stored yet, so the manager starts with a record of generation 0.
    EXPECT_EQ(RemoteConfigManager::Configuration()->generation, 0);

    EXPECT_TRUE(Pull());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, PullingLine(0, {1, 2, 3})));
    auto config = RemoteConfigManager::Configuration();
    EXPECT_EQ(config->id, "row-123");
    EXPECT_EQ(config->generation, 5);
    EXPECT_EQ(config->lambdaVersion, "v7");
    EXPECT_EQ(config->contentVersion, 40);
    EXPECT_TRUE(config->hasDebugMenu);
    EXPECT_EQ(CachedGeneration(), 5);
    bool retrieved = false;
    for (const auto& line : log.Texts(Engine::LogLevel::Message))
        retrieved |= line.rfind(DynamoDB::ConfigRetrievedText, 0) == 0 && line.find("\"row-123\"") != std::string::npos;
    EXPECT_TRUE(retrieved);

    // The next start sends the cached generation: the unchanged row stays out.
    Restart();
    // The generation is back before any pull, so it was loaded from the stored copy.
    EXPECT_EQ(RemoteConfigManager::Configuration()->generation, 5);
    log.Clear();
    // The filter leaves out a row with the cached generation, so the scan returns nothing. That
    // counts as success, and the configuration stays.
    EXPECT_TRUE(Pull());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, PullingLine(5, {1, 2, 3})));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, DynamoDB::ConfigUpToDateText));
    EXPECT_EQ(RemoteConfigManager::Configuration()->id, "row-123");

    // A changed row is in effect and saved before the callback.
    PutRow("row-123", 6, {1, 2, 3}, "v8");
    // Read inside the callback, before done is called. A check after Run could not tell whether
    // saving came first, and the -1 would remain if the callback never ran.
    int savedAtCallback = -1;
    EXPECT_TRUE(Run<int>([&](auto done) {
        RemoteConfigManager::Pull([&, done](bool ok) {
            savedAtCallback = CachedGeneration();
            done(ok);
        });
    }));
    EXPECT_EQ(savedAtCallback, 6);
    EXPECT_EQ(RemoteConfigManager::Configuration()->lambdaVersion, "v8");

    // The function client calls the row's alias.
    RavikTest::LoopbackHttpServer function;
    function.SetHandler("", [](const RavikTest::RecordedRequest&) { return RavikTest::Reply(200, "{}"); });
    CloudSettings::SetEndpoint(CloudService::Function, function.Url());
    // Function calls are signed with the player's pair, of which SetUp sets nothing.
    CloudSettings::SetKeys("AKIAFUNCTIONCALLER01", "function-secret");
    Run<int>([](auto done) {
        Ravik::AWS::Lambda::FunctionGetUserLogins({}, [done](bool ok, auto) { done(ok); });
    });
    ASSERT_EQ(function.Requests().size(), 1u);
    const std::string target = function.Requests().front().target;
    // %3A is an encoded colon, so the target names the function with the alias v8. That is the
    // alias of the row pulled last, not the v7 of the first.
    EXPECT_NE(target.find("FunctionRavikUnified%3Av8"), std::string::npos) << target;
}

// After an application update the old build's row is never compared by
// generation; without a row for the new build the pull fails (and is retried)
// rather than leaving the start-up waiting.
TEST_F(RemoteConfigTest, AnUpdatedBuildFetchesItsOwnRowOrFailsWithoutOne)
{
    RAVIK_REQUIRE_MOTO(moto);
    PutRow("old-build", 5, {1, 2, 3});
    ASSERT_TRUE(Pull());

    // The build changes before the restart, so the new manager finds a stored copy that belongs to
    // another build.
    SetBuild({1, 3, 0});
    Restart();
    log.Clear();
    EXPECT_FALSE(Pull());
    // The stored generation is 5 but 0 is reported, because a generation of build 1.2.3 says
    // nothing about rows for 1.3.0.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, PullingLine(0, {1, 3, 0})));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(RemoteConfigManager::NoRecordText, platform, 1, 3, 0, "False")));
    // The failed pull leaves the old build's configuration in effect.
    EXPECT_EQ(RemoteConfigManager::Configuration()->id, "old-build");

    // Its row, authored with generation 0 and even with the old row's number, is found.
    PutRow("new-build", 0, {1, 3, 0});
    // The new row has generation 0, the very number in the log line, so a plain test for "not 0"
    // would miss it. The row must be found all the same.
    EXPECT_TRUE(Pull());
    EXPECT_EQ(RemoteConfigManager::Configuration()->id, "new-build");
    EXPECT_EQ(CachedGeneration(), 0);
}

TEST_F(RemoteConfigTest, SeveralRowsOrAFailedReadLeaveTheConfigurationAsItWas)
{
    RAVIK_REQUIRE_MOTO(moto);
    PutRow("kept", 5, {1, 2, 3});
    ASSERT_TRUE(Pull());
    const std::string stored = StoredSettings::GetString(RemoteConfigManager::KeyRemoteConfig);

    // Both twins match and differ from the cached generation 5. The row "kept" is left out for
    // having that generation and "debug-only" for its flag, so exactly 2 rows come back, and the
    // pull fails rather than choose one.
    PutRow("twin-a", 6, {1, 2, 3});
    PutRow("twin-b", 7, {1, 2, 3});
    PutRow("debug-only", 8, {1, 2, 3}, "", true);
    EXPECT_FALSE(Pull());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(DynamoDB::ConfigMultipleText, 2)));
    EXPECT_EQ(RemoteConfigManager::Configuration()->id, "kept");

    // A wrong read-only secret: refused by the service, nothing changed, the secret never logged.
    const std::string access = CloudSettings::Current().readOnlyAccessKey;
    // The access key stays valid and only the secret is wrong, so the service refuses the
    // signature and not an unknown key.
    const std::string wrong = "wrong-" + CloudSettings::Current().readOnlySecretKey;
    CloudSettings::SetReadOnlyKeys(access, wrong);
    log.Clear();
    EXPECT_FALSE(Pull());
    bool refused = false;
    for (const auto& line : log.Texts(Engine::LogLevel::Exception))
        refused |= line.find("SignatureDoesNotMatch") != std::string::npos;
    EXPECT_TRUE(refused);
    // Looks through all log levels, since an error text could carry the settings along.
    for (const auto& line : log.Texts()) EXPECT_EQ(line.find(wrong), std::string::npos) << line;
    EXPECT_EQ(RemoteConfigManager::Configuration()->id, "kept");
    EXPECT_EQ(StoredSettings::GetString(RemoteConfigManager::KeyRemoteConfig), stored);
}

// The scan as it goes out: the exact filter and value kinds, signed with the
// read-only pair, and every page read (a page ends before the filter applies).
TEST_F(RemoteConfigTest, TheScanSendsTheFilterSignedReadOnlyAndReadsEveryPage)
{
    RavikTest::LoopbackHttpServer server;
    // Atomic, because the handler may run on another thread than the test.
    std::atomic<int> pages = 0;
    const std::string matching = json{{"id", {{"S", "on-page-two"}}},
                                      {"generation", {{"N", "6"}}},
                                      {"buildVersion", {{"N", "1"}}},
                                      {"buildSubversion", {{"N", "2"}}},
                                      {"buildRevision", {{"N", "3"}}}}
                                     .dump();
    server.SetHandler("", [&](const RavikTest::RecordedRequest&) {
        // The first page holds no items but does carry a LastEvaluatedKey. A client that stopped
        // at an empty page would miss the row on the second one.
        if (pages++ == 0)
            return RavikTest::Reply(200, R"({"Items":[],"Count":0,"ScannedCount":900,"LastEvaluatedKey":{"id":{"S":"x"}}})");
        return RavikTest::Reply(200, R"({"Items":[)" + matching + R"(],"Count":1,"ScannedCount":3})");
    });
    CloudSettings::SetEndpoint(CloudService::Database, server.Url());
    CloudSettings::SetReadOnlyKeys("AKIAREADONLYCONFIG01", "read-only-secret");
    // Both pairs are set, so the key id in the requests shows which one was used.
    CloudSettings::SetKeys("AKIAPLAYERKEYPAIR001", "player-secret");
    // Written before Restart so that the manager loads it. It belongs to the current build, so its
    // generation 5 has to appear in the filter.
    StoredSettings::SetString(RemoteConfigManager::KeyRemoteConfig,
                              R"({"id":"cached","generation":5,"buildVersion":1,"buildSubversion":2,"buildRevision":3})");
    Restart();

    EXPECT_TRUE(Pull());
    EXPECT_EQ(RemoteConfigManager::Configuration()->id, "on-page-two");
    const auto requests = server.Requests();
    // The second reply has no LastEvaluatedKey, which ends the scan after two requests.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests)
    {
        EXPECT_EQ(request.Header("X-Amz-Target"), "DynamoDB_20120810.Scan");
        // The signature header names the key id followed by a slash, so the full id has to match.
        EXPECT_NE(request.Header("Authorization").value_or("").find("Credential=AKIAREADONLYCONFIG01/"),
                  std::string::npos);
    }
    json first = json::parse(requests[0].body);
    EXPECT_EQ(first["TableName"], "RavikRemoteConfig");
    // Names starting with # stand for attributes and those starting with : for values, both
    // resolved by the two maps checked below. The <> means "not equal".
    EXPECT_EQ(first["FilterExpression"],
              "#platform = :platform AND #isDebug = :isDebug AND #generation <> :generation AND #buildVersion = "
              ":buildVersion AND #buildSubversion = :buildSubversion AND #buildRevision = :buildRevision");
    // DynamoDB counts a Limit before it filters, so a limit of 1 could examine a foreign row and
    // return nothing.
    EXPECT_FALSE(first.contains("Limit"));
    EXPECT_EQ(first["ExpressionAttributeNames"],
              (json{{"#platform", "platform"}, {"#isDebug", "isDebug"}, {"#generation", "generation"},
                    {"#buildVersion", "buildVersion"}, {"#buildSubversion", "buildSubversion"},
                    {"#buildRevision", "buildRevision"}}));
    EXPECT_EQ(first["ExpressionAttributeValues"],
              (json{{":platform", {{"S", platform}}}, {":isDebug", {{"BOOL", false}}},
                    {":generation", {{"N", "5"}}}, {":buildVersion", {{"N", "1"}}},
                    {":buildSubversion", {{"N", "2"}}}, {":buildRevision", {{"N", "3"}}}}));
    EXPECT_FALSE(first.contains("ExclusiveStartKey"));
    // The key from the first reply is sent back unchanged, so the second page starts where the
    // first ended.
    EXPECT_EQ(json::parse(requests[1].body)["ExclusiveStartKey"], (json{{"id", {{"S", "x"}}}}));
}
