/*
 * Runs DynamoDBClient against the shared Moto server to check refusals, conditional writes, paging
 * and counting with a service that evaluates the expressions itself. SetUp prepares the tables and
 * a client signed with a test user's keys; Query, Scan and Call turn the callback interface into
 * return values, and AllPages chains such reads. The tables are shared and rows are not removed
 * here, so tests put a fresh Guid into their ids or ranking keys and select only their own rows.
 */
#include "online/CloudFixture.h"

#include "foundation/json/JSON.h"
#include "online/DynamoDBClient.h"
#include "platform/Guid.h"
#include "support/MotoServer.h"

using namespace CloudTest;
using Kelvo::JSON::JSONClassPtr;
using Kelvo::JSON::JSONNode;
using Ravik::AWS::CloudAnswer;
using Ravik::AWS::CloudErrorKind;
using Ravik::AWS::DynamoDBClient;
using Ravik::AWS::StaticCredentials;
using RavikTest::MotoServer;

namespace
{

constexpr const char* Region = "eu-west-1";

// The text must hold a JSON object. Values inside it use DynamoDB's typed form, in which numbers
// travel as strings, as in {"N":"20"}.
JSONClassPtr Json(const std::string& text)
{
    return JSONNode::Parse(text)->AsObject();
}

struct CloudDatabase : CloudFixture
{
    MotoServer& moto = MotoServer::Shared();
    // Stays null when Moto is not running, so a test must get past RAVIK_REQUIRE_MOTO before it
    // calls Query, Scan or Call.
    std::unique_ptr<DynamoDBClient> client;

    void SetUp() override
    {
        CloudFixture::SetUp();
        if (!moto.Running()) return;
        ASSERT_TRUE(moto.EnsureGameTables(Region));
        // Static, so the user is created by the first test that gets here and later tests in the
        // process sign with the same keys.
        static auto user = moto.CreateFullAccessUser("database-user");
        ASSERT_TRUE(user);
        client = std::make_unique<DynamoDBClient>(
            Ravik::AWS::CloudClientConfig{moto.Endpoint(), Region,
                                          std::make_shared<StaticCredentials>(Ravik::AWS::AWSCredentials{
                                              user->accessKey, user->secretKey, "", {}})});
    }

    // Run supplies the completion callback and returns what it receives, so a test can use the
    // answer on its next line.
    DynamoDBClient::ReadResult Query(const DynamoDBClient::QueryRequest& request)
    {
        return Run<DynamoDBClient::ReadResult>([&](auto done) { client->Query(request, done); });
    }
    DynamoDBClient::ReadResult Scan(const DynamoDBClient::ScanRequest& request)
    {
        return Run<DynamoDBClient::ReadResult>([&](auto done) { client->Scan(request, done); });
    }
    // Sends an operation by name, for requests such as PutItem that the tests write out as JSON.
    CloudAnswer Call(const char* operation, const std::string& request)
    {
        return Run<CloudAnswer>([&](auto done) { client->Call(operation, Json(request), done); });
    }

    // Every page of a read, each asked with the previous page's key.
    template <typename Request, typename Read>
    std::vector<DynamoDBClient::ReadResult> AllPages(Request request, Read read)
    {
        // The request is a copy, so the caller's start key stays untouched. The loop ends at a
        // page without a last key, at a failed page, which stays in the result for the caller to
        // check, or after 20 pages, so that a key which does not advance cannot keep it going
        // forever.
        std::vector<DynamoDBClient::ReadResult> pages;
        do
        {
            pages.push_back(read(request));
            request.exclusiveStartKey = pages.back().lastEvaluatedKey;
        } while (pages.back().answer.Succeeded() && request.exclusiveStartKey && pages.size() < 20);
        return pages;
    }
};

// A leaderboard row of the progress table.
std::string Row(const std::string& id, const std::string& powerId, const std::string& country, int power,
                int type, const std::string& name, bool cheat = false)
{
    // The arguments are pasted in unescaped and must not contain quotes or backslashes. isCheat is
    // left out altogether unless true, so a filter has to accept rows that lack the attribute.
    return R"({"id":{"S":")" + id + R"("},"powerId":{"S":")" + powerId + R"("},"country":{"S":")" + country +
           R"("},"power":{"N":")" + std::to_string(power) + R"("},"type":{"N":")" + std::to_string(type) +
           R"("},"platform":{"S":"Android"},"name":{"S":")" + name + R"("})" +
           (cheat ? R"(,"isCheat":{"BOOL":true})" : "") + "}";
}

} // namespace

TEST_F(CloudDatabase, ARefusedRequestKeepsTheServiceKindAndMessage)
{
    RAVIK_REQUIRE_MOTO(moto);
    DynamoDBClient::QueryRequest query;
    query.tableName = MotoServer::ProgressTable;
    // No value is supplied for :missing, which makes the service reject the query as invalid.
    query.keyConditionExpression = "id = :missing";
    auto invalid = Query(query);
    EXPECT_EQ(invalid.answer.error, CloudErrorKind::Validation);
    EXPECT_EQ(invalid.answer.errorType, "ValidationException");
    EXPECT_EQ(invalid.answer.status, 400);
    // The service's own words, as it sent them.
    EXPECT_FALSE(invalid.answer.message.empty());
    // Compared with the raw response instead of a fixed text, so the server's wording may vary but
    // the client must pass it on unaltered.
    EXPECT_EQ(invalid.answer.message,
              JSONNode::Parse(invalid.answer.request->ResponseText())["message"]->AsString());
    EXPECT_TRUE(invalid.items.empty());

    const std::string id = "conditional-" + Engine::Guid::NewText();
    // The id is new, so the first put meets attribute_not_exists and the identical second put
    // fails it. The json delimiter is needed because the condition contains a parenthesis followed
    // by a quote, which would end a plain raw string.
    const std::string put = R"({"TableName":"RavikUserProgress","Item":{"id":{"S":")" + id +
                            R"json("}},"ConditionExpression":"attribute_not_exists(id)"})json";
    EXPECT_TRUE(Call("PutItem", put).Succeeded());
    auto again = Call("PutItem", put);
    EXPECT_EQ(again.error, CloudErrorKind::ConditionalCheckFailed);
    EXPECT_FALSE(again.message.empty());

    Answers<DynamoDBClient::GetItemResult> got;
    DynamoDBClient::GetItemRequest get;
    get.tableName = MotoServer::ProgressTable;
    get.key = Json(R"({"id":{"S":")" + id + R"("}})");
    // A consistent read is sure to see the item written just above.
    get.consistentRead = true;
    // One after the other: two requests in flight may be answered in either order.
    client->GetItem(get, got.Callback());
    // The number is the total collected so far, which ties got.got[0] to the first request and
    // got.got[1] to the second.
    ASSERT_TRUE(Await(got, 1));
    get.key = Json(R"({"id":{"S":"nobody"}})");
    client->GetItem(get, got.Callback());
    ASSERT_TRUE(Await(got, 2));
    ASSERT_TRUE(got.got[0].item);
    EXPECT_EQ(got.got[0].item->ToString(), R"({"id":{"S":")" + id + R"("}})");
    // A key with no row is a success without an item, not an error.
    EXPECT_TRUE(got.got[1].answer.Succeeded());
    EXPECT_FALSE(got.got[1].item);
}

TEST_F(CloudDatabase, QueryAndScanFollowTheirPagesToTheTrueCount)
{
    RAVIK_REQUIRE_MOTO(moto);
    // 300 rows of about 5 KB: more than one answer page holds.
    const std::string board = "pages-" + Engine::Guid::NewText();
    // 300 names of 5000 bytes come to 1.5 million bytes, above DynamoDB's limit of 1 MB per page,
    // so the first page cannot hold every row.
    const std::string name(5000, 'n');
    std::vector<std::string> rows;
    // Powers run from 1 to 300, so the condition power > 0 keeps all rows and the descending query
    // must start with 300.
    for (int i = 0; i < 300; ++i)
        rows.push_back(Row(board + "-" + std::to_string(i), board, "ZZ", 1 + i, 2, name));
    ASSERT_TRUE(moto.PutItems(MotoServer::ProgressTable, rows, Region));

    DynamoDBClient::QueryRequest query;
    query.tableName = MotoServer::ProgressTable;
    query.indexName = MotoServer::GlobalRankingIndex;
    query.keyConditionExpression = "#powerId = :powerId AND #power > :power";
    query.expressionAttributeNames = Json(R"({"#powerId":"powerId","#power":"power"})");
    query.expressionAttributeValues = Json(R"({":powerId":{"S":")" + board + R"("},":power":{"N":"0"}})");
    query.scanIndexForward = false;
    auto queried = AllPages(query, [&](const auto& r) { return Query(r); });

    DynamoDBClient::ScanRequest scan;
    scan.tableName = MotoServer::ProgressTable;
    // A scan reads the table and filters afterwards, so a page may hold few or no matches and
    // still carry a key to continue from. Only the sum over the pages has to be 300.
    scan.filterExpression = "#powerId = :powerId";
    scan.expressionAttributeNames = Json(R"({"#powerId":"powerId"})");
    scan.expressionAttributeValues = Json(R"({":powerId":{"S":")" + board + R"("}})");
    auto scanned = AllPages(scan, [&](const auto& r) { return Scan(r); });

    for (const auto* pages : {&queried, &scanned})
    {
        ASSERT_GT(pages->size(), 1u);
        int total = 0;
        for (const auto& page : *pages)
        {
            EXPECT_TRUE(page.answer.Succeeded()) << page.answer.Describe();
            EXPECT_EQ(page.count, static_cast<int>(page.items.size()));
            total += page.count;
        }
        EXPECT_LT(pages->front().count, 300);
        EXPECT_EQ(total, 300);
    }
    // Backwards on the sort key: the strongest first.
    EXPECT_EQ(queried.front().items.front()["power"]["N"]->AsString(), "300");
}

TEST_F(CloudDatabase, ACountQueryOnAnIndexCountsTheMatchingRows)
{
    RAVIK_REQUIRE_MOTO(moto);
    const std::string country = "C" + Engine::Guid::NewText().substr(0, 8);
    // Powers 50, 70, 90 and 95 pass the key condition power > 20 and 10 does not, which gives a
    // scanned count of 4. The filter then drops 90 as a cheat and 95 for its type 1, leaving a
    // count of 2.
    ASSERT_TRUE(moto.PutItems(
        MotoServer::ProgressTable,
        {Row(country + "1", "x", country, 50, 2, "a"), Row(country + "2", "x", country, 70, 2, "b"),
         Row(country + "3", "x", country, 90, 2, "c", true), Row(country + "4", "x", country, 95, 1, "d"),
         Row(country + "5", "x", country, 10, 2, "e")},
        Region));
    DynamoDBClient::QueryRequest query;
    query.tableName = MotoServer::ProgressTable;
    query.indexName = MotoServer::CountryRankingIndex;
    query.keyConditionExpression = "#country = :country AND #power > :power";
    // Rows written without isCheat get through by attribute_not_exists; comparing with false alone
    // would drop them.
    query.filterExpression = "#type = :type AND (attribute_not_exists(#isCheat) OR #isCheat = :isCheat)";
    query.expressionAttributeNames =
        Json(R"({"#country":"country","#power":"power","#type":"type","#isCheat":"isCheat"})");
    query.expressionAttributeValues =
        Json(R"({":country":{"S":")" + country +
             R"("},":power":{"N":"20"},":type":{"N":"2"},":isCheat":{"BOOL":false}})");
    // Asks for numbers only, so the answer carries both counts while items stays empty.
    query.select = DynamoDBClient::Select::Count;
    auto counted = Query(query);
    ASSERT_TRUE(counted.answer.Succeeded()) << counted.answer.Describe();
    EXPECT_EQ(counted.count, 2);
    EXPECT_EQ(counted.scannedCount, 4);
    EXPECT_TRUE(counted.items.empty());
}
