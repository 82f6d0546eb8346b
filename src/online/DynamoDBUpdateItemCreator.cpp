/*
 * Builds request bodies for the database, from a whole document or from a list of changes. For an
 * update, the constructor of UpdateText does the main work: it orders the changes, numbers the
 * distinct name parts and writes the expression text. PrepareUpdateRequest then fills the name and
 * value maps from the same `parts` and `written` lists, so a placeholder number means the same
 * thing in the text and in the maps. UpdateExpressionBytes builds that same text only to measure
 * it.
 */
#include "online/DynamoDBUpdateItemCreator.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "foundation/json/JSONData.h"
#include "online/AttributeValueJSONConverter.h"

namespace Kelvo::JSON
{

namespace
{
// Wraps one scalar as an attribute value. Numbers travel as text too: type "N" with "5" gives
// {"N":"5"}.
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
    // Set after the conversion, so that the id comes from idValue and not from a member of the
    // document with the same name.
    attributes->Set(idKey, Text("S", idValue));
    auto request = std::make_shared<JSONClass>();
    request->Set("TableName", std::make_shared<JSONData>(std::string(tableName)));
    request->Set("Item", attributes);
    return request;
}

namespace
{

// The entries of one array in position order, ascending for writes and
// descending for removals: a write past the end appends, so a grown array's
// new elements must come in order; a removal shifts the later elements, so
// the highest goes first. Entries with no index keep their order, grouped by
// the first appearance of each container.
std::vector<const Ravik::DiffPath*> InPositionOrder(const std::vector<Ravik::DiffPath>& changes, Ravik::PathState state,
                                                    bool descending)
{
    // These point into the caller's `changes`, which must outlive the result.
    std::vector<const Ravik::DiffPath*> picked;
    bool anyIndex = false;
    for (const auto& change : changes)
        if (change.state == state)
        {
            picked.push_back(&change);
            anyIndex = anyIndex || !change.indexes.empty();
        }
    // Without array positions no order is needed beyond that of the list itself.
    if (!anyIndex) return picked;

    // Ranks each name by its full path from the root, so equal names in different containers get
    // different ranks. The rank is the number of paths seen before it.
    std::map<std::vector<std::string>, int64_t> firstSeen;
    std::vector<std::pair<std::vector<int64_t>, const Ravik::DiffPath*>> keyed;
    for (const Ravik::DiffPath* change : picked)
    {
        // The sort key has one number per path part. Paths a/10 and a/2 get {0,10} and {0,2} when
        // ascending, so 2 comes before 10, which a comparison of texts would reverse. Descending
        // gives {0,-10} and {0,-2}, so 10 goes first.
        std::vector<int64_t> key;
        std::vector<std::string> prefix;
        for (size_t i = 0; i < change->paths.size(); ++i)
        {
            prefix.push_back(change->paths[i]);
            if (change->IsIndex(i))
            {
                const int64_t position = std::stoll(change->paths[i]);
                // Negating only the positions lets one ascending sort serve both directions while
                // names keep their first-seen order.
                key.push_back(descending ? -position : position);
            }
            else
                key.push_back(firstSeen.emplace(prefix, static_cast<int64_t>(firstSeen.size())).first->second);
        }
        keyed.emplace_back(std::move(key), change);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) picked[i] = keyed[i].second;
    return picked;
}

// The update expression of a change list, with the parts its name
// placeholders stand for and the written entries in the order of their value
// placeholders.
struct UpdateText
{
    std::vector<std::string> parts;
    std::string expression;
    std::vector<const Ravik::DiffPath*> written;

    // Keeps pointers into `changes`, so the list must outlive this object.
    explicit UpdateText(const std::vector<Ravik::DiffPath>& changes)
    {
        written = InPositionOrder(changes, Ravik::PathState::Modified, false);
        const std::vector<const Ravik::DiffPath*> removed = InPositionOrder(changes, Ravik::PathState::Deleted, true);

        // Every distinct name part, in first-seen order, becomes one name
        // placeholder; array positions are written as positions.
        std::unordered_map<std::string, size_t> index;
        // The number is taken only when the part is new: paths a/b and a/c give #0 for a, #1 for b
        // and #2 for c.
        for (const auto& change : changes)
            for (size_t i = 0; i < change.paths.size(); ++i)
                if (!change.IsIndex(i) && index.emplace(change.paths[i], parts.size()).second)
                    parts.push_back(change.paths[i]);

        // A dot goes before each name but the first and none before a position: items/2/count
        // becomes "#0[2].#1".
        auto pathText = [&](const Ravik::DiffPath& change) {
            std::string text;
            for (size_t i = 0; i < change.paths.size(); ++i)
            {
                if (change.IsIndex(i))
                    text += "[" + change.paths[i] + "]";
                else
                    text += (i ? "." : "") + std::string("#") + std::to_string(index[change.paths[i]]);
            }
            return text;
        };

        // The generation step opens the SET clause even when nothing is written, so each written
        // entry can start with a comma. Writing a/2 and removing b/3 and b/5 gives "SET #kGen =
        // #kGen + :vGenInc,#0[2]=:0 REMOVE #1[5],#1[3]".
        expression = "SET #kGen = #kGen + :vGenInc";
        for (size_t i = 0; i < written.size(); ++i) expression += "," + pathText(*written[i]) + "=:" + std::to_string(i);
        for (size_t i = 0; i < removed.size(); ++i) expression += (i ? "," : " REMOVE ") + pathText(*removed[i]);
    }
};

} // namespace

// Counts the expression alone, without the name and value maps, and costs a full build of the
// text.
size_t DynamoDBUpdateItemCreator::UpdateExpressionBytes(const std::vector<Ravik::DiffPath>& changes)
{
    return UpdateText(changes).expression.size();
}

JSONClassPtr DynamoDBUpdateItemCreator::PrepareUpdateRequest(std::string_view tableName, std::string_view idKey,
                                                             std::string_view idValue, std::string_view generationKey,
                                                             int32_t generationValue,
                                                             const std::vector<Ravik::DiffPath>& changes)
{
    const UpdateText text(changes);
    auto names = std::make_shared<JSONClass>();
    // The numbered placeholders hold digits only, so "#kGen" cannot collide with them.
    names->Set("#kGen", std::make_shared<JSONData>(std::string(generationKey)));
    for (size_t i = 0; i < text.parts.size(); ++i)
        names->Set("#" + std::to_string(i), std::make_shared<JSONData>(text.parts[i]));

    auto values = std::make_shared<JSONClass>();
    // The generation the caller expects to find stored. With 7, the update applies only while the
    // item still holds 7 and leaves 8 behind; a writer that got in between makes the condition
    // fail and nothing is changed.
    values->Set(":vGen", Text("N", std::to_string(generationValue)));
    values->Set(":vGenInc", Text("N", "1"));
    // Must follow the order of `written`, since entry i was put into the expression as ":i".
    for (size_t i = 0; i < text.written.size(); ++i)
        if (auto value = AttributeValueJSONConverter::FromNode(text.written[i]->value))
            values->Set(":" + std::to_string(i), value);
    const std::string& expression = text.expression;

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
