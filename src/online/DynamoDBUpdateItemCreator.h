#pragma once
// The cloud database requests of the progress item, as the JSON bodies the
// database's published API takes: the put that creates the item from a whole
// document, and the update that applies a change list under a generation check.
// Every name part of an update goes in as a name placeholder ("#0", "#1", ...)
// and every value as a value placeholder, never as expression text: the parts
// come from a save that players can edit. Array positions are written as
// positions ("#0[2]"): the database cannot address a list element by name.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/JSONClass.h"
#include "progress/OnlineServices.h"

namespace Kelvo::JSON
{

class DynamoDBUpdateItemCreator
{
  public:
    // {"TableName", "Item"}: the document's members converted, idKey set to idValue.
    static JSONClassPtr PreparePutRequest(std::string_view tableName, std::string_view idKey,
                                          std::string_view idValue, const JSONClassPtr& item);
    // {"TableName", "Key", "ExpressionAttributeNames", "ExpressionAttributeValues",
    //  "ConditionExpression", "UpdateExpression"}.
    static JSONClassPtr PrepareUpdateRequest(std::string_view tableName, std::string_view idKey,
                                             std::string_view idValue, std::string_view generationKey,
                                             int32_t generationValue, const std::vector<Ravik::DiffPath>& changes);
    // The length of the update expression PrepareUpdateRequest writes for `changes`.
    static size_t UpdateExpressionBytes(const std::vector<Ravik::DiffPath>& changes);
};

} // namespace Kelvo::JSON
