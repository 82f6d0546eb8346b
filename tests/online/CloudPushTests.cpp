/*
 * Pushes the player's document to an emulated DynamoDB and compares the stored item with what the
 * device holds. The fixture gives each test a fresh identity and credentials of its own, and its
 * helpers run frames by hand until the answers have come. Writes are guarded by a generation
 * number: a create stores 1, and an update is accepted only if the device's number matches the
 * item's, which then goes up by one. Around that condition the tests try refused pushes, answers
 * that arrive after the document was replaced, and updates made from a diff.
 */
#include "progress/ProgressFixture.h"

#include <algorithm>
#include <map>

#include "foundation/json/JSON.h"
#include "foundation/services/R.h"
#include "online/AttributeValueJSONConverter.h"
#include "online/CloudServices.h"
#include "online/CloudSettings.h"
#include "online/DynamoDB.h"
#include "online/JSONDiffCheckerV2.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SettingsStore.h"
#include "progress/LastProgressUpdate.h"
#include "progress/ProgressBackup.h"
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

// A document's text with every object's members in name order: the item's
// maps need not keep the document's member order.
std::string Sorted(const Kelvo::JSON::JSONNodePtr& node)
{
    // Array order carries meaning, so elements stay in place and only the objects inside them are
    // sorted.
    if (node->Type() == Kelvo::JSON::NodeType::Array)
    {
        std::string text = "[";
        for (int i = 0; i < node->Count(); ++i) text += (i ? "," : "") + Sorted(node->At(i));
        return text + "]";
    }
    if (node->Type() != Kelvo::JSON::NodeType::Object) return node->ToString();
    std::map<std::string, std::string> members;
    for (const auto& [key, child] : *node->AsObject()) members[std::string(key)] = Sorted(child);
    std::string text = "{";
    // The text starts as a single brace, so a length above 1 means that a member was already
    // written and a comma is due. For example {"b":1,"a":[2]} becomes {a:[2],b:1}; keys lose their
    // quotes, so the result is for comparing, not for parsing.
    for (const auto& [key, value] : members) text += (text.size() > 1 ? "," : "") + key + ":" + value;
    return text + "}";
}

struct CloudPushTest : ProgressFixture
{
    RavikTest::MotoServer& moto = RavikTest::MotoServer::Shared();
    std::optional<RavikTest::MotoServer::Credentials> keys;
    std::string identity;
    std::vector<ServerSyncResult> results;

    void SetUp() override
    {
        ProgressFixture::SetUp();
        // Without the emulator the set-up stops here with keys and identity unset, which is why
        // each test begins with RAVIK_REQUIRE_MOTO before it uses them.
        if (!moto.Running()) return;
        static int tables = 0;
        ++tables;
        ASSERT_TRUE(moto.EnsureGameTables(Region));
        keys = moto.CreateFullAccessUser("player" + std::to_string(tables));
        ASSERT_TRUE(keys);
        // The emulator is shared between tests, so a new identity keeps one test from meeting
        // another's item.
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
        // Extra frames after the first result give a duplicate callback the chance to show up in
        // the size check.
        Frame(3);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? ServerSyncResult::Error : results.front();
    }

    // Pushes and runs frames until the push's request is out, its answer not yet in.
    void PushUntilSent()
    {
        results.clear();
        Progress::SaveToServer([this](ServerSyncResult r) { results.push_back(r); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Only frames are run here, without waiting for network activity, so the loop stops as
        // soon as a request is pending. The checks below then establish that the push is in
        // flight: a request out and no result yet.
        while (Engine::HttpClient::Main().PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
            Frame();
        ASSERT_GT(Engine::HttpClient::Main().PendingCount(), 0u);
        ASSERT_TRUE(results.empty());
    }
    // Runs frames until the answers of the requests out have come.
    // Runs frames until `done` holds (a callback came).
    void AwaitUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(5));
        }
    }
    void AwaitAnswers()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits for the client to have no request pending, whatever the callbacks did, so it also
        // serves a push whose document has since been replaced. The frames at the end leave room
        // for work that follows the answer.
        while (Engine::HttpClient::Main().PendingCount() > 0 && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(5));
        }
        Frame(3);
    }

    // Reads the item with a raw GetItem call instead of the DynamoDB class under test, so a
    // mistake there can't hide itself. The consistent read sees the writes already accepted.
    // Returns null if the call gives no answer, or if the identity has no item, in which case the
    // reply has no Item member.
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
        // The item has id and generation on top of the document's members, so 10 local members
        // mean 12 in the item. The count also catches a member that is gone locally but still in
        // the cloud, which the loop above can't see.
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
    // The refused push left the item alone: the cloud lacks exactly the one gold added above.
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
    // The refused document is kept aside, since the next start installs the cloud's copy.
    EXPECT_EQ(P().BehindBackupKey(), Ravik::ProgressBackup::BackupKey);
    EXPECT_EQ(StoredSettings::GetString(Ravik::ProgressBackup::BackupKey), Progress::GetRaw());
    const std::string kept = StoredSettings::GetString(Ravik::ProgressBackup::BackupKey);
    // Another change makes the document differ from the backup just read. The second refusal must
    // neither raise the event again nor overwrite that backup, nor open a second one under the _2
    // key.
    P().general()._AddGold(5);
    EXPECT_EQ(Push(), ServerSyncResult::ErrorBehind);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(StoredSettings::GetString(Ravik::ProgressBackup::BackupKey), kept);
    EXPECT_FALSE(StoredSettings::HasKey(std::string(Ravik::ProgressBackup::BackupKey) + "_2"));
    EXPECT_EQ(CloudItem()["generation"]->AsInt(), 2);
    // The handler refers to the local counter, so it must be removed before the test returns.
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
    // The wrong secret contains the real one, so a log line that printed it would trip both
    // searches below.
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

// The answer of a push belongs to the document it pushed: after Clear the new
// player's own first push creates its item, with no out-of-date overlay.
TEST_F(CloudPushTest, APushAnsweredAfterClearLeavesTheNewPlayerItsOwnFirstPush)
{
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_EQ(Push(), ServerSyncResult::Success);
    int failed = 0;
    auto token = Progress::OnProgressUpdateFailed().Add([&] { ++failed; });
    P().general()._AddGold(5);
    // Clear must happen while the request is out: an answer that came earlier would be handled for
    // the old document as usual, and the test would show nothing.
    PushUntilSent();
    // The reset of the device gives the next player an identity of its own.
    Progress::Clear(Ravik::ClearPurpose::Full);
    identity = "eu-west-1:" + Engine::Guid::NewText();
    CloudSettings::SetIdentityId(identity);
    AwaitAnswers();
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Success}) << "the old push ends";
    // Had the late answer been applied to the cleared device, the old player's snapshot and
    // generation would be stored here, and the new player would start from them.
    EXPECT_FALSE(StoredSettings::HasKey(Ravik::LastProgressUpdate::Key));
    EXPECT_FALSE(StoredSettings::HasKey(DynamoDB::keyGeneration));

    P();
    Settle();
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    EXPECT_EQ(DynamoDB::Generation(), 1);
    ASSERT_TRUE(CloudItem());
    EXPECT_EQ(CloudItem()["generation"]->AsInt(), 1);
    ExpectItemHoldsTheLocalDocument(CloudItem());
    EXPECT_EQ(failed, 0);
    Progress::OnProgressUpdateFailed().Remove(token);
}

// After Set the installed document (a copy pulled from the cloud) stays the
// snapshot, and its next push sends what changed since it was installed.
TEST_F(CloudPushTest, APushAnsweredAfterSetLeavesTheInstalledDocumentsSnapshot)
{
    RAVIK_REQUIRE_MOTO(moto);
    ASSERT_EQ(Push(), ServerSyncResult::Success);
    P().general()._AddGold(7);
    PushUntilSent();
    // Built from text, so it is a separate document: the 1000 gold added here doesn't touch the
    // current one until Set replaces it.
    auto installed = Progress::FromText(Progress::GetRaw());
    installed->general()._AddGold(1000);
    const int installedGold = installed->general()._Gold();
    Progress::Set(installed, false);
    AwaitAnswers();
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Success});
    // The answered push carried a lower gold value. Finding installedGold here shows that the late
    // answer didn't put its own document in as the snapshot.
    EXPECT_EQ(JSONNode::Parse(StoredSettings::GetString(Ravik::LastProgressUpdate::Key))["general"]["gold"]->AsInt(),
              installedGold);

    P().general()._AddGold(3);
    EXPECT_EQ(Push(), ServerSyncResult::Success);
    EXPECT_EQ(CloudItem()["general"]["gold"]->AsInt(), installedGold + 3);
    ExpectItemHoldsTheLocalDocument(CloudItem());
}

// Each edit of a save-shaped document, pushed as the diff's update under the
// generation condition, leaves the cloud item equal to the edited document.
TEST_F(CloudPushTest, DiffUpdatesLeaveTheItemEqualToTheTarget)
{
    RAVIK_REQUIRE_MOTO(moto);
    // Gold stands at top level beside general.gold, and lanes has 12 elements so that edits reach
    // two-digit positions.
    const std::string src = R"({"name":"Ann","general":{"gold":100,"gems":2,"ratio":0.1},)"
                            R"("heroes":{"h1":{"level":3},"h2":{"level":1}},"Gold":7,)"
                            R"("skills":[{"id":"s1","level":1},{"id":"s2","level":2},{"id":"s3","level":3}],)"
                            R"("lanes":[1,2,3,4,5,6,7,8,9,10,11,12]})";
    const struct
    {
        const char* name;
        std::function<void(const Kelvo::JSON::JSONClassPtr&)> edit;
        // The push sends every top-level member whole.
        bool whole = false;
    } cases[] = {
        {"nested number", [](const auto& d) { d["general"]->Set("gold", Kelvo::JSON::JSONData::Make(3.14159265358979)); }},
        {"entry added and removed",
         [](const auto& d) {
             d["heroes"]->Remove("h1");
             d["heroes"]->Set("h3", JSONNode::Parse(R"({"level":9})"));
         }},
        {"element changed", [](const auto& d) { d["skills"]->At(1)->Set("level", Kelvo::JSON::JSONData::Make(int32_t(5))); }},
        {"elements removed",
         [](const auto& d) {
             // Shortens lanes from 12 to 9 elements, so positions 9, 10 and 11 go, while an
             // element of skills changes in the same update.
             d->Set("lanes", JSONNode::Parse("[1,2,3,4,5,6,7,8,9]"));
             d["skills"]->At(0)->Set("level", Kelvo::JSON::JSONData::Make(int32_t(4)));
         }},
        {"array grown", [](const auto& d) { d->Set("lanes", JSONNode::Parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14]")); }},
        {"renamed in case",
         [](const auto& d) {
             // Names are case-sensitive, so this is one removal and one addition, and both must
             // reach the item.
             d->Remove("Gold");
             d->Set("gold", Kelvo::JSON::JSONData::Make(int32_t(7)));
         }},
        {"every top-level member changed",
         [](const auto& d) {
             // Five members are replaced, towers is new and Gold is gone. The edited document thus
             // has 6 members, and the push is expected to carry those 6 whole, besides the
             // deletion.
             d->Set("name", Kelvo::JSON::JSONData::Make(std::string("Bo")));
             d->Set("general", JSONNode::Parse(R"({"gold":5,"gems":1,"ratio":0.5})"));
             d->Set("heroes", JSONNode::Parse(R"({"h9":{"level":1}})"));
             d->Remove("Gold");
             d->Set("skills", JSONNode::Parse(R"([{"id":"s9","level":9}])"));
             d->Set("lanes", JSONNode::Parse("[20,21]"));
             d->Set("towers", JSONNode::Parse(R"({"t1":1})"));
         },
         true},
    };
    Ravik::CloudServices services;
    for (const auto& c : cases)
    {
        identity = "eu-west-1:" + Engine::Guid::NewText();
        CloudSettings::SetIdentityId(identity);
        DynamoDB::Clear();
        // Parsed twice, so that the edit changes only after and leaves before as the base of the
        // diff.
        auto before = JSONNode::Parse(src)->AsObject();
        auto after = JSONNode::Parse(src)->AsObject();
        c.edit(after);

        std::optional<Ravik::CreatePlayerResult> created;
        DynamoDB::CreatePlayerProgress(before, [&](Ravik::CreatePlayerResult r) { created = r; });
        AwaitUntil([&] { return created.has_value(); });
        ASSERT_EQ(created, Ravik::CreatePlayerResult::Success) << c.name;
        auto changes = Progress::UpdateChanges(before, after, services.ComputeDiff(before, after), services);
        ASSERT_FALSE(changes.empty()) << c.name;
        // Whole means that no path goes below the top level and that there are as many Modified
        // entries as the edited document has members. Added members count as Modified, and
        // deletions are left out of the count: in the last case towers counts and Gold doesn't,
        // which gives 6.
        const bool whole =
            std::all_of(changes.begin(), changes.end(), [](const auto& change) { return change.paths.size() == 1; }) &&
            std::count_if(changes.begin(), changes.end(), [](const auto& change) {
                return change.state == Ravik::PathState::Modified;
            }) == after->Count();
        EXPECT_EQ(whole, c.whole) << c.name;
        std::optional<Ravik::ProgressPushGenerationResult> result;
        DynamoDB::UpdatePlayerProgress(changes, [&](Ravik::ProgressPushGenerationResult r) { result = r; });
        AwaitUntil([&] { return result.has_value(); });
        ASSERT_EQ(result, Ravik::ProgressPushGenerationResult::Success) << c.name;

        auto item = CloudItem();
        ASSERT_TRUE(item) << c.name;
        // The create stored 1 and the single update made it 2; changes split over two updates
        // would give 3.
        EXPECT_EQ(item["generation"]->AsInt(), 2) << c.name;
        item->Remove("id");
        item->Remove("generation");
        EXPECT_EQ(Sorted(item), Sorted(after)) << c.name;
    }
}
