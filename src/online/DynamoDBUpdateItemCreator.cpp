#include "online/DynamoDBUpdateItemCreator.h"

#include <unordered_map>

#include "foundation/json/JSONData.h"
#include "online/AttributeValueJSONConverter.h"

namespace Kelvo::JSON
{

namespace
{
JSONClassPtr Text(std::string_view type, std::string_view value)
{
    auto attribute = std::make_shared<JSONClass>();
    attribute->Set(type, std::make_shared<JSONData>(std::string(value)));
    return attribute;
}
} // namespace

JSONClassPtr DynamoDBUpdateItemCreator::PreparePutRequest(std::string_view tableName, std::string_view idKey,
                                                          std::string_view idValue, const JSONClassPtr& item)
{
    auto attributes = AttributeValueJSONConverter::FromJObject(item);
    attributes->Set(idKey, Text("S", idValue));
    auto request = std::make_shared<JSONClass>();
    request->Set("TableName", std::make_shared<JSONData>(std::string(tableName)));
    request->Set("Item", attributes);
    return request;
}

JSONClassPtr DynamoDBUpdateItemCreator::PrepareUpdateRequest(std::string_view tableName, std::string_view idKey,
                                                             std::string_view idValue, std::string_view generationKey,
                                                             int32_t generationValue,
                                                             const std::vector<Ravik::DiffPath>& changes)
{
    // Every distinct part, in first-seen order, becomes one name placeholder.
    std::vector<std::string> parts;
    std::unordered_map<std::string, size_t> index;
    for (const auto& change : changes)
        for (const auto& part : change.paths)
            if (index.emplace(part, parts.size()).second) parts.push_back(part);

    auto names = std::make_shared<JSONClass>();
    names->Set("#kGen", std::make_shared<JSONData>(std::string(generationKey)));
    for (size_t i = 0; i < parts.size(); ++i) names->Set("#" + std::to_string(i), std::make_shared<JSONData>(parts[i]));

    auto values = std::make_shared<JSONClass>();
    values->Set(":vGen", Text("N", std::to_string(generationValue)));
    values->Set(":vGenInc", Text("N", "1"));

    auto pathText = [&](const Ravik::DiffPath& change) {
        std::string text;
        for (size_t i = 0; i < change.paths.size(); ++i)
            text += (i ? "." : "") + std::string("#") + std::to_string(index[change.paths[i]]);
        return text;
    };

    std::string expression = "SET #kGen = #kGen + :vGenInc";
    int modified = 0;
    for (const auto& change : changes)
    {
        if (change.state != Ravik::PathState::Modified) continue;
        expression += ",";
        expression += pathText(change) + "=:" + std::to_string(modified);
        if (auto value = AttributeValueJSONConverter::FromNode(change.value))
            values->Set(":" + std::to_string(modified), value);
        ++modified;
    }
    bool removing = false;
    for (const auto& change : changes)
    {
        if (change.state != Ravik::PathState::Deleted) continue;
        expression += removing ? "," : " REMOVE ";
        expression += pathText(change);
        removing = true;
    }

    auto key = std::make_shared<JSONClass>();
    key->Set(idKey, Text("S", idValue));
    auto request = std::make_shared<JSONClass>();
    request->Set("TableName", std::make_shared<JSONData>(std::string(tableName)));
    request->Set("Key", key);
    request->Set("ExpressionAttributeNames", names);
    request->Set("ExpressionAttributeValues", values);
    request->Set("ConditionExpression", std::make_shared<JSONData>(std::string("#kGen = :vGen")));
    request->Set("UpdateExpression", std::make_shared<JSONData>(expression));
    return request;
}

} // namespace Kelvo::JSON
