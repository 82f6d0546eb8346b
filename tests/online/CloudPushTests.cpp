#include "progress/ProgressFixture.h"

#include "foundation/json/JSON.h"
#include "foundation/services/R.h"
#include "online/AttributeValueJSONConverter.h"
#include "online/CloudServices.h"
#include "online/CloudSettings.h"
#include "online/DynamoDB.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SettingsStore.h"
#include "support/MotoServer.h"

using namespace ProgressTest;
using Ravik::Progress;
using Ravik::ServerSyncResult;
using Ravik::AWS::CloudSettings;
using Ravik::AWS::DynamoDB;
using Engine::StoredSettings;
using Kelvo::JSON::JSONNode;
using General = Ravik::Progress::General;

namespace
{

constexpr const char* Region = "eu-west-1";

struct CloudPushTest : ProgressFixture
{
    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();
    std::optional<RavikTest::MotoServer::Credentials> keys;
    std::string identity;
    std::vector<ServerSyncResult> results;

    void SetUp() override
    {
        ProgressFixture::SetUp();
        if (!moto.Running()) return;
        static int tables = 0;
        ++tables;
        ASSERT_TRUE(moto.EnsureGameTables(Region));
        keys = moto.CreateFullAccessUser("player" + std::to_string(tables));
        ASSERT_TRUE(keys);
        identity = "eu-west-1:" + Engine::Guid::NewText();
        CloudSettings::Reset();
        ASSERT_TRUE(CloudSettings::SetEndpoint(Ravik::AWS::CloudService::Database, moto.Endpoint()));
        CloudSettings::SetRegion(Region);
        CloudSettings::SetKeys(keys->accessKey, keys->secretKey);
        CloudSettings::SetIdentityId(identity);
        Ravik::CloudServices::Install();
        Ravik::R::SetServerSyncReadWrite(true);
        P();
        Settle();
    }
    void TearDown() override
    {
        CloudSettings::Reset();
        ProgressFixture::TearDown();
    }

    // Pushes and runs frames (letting the emulator answer) until the result came.
    ServerSyncResult Push()
    {
        results.clear();
        Progress::SaveToServer([this](ServerSyncResult r) { results.push_back(r); });
        // Bounded by real time: the emulator can take seconds on a busy machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (results.empty() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(5));
        }
        Frame(3);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? ServerSyncResult::Error : results.front();
    }

    Kelvo::JSON::JSONClassPtr CloudItem()
    {
        const std::string answer = moto.DatabaseCall(
            "GetItem",
            R"({"TableName":"RavikUserProgress","ConsistentRead":true,"Key":{"id":{"S":")" + identity + R"("}}})",
            Region);
        auto parsed = answer.empty() ? nullptr : JSONNode::Parse(answer);
        if (!parsed || !parsed["Item"]) return nullptr;
        return Kelvo::JSON::AttributeValueJSONConverter::ToJObject(parsed["Item"]->AsObject());
    }

    // Every member of the stored document reads back unchanged from the item.
    void ExpectItemHoldsTheLocalDocument(const Kelvo::JSON::JSONClassPtr& item)
    {
        auto local = JSONNode::Parse(Progress::GetRaw())->AsObject();
        for (const auto& [key, node] : *local)
        {
            ASSERT_TRUE(item->ContainsKey(key)) << key;
            EXPECT_EQ(item[key]->ToString(), node->ToString()) << key;
        }
        EXPECT_EQ(item->Count(), local->Count() + 2);
    }
};

} // namespace

TEST_F(CloudPushTest, TheFirstPushCreatesTheItemAndLaterChangesUpdateItUnderItsGeneration)
{
    RAVIK_REQUIRE_MOTO(moto);
    Progress::SetName("Jürgen Ñandú");
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    EXPECT_EQ(DynamoDB::Generation(), 1);
    auto item = CloudItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item["id"]->AsString(), identity);
    EXPECT_EQ(item["generation"]->AsInt(), 1);
    EXPECT_EQ(item["name"]->AsString(), "Jürgen Ñandú");
    ExpectItemHoldsTheLocalDocument(item);

    P().general()._AddGold(25);
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    item = CloudItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item["generation"]->AsInt(), 2);
    EXPECT_EQ(DynamoDB::Generation(), 2);
    ExpectItemHoldsTheLocalDocument(item);

    // Another copy of this identity still at generation 1 cannot win over it.
    StoredSettings::SetInt(DynamoDB::keyGeneration, 1);
    P().general()._AddGold(1);
    EXPECT_EQ(Push(), ServerSyncResult::ErrorBehind);
    EXPECT_EQ(CloudItem()["general"]["gold"]->AsInt(), General::Gold() - 1);
}

TEST_F(CloudPushTest, ANewerCloudCopyPutsTheDocumentBehindOnce)
{
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_EQ(Push(), ServerSyncResult::Success);
    // Another device wrote the item.
    ASSERT_FALSE(moto.DatabaseCall("UpdateItem",
                                   R"({"TableName":"RavikUserProgress","Key":{"id":{"S":")" + identity +
                                       R"("}},"UpdateExpression":"SET #g = #g + :one",)"
                                       R"("ExpressionAttributeNames":{"#g":"generation"},)"
                                       R"("ExpressionAttributeValues":{":one":{"N":"1"}}})",
                                   Region)
                      .empty());
    int failed = 0;
    auto token = Progress::OnProgressUpdateFailed().Add([&] { ++failed; });
    P().general()._AddGold(5);
    EXPECT_EQ(Push(), ServerSyncResult::ErrorBehind);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(log.Count("Progress.saveToServer() push condition failed! Needs to pull progress fresh"), 1u);
    P().general()._AddGold(5);
    EXPECT_EQ(Push(), ServerSyncResult::ErrorBehind);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(CloudItem()["generation"]->AsInt(), 2);
    Progress::OnProgressUpdateFailed().Remove(token);

    // A cleared device starts a new document: its create meets the existing item.
    Progress::Clear(Ravik::ClearPurpose::Full);
    P();
    Settle();
    EXPECT_EQ(Push(), ServerSyncResult::Error);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Player progress already exists on server! Run from Bootstrap with server sync on."));
}

TEST_F(CloudPushTest, AWrongSecretFailsAndIsNeverLogged)
{
    RAVIK_REQUIRE_MOTO(moto);
    const std::string wrong = "wrong-" + keys->secretKey;
    CloudSettings::SetKeys(keys->accessKey, wrong);
    EXPECT_EQ(Push(), ServerSyncResult::Error);
    EXPECT_EQ(DynamoDB::Generation(), 0);
    bool refused = false;
    for (const auto& line : log.Texts(Engine::LogLevel::Error))
        refused |= line.find("DynamoDB.CreatePlayerProgress() failed: SignatureDoesNotMatch") == 0;
    EXPECT_TRUE(refused);
    for (const auto& line : log.Texts())
    {
        EXPECT_EQ(line.find(wrong), std::string::npos) << line;
        EXPECT_EQ(line.find(keys->secretKey), std::string::npos) << line;
    }
}
