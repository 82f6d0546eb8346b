#pragma once
// A thin client of the cloud database (JSON 1.0, "DynamoDB_20120810.<operation>")
// over the one request path of CloudCall: any operation as its JSON request,
// and typed reads (GetItem, Query, Scan) whose items are attribute-value maps
// as AttributeValueJSONConverter reads them ({"id":{"S":"..."},...}). A read
// answers one page: a result with a LastEvaluatedKey has more, asked for with
// that key as the next request's exclusiveStartKey.
//
// Any thread; every answer reaches its callback exactly once on the main
// thread, never inside the call. A failure leaves the result empty and says
// why in `answer` (the service's code and message are kept).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/JSONClass.h"
#include "online/CloudCall.h"

namespace Ravik::AWS
{

class DynamoDBClient
{
  public:
    static constexpr const char* ServiceName = "dynamodb";
    static constexpr const char* TargetPrefix = "DynamoDB_20120810.";
    static constexpr const char* ContentType = "application/x-amz-json-1.0";

    enum class Select
    {
        // The service's default: every attribute of a table read, the projected ones of an index.
        Default,
        AllAttributes,
        AllProjectedAttributes,
        // Only the number of matching items.
        Count,
    };

    struct ScanRequest
    {
        std::string tableName;
        std::string indexName;
        std::string filterExpression;
        std::string projectionExpression;
        // {"#name":"attribute"} and {":value":{"N":"1"}}; null when unused.
        Kelvo::JSON::JSONClassPtr expressionAttributeNames;
        Kelvo::JSON::JSONClassPtr expressionAttributeValues;
        // Items examined for one page; none: the service's page size.
        std::optional<int32_t> limit;
        bool consistentRead = false;
        Select select = Select::Default;
        // The previous page's LastEvaluatedKey.
        Kelvo::JSON::JSONClassPtr exclusiveStartKey;
    };

    struct QueryRequest : ScanRequest
    {
        std::string keyConditionExpression;
        // False reads the sort key backwards (descending).
        bool scanIndexForward = true;
    };

    struct ReadResult
    {
        CloudAnswer answer;
        std::vector<Kelvo::JSON::JSONClassPtr> items;
        int32_t count = 0;
        int32_t scannedCount = 0;
        // Null on the last page.
        Kelvo::JSON::JSONClassPtr lastEvaluatedKey;
    };

    struct GetItemRequest
    {
        std::string tableName;
        // The key attributes as an attribute-value map.
        Kelvo::JSON::JSONClassPtr key;
        bool consistentRead = false;
        std::string projectionExpression;
        Kelvo::JSON::JSONClassPtr expressionAttributeNames;
    };

    struct GetItemResult
    {
        CloudAnswer answer;
        // Null when no item has the key.
        Kelvo::JSON::JSONClassPtr item;
    };

    explicit DynamoDBClient(CloudClientConfig config) : config(std::move(config)) {}

    // Any operation with its JSON request (PutItem, UpdateItem, ...).
    void Call(std::string_view operation, const Kelvo::JSON::JSONClassPtr& request,
              std::function<void(CloudAnswer)> done) const;
    void GetItem(const GetItemRequest& request, std::function<void(GetItemResult)> done) const;
    void Query(const QueryRequest& request, std::function<void(ReadResult)> done) const;
    void Scan(const ScanRequest& request, std::function<void(ReadResult)> done) const;

    // The call an operation sends.
    CloudCall MakeCall(std::string_view operation, const Kelvo::JSON::JSONClassPtr& request) const;
    // The JSON requests the typed reads send.
    static Kelvo::JSON::JSONClassPtr ToJSON(const GetItemRequest& request);
    static Kelvo::JSON::JSONClassPtr ToJSON(const QueryRequest& request);
    static Kelvo::JSON::JSONClassPtr ToJSON(const ScanRequest& request);

  private:
    void Read(std::string_view operation, const Kelvo::JSON::JSONClassPtr& request,
              std::function<void(ReadResult)> done) const;

    CloudClientConfig config;
};

} // namespace Ravik::AWS
