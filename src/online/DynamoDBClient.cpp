/*
 * Turns typed read requests into DynamoDB JSON bodies, sends them, and unpacks the answers into
 * typed results. GetItem, Query and Scan each build a body with ToJSON and pass it to Call, which
 * adds the endpoint, region and credentials from the config and hands it to CloudCalls. Query and
 * Scan share Read, since their answers have the same shape. Result fields are filled only from a
 * successful answer, while the answer itself is passed on either way, so a caller checks it before
 * trusting an empty result.
 */
#include "online/DynamoDBClient.h"

#include "foundation/json/JSON.h"

namespace Ravik::AWS
{

using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;
using Kelvo::JSON::JSONData;

namespace
{

const char* SelectName(DynamoDBClient::Select select)
{
    switch (select)
    {
    case DynamoDBClient::Select::AllAttributes:
        return "ALL_ATTRIBUTES";
    case DynamoDBClient::Select::AllProjectedAttributes:
        return "ALL_PROJECTED_ATTRIBUTES";
    case DynamoDBClient::Select::Count:
        return "COUNT";
    case DynamoDBClient::Select::Default:
        break;
    }
    // SetText drops the empty name, so a default selection sends no "Select" and the service
    // chooses.
    return "";
}

void SetText(JSONClass& request, const char* name, const std::string& value)
{
    // An unset text must be left out, not sent empty: the service refuses an empty expression.
    if (!value.empty()) request.Set(name, JSONData::Make(value));
}

void SetObject(JSONClass& request, const char* name, const JSONClassPtr& value)
{
    // Only null is left out; an object without members is still sent.
    if (value) request.Set(name, value);
}

JSONClassPtr Object(const JSONClassPtr& answer, const char* name)
{
    // The answer is dereferenced unchecked, so call this only after Succeeded().
    auto node = answer->GetIfPresent(name);
    return node ? node->AsObject() : nullptr;
}

int32_t Number(const JSONClassPtr& answer, const char* name)
{
    auto node = answer->GetIfPresent(name);
    return node && node->Type() == Kelvo::JSON::NodeType::Number ? node->AsInt() : 0;
}

} // namespace

CloudCall DynamoDBClient::MakeCall(std::string_view operation, const JSONClassPtr& request) const
{
    CloudCall call;
    call.service = ServiceName;
    call.endpoint = config.endpoint;
    call.region = config.region;
    call.contentType = ContentType;
    // All operations post to the same endpoint; the target alone tells the service which one is
    // meant.
    call.target = std::string(TargetPrefix) + std::string(operation);
    call.payload = request->ToString();
    return call;
}

void DynamoDBClient::Call(std::string_view operation, const JSONClassPtr& request,
                          std::function<void(CloudAnswer)> done) const
{
    CloudCalls::Send(MakeCall(operation, request), config.credentials, std::move(done));
}

JSONClassPtr DynamoDBClient::ToJSON(const ScanRequest& request)
{
    auto json = std::make_shared<JSONClass>();
    SetText(*json, "TableName", request.tableName);
    SetText(*json, "IndexName", request.indexName);
    SetText(*json, "FilterExpression", request.filterExpression);
    SetText(*json, "ProjectionExpression", request.projectionExpression);
    SetObject(*json, "ExpressionAttributeNames", request.expressionAttributeNames);
    SetObject(*json, "ExpressionAttributeValues", request.expressionAttributeValues);
    // The limit caps the items read before the filter runs, so a page can hold fewer matches, or
    // none, with more still to come.
    if (request.limit) json->Set("Limit", JSONData::Make(*request.limit));
    if (request.consistentRead) json->Set("ConsistentRead", JSONData::Make(true));
    SetText(*json, "Select", SelectName(request.select));
    SetObject(*json, "ExclusiveStartKey", request.exclusiveStartKey);
    return json;
}

JSONClassPtr DynamoDBClient::ToJSON(const QueryRequest& request)
{
    // The cast selects the ScanRequest overload; without it this function would call itself
    // endlessly.
    auto json = ToJSON(static_cast<const ScanRequest&>(request));
    SetText(*json, "KeyConditionExpression", request.keyConditionExpression);
    if (!request.scanIndexForward) json->Set("ScanIndexForward", JSONData::Make(false));
    return json;
}

JSONClassPtr DynamoDBClient::ToJSON(const GetItemRequest& request)
{
    auto json = std::make_shared<JSONClass>();
    SetText(*json, "TableName", request.tableName);
    SetObject(*json, "Key", request.key);
    if (request.consistentRead) json->Set("ConsistentRead", JSONData::Make(true));
    SetText(*json, "ProjectionExpression", request.projectionExpression);
    SetObject(*json, "ExpressionAttributeNames", request.expressionAttributeNames);
    return json;
}

void DynamoDBClient::GetItem(const GetItemRequest& request, std::function<void(GetItemResult)> done) const
{
    Call("GetItem", ToJSON(request),
         [done = std::move(done)](CloudAnswer answer)
         {
             GetItemResult result;
             // A key that matches nothing still succeeds, with no "Item": the result is then a
             // null item.
             if (answer.Succeeded()) result.item = Object(answer.json, "Item");
             // Moved last, because the line above still reads its JSON.
             result.answer = std::move(answer);
             done(std::move(result));
         });
}

void DynamoDBClient::Query(const QueryRequest& request, std::function<void(ReadResult)> done) const
{
    Read("Query", ToJSON(request), std::move(done));
}

void DynamoDBClient::Scan(const ScanRequest& request, std::function<void(ReadResult)> done) const
{
    Read("Scan", ToJSON(request), std::move(done));
}

void DynamoDBClient::Read(std::string_view operation, const JSONClassPtr& request,
                          std::function<void(ReadResult)> done) const
{
    Call(operation, request,
         [done = std::move(done)](CloudAnswer answer)
         {
             ReadResult result;
             if (answer.Succeeded())
             {
                 // A count-only read has no "Items", so the list stays empty while count holds the
                 // matches.
                 if (auto items = answer.json->GetIfPresent("Items"); items && items->AsArray())
                     for (const auto& item : *items->AsArray())
                         if (auto object = item->AsObject()) result.items.push_back(object);
                 result.count = Number(answer.json, "Count");
                 // Counted before the filter: 100 items read with 7 kept gives scannedCount 100
                 // and count 7.
                 result.scannedCount = Number(answer.json, "ScannedCount");
                 // One call reads one page. A non-null key means more may follow: pass it as the
                 // next request's exclusiveStartKey; null marks the end.
                 result.lastEvaluatedKey = Object(answer.json, "LastEvaluatedKey");
             }
             result.answer = std::move(answer);
             done(std::move(result));
         });
}

} // namespace Ravik::AWS
