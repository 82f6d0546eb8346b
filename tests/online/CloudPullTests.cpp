#include "progress/ProgressFixture.h"

#include <nlohmann/json.hpp>

#include "foundation/json/JSON.h"
#include "foundation/services/R.h"
#include "online/Auth.h"
#include "online/CloudProgress.h"
#include "online/CloudServices.h"
#include "online/CloudSettings.h"
#include "online/DynamoDB.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SettingsStore.h"
#include "progress/ProgressBackup.h"
#include "support/AccountEndpoints.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace ProgressTest;
using Engine::StoredSettings;
using nlohmann::json;
using Ravik::ClearPurpose;
using Ravik::CloudProgress;
using Ravik::CloudPullOutcome;
using Ravik::CreatePlayerResult;
using Ravik::Progress;
using Ravik::ProgressPushGenerationResult;
using Ravik::ServerSyncResult;
using Ravik::AWS::Auth;
using Ravik::AWS::CloudService;
using Ravik::AWS::CloudSettings;
using Ravik::AWS::DynamoDB;

namespace
{

constexpr const char* Region = "eu-west-1";

struct PullAnswer
{
    bool ok = false;
    Kelvo::JSON::JSONClassPtr document;
};

struct CloudPullTest : ProgressFixture
{
    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();

    void SetUp() override
    {
        ProgressFixture::SetUp();
        StoredSettings::DeleteAll();
        CloudSettings::Reset();
        CloudSettings::SetRegion(Region);
        for (auto service : {CloudService::Database, CloudService::Function, CloudService::Identity})
            CloudSettings::SetEndpoint(service, "");
        Engine::PlatformInfo::SetDeviceUniqueIdentifier("device-" + Engine::Guid::NewText());
        Ravik::CloudServices::Install();
        Ravik::R::SetServerSyncReadWrite(true);
    }
    void TearDown() override
    {
        Until([] {
            return Engine::HttpClient::Main().PendingCount() == 0 &&
                   Ravik::AWS::DeveloperAuthenticatedCredentials::WaitingRefreshes() == 0;
        });
        CloudSettings::Reset();
        StoredSettings::DeleteAll();
        ProgressFixture::TearDown();
    }
    template <class Predicate> bool Until(Predicate done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(5));
        }
        Frame(3);
        return true;
    }
    // Runs an operation to its one answer.
    template <class T, class Start> T Run(Start start)
    {
        std::vector<T> got;
        start([&](T value) { got.push_back(std::move(value)); });
        EXPECT_TRUE(Until([&] { return !got.empty(); }));
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? T{} : got.front();
    }
    PullAnswer PullRaw()
    {
        return Run<PullAnswer>([](auto done) {
            DynamoDB::PullPlayerProgress([done](bool ok, Kelvo::JSON::JSONClassPtr d) { done(PullAnswer{ok, d}); });
        });
    }
    CloudPullOutcome Pull()
    {
        return Run<CloudPullOutcome>([](auto done) { CloudProgress::Pull(done); });
    }
    ServerSyncResult Push()
    {
        return Run<ServerSyncResult>([](auto done) { Progress::SaveToServer(done); });
    }
    // The identity service against the emulator: the player's requests sign
    // with the identity's session credentials alone.
    std::unique_ptr<RavikTest::AccountEndpoints> live;
    bool SignAsIdentity()
    {
        if (!moto.EnsureGameTables(Region)) return false;
        live = std::make_unique<RavikTest::AccountEndpoints>(moto, Region);
        if (!live->Ready()) return false;
        CloudSettings::SetEndpoint(CloudService::Identity, live->Url());
        CloudSettings::SetEndpoint(CloudService::Database, moto.Endpoint());
        CloudSettings::SetAccountHosts(live->Url());
        return true;
    }
    json CloudItem(const std::string& identity)
    {
        json answer = json::parse(
            moto.DatabaseCall("GetItem",
                              json{{"TableName", DynamoDB::TableName_UserProgress},
                                   {"ConsistentRead", true},
                                   {"Key", {{"id", {{"S", identity}}}}}}
                                  .dump(),
                              Region),
            nullptr, false);
        return answer.is_object() && answer.contains("Item") ? answer["Item"] : json();
    }
};

} // namespace

// Without an authorised identity nothing reaches the database: each operation
// fails at once.
TEST_F(CloudPullTest, WithoutAnAuthorisedIdentityNoRequestIsSent)
{
    RavikTest::LoopbackHttpServer database, accounts;
    database.SetHandler("", [](const RavikTest::RecordedRequest&) { return RavikTest::Reply(200, "{}"); });
    accounts.SetHandler("", [](const RavikTest::RecordedRequest&) { return RavikTest::Reply(500, "{}"); });
    CloudSettings::SetEndpoint(CloudService::Database, database.Url());
    CloudSettings::SetEndpoint(CloudService::Identity, accounts.Url());
    CloudSettings::SetAccountHosts(accounts.Url());
    StoredSettings::SetInt(DynamoDB::keyGeneration, 3);

    EXPECT_EQ(Run<CreatePlayerResult>([](auto done) {
                  DynamoDB::CreatePlayerProgress(std::make_shared<Kelvo::JSON::JSONClass>(), done);
              }),
              CreatePlayerResult::Error);
    EXPECT_EQ(Run<ProgressPushGenerationResult>([](auto done) { DynamoDB::UpdatePlayerProgress({}, done); }),
              ProgressPushGenerationResult::Error);
    PullAnswer pulled = PullRaw();
    EXPECT_FALSE(pulled.ok);
    EXPECT_FALSE(pulled.document);
    EXPECT_GT(accounts.RequestCount(), 0u);
    EXPECT_EQ(database.RequestCount(), 0u);
    EXPECT_EQ(DynamoDB::Generation(), 3);
}

// The pull's query as it goes out, and an answer of more than one item.
TEST_F(CloudPullTest, ThePullQueriesNewerGenerationsOfTheKeyAndRefusesTwoItems)
{
    RavikTest::LoopbackHttpServer database;
    database.SetHandler("", [](const RavikTest::RecordedRequest&) {
        return RavikTest::Reply(
            200, R"({"Items":[{"id":{"S":"a"},"generation":{"N":"5"}},{"id":{"S":"a"},"generation":{"N":"6"}}],"Count":2})");
    });
    CloudSettings::SetEndpoint(CloudService::Database, database.Url());
    CloudSettings::SetKeys("AKIADEPLOYMENTPAIR01", "deployment-secret");
    CloudSettings::SetIdentityId("eu-west-1:device-identity");
    StoredSettings::SetInt(DynamoDB::keyGeneration, 4);

    PullAnswer pulled = PullRaw();
    EXPECT_FALSE(pulled.ok);
    EXPECT_FALSE(pulled.document);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(DynamoDB::PulledMoreThanOneText, 4)));
    EXPECT_EQ(DynamoDB::Generation(), 4);
    ASSERT_EQ(database.Requests().size(), 1u);
    const auto request = database.Requests().front();
    EXPECT_EQ(request.Header("X-Amz-Target"), "DynamoDB_20120810.Query");
    EXPECT_EQ(json::parse(request.body),
              (json{{"TableName", "RavikUserProgress"},
                    {"KeyConditionExpression", "id = :id"},
                    {"FilterExpression", "#gen > :gen"},
                    {"ExpressionAttributeNames", {{"#gen", "generation"}}},
                    {"ExpressionAttributeValues",
                     {{":id", {{"S", "eu-west-1:device-identity"}}}, {":gen", {{"N", "4"}}}}},
                    {"Limit", 1},
                    {"ConsistentRead", true}}));
}

// Against the emulator as the player's identity: the push creates the item
// under the identity id, a newer cloud copy is pulled and installed over the
// local document (kept aside first), and the generation is taken only once
// the installed document is saved.
TEST_F(CloudPullTest, ANewerCloudCopyIsInstalledAndItsGenerationTakenOnceSaved)
{
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(SignAsIdentity());
    P();
    Progress::SetName("Local Player");
    Settle();
    ASSERT_EQ(Push(), ServerSyncResult::Success);
    const std::string identity = Auth::IdentityId();
    ASSERT_FALSE(identity.empty());
    EXPECT_TRUE(CloudSettings::Current().accessKey.empty());
    EXPECT_EQ(CloudItem(identity)["name"]["S"], "Local Player");
    EXPECT_EQ(CloudItem(identity)["generation"]["N"], "1");

    // Same generation: nothing newer.
    PullAnswer same = PullRaw();
    EXPECT_TRUE(same.ok);
    EXPECT_FALSE(same.document);

    // Another device wrote generation 2.
    json item = CloudItem(identity);
    item["generation"] = {{"N", "2"}};
    item["name"] = {{"S", "Other Device"}};
    ASSERT_TRUE(moto.PutItems(DynamoDB::TableName_UserProgress, {item.dump()}, Region));
    StoredSettings::SetInt(DynamoDB::keyGeneration, 0);
    PullAnswer newer = PullRaw();
    ASSERT_TRUE(newer.ok);
    ASSERT_TRUE(newer.document);
    EXPECT_FALSE(newer.document->ContainsKey("id"));
    EXPECT_FALSE(newer.document->ContainsKey("generation"));
    EXPECT_EQ(newer.document["name"]->AsString(), "Other Device");
    // Not installed yet: the device keeps its generation.
    EXPECT_EQ(DynamoDB::Generation(), 0);
    EXPECT_EQ(DynamoDB::PulledGeneration(), 2);

    EXPECT_EQ(Pull(), CloudPullOutcome::Installed);
    EXPECT_EQ(DynamoDB::Generation(), 2);
    EXPECT_EQ(Progress::Name(), "Other Device");
    EXPECT_NE(Progress::GetRaw().find("Other Device"), std::string::npos);
    EXPECT_NE(StoredSettings::GetString(Ravik::ProgressBackup::BackupKey).find("Local Player"), std::string::npos);
    EXPECT_EQ(Pull(), CloudPullOutcome::UpToDate);

    // The installed copy is the pushed state: a change updates generation 2.
    Progress::SetName("Installed Then Changed");
    Settle();
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    EXPECT_EQ(DynamoDB::Generation(), 3);
    EXPECT_EQ(CloudItem(identity)["name"]["S"], "Installed Then Changed");
}

// After Progress::Clear the next request signs with the credentials of that
// moment: another account key's identity, not the cached client's.
TEST_F(CloudPullTest, AfterAClearTheNextRequestSignsAsTheIdentityOfThatMoment)
{
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_TRUE(SignAsIdentity());
    P();
    Settle();
    ASSERT_EQ(Push(), ServerSyncResult::Success);
    const std::string first = Auth::IdentityId();
    ASSERT_TRUE(DynamoDB::Client());

    Progress::Clear(ClearPurpose::Full);
    EXPECT_EQ(DynamoDB::Generation(), 0);
    Engine::PlatformInfo::SetDeviceUniqueIdentifier("device-after-clear-" + Engine::Guid::NewText());
    P();
    Progress::SetName("Second Account");
    Settle();
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    const std::string second = Auth::IdentityId();
    EXPECT_NE(second, first);
    EXPECT_EQ(CloudItem(second)["name"]["S"], "Second Account");
    EXPECT_EQ(CloudItem(first)["generation"]["N"], "1");
}

// A player whose pushes go through a stand-in in front of the emulator that,
// while `lose` holds, applies creates and updates and loses their answers (the process is
// killed before one comes).
struct LostAnswerTest : CloudPullTest
{
    std::unique_ptr<RavikTest::LoopbackHttpServer> proxy;
    std::atomic<bool> lose = false;
    std::string identity;

    // `keys` made once per run: a user name is taken once.
    template <class Keys> bool Start(const Keys& keys)
    {
        if (!moto.EnsureGameTables(Region) || !keys) return false;
        identity = "eu-west-1:" + Engine::Guid::NewText();
        CloudSettings::SetKeys(keys->accessKey, keys->secretKey);
        CloudSettings::SetIdentityId(identity);
        StartProxy();
        return true;
    }
    void StartProxy()
    {
        proxy = std::make_unique<RavikTest::LoopbackHttpServer>();
        proxy->SetHandler("", [this](const RavikTest::RecordedRequest& request) {
            RavikTest::ScriptedResponse answer = moto.Forward(request);
            const std::string target = request.Header("X-Amz-Target").value_or("");
            if (lose && (target.find("UpdateItem") != std::string::npos || target.find("PutItem") != std::string::npos))
                answer.hold = true;
            return answer;
        });
        CloudSettings::SetEndpoint(CloudService::Database, proxy->Url());
    }
    int GenerationInCloud()
    {
        json item = CloudItem(identity);
        return item.is_null() ? 0 : std::stoi(item["generation"]["N"].get<std::string>());
    }
    void LoseNextUpdate(const std::string& name)
    {
        lose = true;
        Progress::SetName(name);
        Settle();
        std::vector<ServerSyncResult> got;
        Progress::SaveToServer([&](ServerSyncResult r) { got.push_back(r); });
        const int before = GenerationInCloud();
        ASSERT_TRUE(Until([&] { return GenerationInCloud() == before + 1; }));
        // The process ends here as far as the answer goes.
        proxy->Stop();
        ASSERT_TRUE(Until([&] { return !got.empty(); }));
        EXPECT_EQ(got.front(), ServerSyncResult::Error);
        EXPECT_EQ(DynamoDB::Generation(), before);
        EXPECT_TRUE(StoredSettings::HasKey(DynamoDB::keyPendingPush));
    }
    void Restart()
    {
        Progress::Unload();
        CloudSettings::SetEndpoint(CloudService::Database, moto.Endpoint());
        P();
    }
    void FirstPush()
    {
        P();
        Progress::SetName("First Push");
        Settle();
        ASSERT_EQ(Push(), ServerSyncResult::Success);
    }
    // A change made after the lost push, saved; the gold it leaves.
    int ChangeSince()
    {
        P().general()._AddGold(7);
        P().Save();
        Settle();
        return Progress::General::Gold();
    }
    void PutCloudItem(const json& item)
    {
        ASSERT_TRUE(moto.PutItems(DynamoDB::TableName_UserProgress, {item.dump()}, Region));
    }
};

// A push whose answer is lost after the service applied it (the answer never
// comes): the next start's pull finds the cloud one generation ahead with this
// device's own changes, takes that generation and keeps the local document,
// changes since included. A copy another device wrote at that generation is
// installed instead.
TEST_F(LostAnswerTest, APushWhoseAnswerWasLostIsAdoptedNotLeftBehind)
{
    RAVIK_REQUIRE_MOTO(moto);
    static auto keys = moto.CreateFullAccessUser("lost-answer-player");
    ASSERT_TRUE(Start(keys));
    FirstPush();
    LoseNextUpdate("Pushed Unanswered");
    const int gold = ChangeSince();

    Restart();
    EXPECT_EQ(Pull(), CloudPullOutcome::Adopted);
    EXPECT_EQ(DynamoDB::Generation(), 2);
    EXPECT_FALSE(StoredSettings::HasKey(DynamoDB::keyPendingPush));
    EXPECT_EQ(Progress::Name(), "Pushed Unanswered");
    EXPECT_EQ(Progress::General::Gold(), gold);
    EXPECT_FALSE(StoredSettings::HasKey(Ravik::ProgressBackup::BackupKey));
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    EXPECT_EQ(DynamoDB::Generation(), 3);
    EXPECT_EQ(CloudItem(identity)["general"]["M"]["gold"]["N"], std::to_string(gold));

    // Another device's write at the generation the lost push made.
    StartProxy();
    LoseNextUpdate("Lost Again");
    json other = CloudItem(identity);
    other["name"] = {{"S", "Other Device"}};
    PutCloudItem(other);
    Restart();
    EXPECT_EQ(Pull(), CloudPullOutcome::Installed);
    EXPECT_EQ(DynamoDB::Generation(), 4);
    EXPECT_EQ(Progress::Name(), "Other Device");
    EXPECT_NE(StoredSettings::GetString(Ravik::ProgressBackup::BackupKey).find("Lost Again"), std::string::npos);
}

// A killed start's update still on its way lands only after the next start's
// pull found nothing newer: that start's update is refused, the earlier push
// is found applied and taken, and the changes since go in the same push. A
// copy another device wrote at that generation is not written over.
TEST_F(LostAnswerTest, APushLandingAfterTheNextPullIsAdoptedOnTheRefusal)
{
    RAVIK_REQUIRE_MOTO(moto);
    static auto keys = moto.CreateFullAccessUser("late-push-player");
    ASSERT_TRUE(Start(keys));
    // The cloud as the kill leaves it, its update not there yet; the one it
    // holds once the update lands.
    json landed;
    auto killBeforeTheUpdateLands = [&](const std::string& name) {
        const json before = CloudItem(identity);
        LoseNextUpdate(name);
        landed = CloudItem(identity);
        PutCloudItem(before);
    };
    FirstPush();
    killBeforeTheUpdateLands("Pushed Late");
    const int gold = ChangeSince();

    Restart();
    EXPECT_EQ(Pull(), CloudPullOutcome::UpToDate);
    EXPECT_EQ(DynamoDB::Generation(), 1);
    PutCloudItem(landed);
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    EXPECT_EQ(DynamoDB::Generation(), 3);
    EXPECT_FALSE(StoredSettings::HasKey(DynamoDB::keyPendingPush));
    EXPECT_FALSE(StoredSettings::HasKey(Ravik::ProgressBackup::BackupKey));
    json cloud = CloudItem(identity);
    EXPECT_EQ(cloud["name"]["S"], "Pushed Late");
    EXPECT_EQ(cloud["general"]["M"]["gold"]["N"], std::to_string(gold));
    EXPECT_EQ(cloud["generation"]["N"], "3");

    // Another device wrote at the generation the late update would make.
    StartProxy();
    killBeforeTheUpdateLands("Late Again");
    landed["name"] = {{"S", "Other Device"}};
    Restart();
    EXPECT_EQ(Pull(), CloudPullOutcome::UpToDate);
    PutCloudItem(landed);
    P().general()._AddGold(1);
    P().Save();
    EXPECT_EQ(Push(), ServerSyncResult::ErrorBehind);
    EXPECT_EQ(DynamoDB::Generation(), 3);
    EXPECT_EQ(CloudItem(identity)["name"]["S"], "Other Device");
    EXPECT_FALSE(StoredSettings::HasKey(DynamoDB::keyPendingPush));
}

// The same for the first push, a create: the item the next start's create is
// refused for is its own earlier one, taken, and the changes since follow.
TEST_F(LostAnswerTest, ACreateLandingAfterTheNextPullIsAdoptedOnTheRefusal)
{
    RAVIK_REQUIRE_MOTO(moto);
    static auto keys = moto.CreateFullAccessUser("late-create-player");
    ASSERT_TRUE(Start(keys));
    P();
    LoseNextUpdate("Created Late");
    const json landed = CloudItem(identity);
    moto.DatabaseCall("DeleteItem",
                      json{{"TableName", DynamoDB::TableName_UserProgress}, {"Key", {{"id", {{"S", identity}}}}}}.dump(),
                      Region);
    ASSERT_TRUE(CloudItem(identity).is_null());
    const int gold = ChangeSince();

    Restart();
    EXPECT_EQ(Pull(), CloudPullOutcome::UpToDate);
    PutCloudItem(landed);
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    EXPECT_EQ(DynamoDB::Generation(), 2);
    json cloud = CloudItem(identity);
    EXPECT_EQ(cloud["name"]["S"], "Created Late");
    EXPECT_EQ(cloud["general"]["M"]["gold"]["N"], std::to_string(gold));
    EXPECT_FALSE(StoredSettings::HasKey(DynamoDB::keyPendingPush));
}
