/*
 * Checks, with no network involved, the request bodies built for DynamoDB and the size limits
 * tested before sending. Changed paths go into DynamoDBUpdateItemCreator, and the resulting
 * expression, names and values are compared as exact text, so their numbering and order are fixed
 * too. The converter is run in both directions, because a save must come back from the database
 * with the same text and number kinds.
 */
#include <gtest/gtest.h>

#include "foundation/json/JSON.h"
#include "online/AttributeValueJSONConverter.h"
#include "online/CloudServices.h"
#include "online/DynamoDB.h"
#include "online/DynamoDBUpdateItemCreator.h"
#include "online/JSONDiffCheckerV2.h"
#include "platform/Numbers.h"

using Kelvo::JSON::AttributeValueJSONConverter;
using Kelvo::JSON::DynamoDBUpdateItemCreator;
using Kelvo::JSON::JSONNode;
using Ravik::DiffPath;
using Ravik::PathState;

TEST(CloudRequest, TheUpdateNamesEveryPartThroughAPlaceholder)
{
    const std::vector<DiffPath> changes = {
        {{"general", "gold"}, JSONNode::Parse(R"({"v":120})")["v"], PathState::Modified},
        {{"skills"}, JSONNode::Parse(R"([1,"x"])"), PathState::Modified},
        {{"offers", "x1"}, JSONNode::Parse("{}"), PathState::Deleted},
        // A key that looks like expression text stays a name.
        {{"items", "a.b = :0 REMOVE #kGen"}, JSONNode::Parse(R"({"v":true})")["v"], PathState::Modified},
    };
    auto request = DynamoDBUpdateItemCreator::PrepareUpdateRequest("T", "id", "me", "generation", 7, changes);
    // Placeholders are numbered in the order of the changes, but removals are gathered in a clause
    // after the sets: offers.x1 takes #3 and #4 although it is written last. A deletion uses names
    // and no value, so the fourth change gets :2 and not :3.
    EXPECT_EQ(request["UpdateExpression"]->AsString(),
              "SET #kGen = #kGen + :vGenInc,#0.#1=:0,#2=:1,#5.#6=:2 REMOVE #3.#4");
    EXPECT_EQ(request["ConditionExpression"]->AsString(), "#kGen = :vGen");
    EXPECT_EQ(request["ExpressionAttributeNames"]->ToString(),
              R"({"#kGen":"generation","#0":"general","#1":"gold","#2":"skills","#3":"offers","#4":"x1",)"
              R"("#5":"items","#6":"a.b = :0 REMOVE #kGen"})");
    EXPECT_EQ(request["ExpressionAttributeValues"]->ToString(),
              R"({":vGen":{"N":"7"},":vGenInc":{"N":"1"},":0":{"N":"120"},":1":{"L":[{"N":"1"},{"S":"x"}]},)"
              R"(":2":{"BOOL":true}})");
    EXPECT_EQ(request["Key"]->ToString(), R"({"id":{"S":"me"}})");

    auto onlyDeleted = DynamoDBUpdateItemCreator::PrepareUpdateRequest(
        "T", "id", "me", "generation", 1,
        {{{"a"}, JSONNode::Parse("{}"), PathState::Deleted}, {{"b", "c"}, JSONNode::Parse("{}"), PathState::Deleted}});
    EXPECT_EQ(onlyDeleted["UpdateExpression"]->AsString(), "SET #kGen = #kGen + :vGenInc REMOVE #0,#1.#2");
    // An empty list of changes still raises the generation.
    auto none = DynamoDBUpdateItemCreator::PrepareUpdateRequest("T", "id", "me", "generation", 1, {});
    EXPECT_EQ(none["UpdateExpression"]->AsString(), "SET #kGen = #kGen + :vGenInc");
}

// List elements are addressed by position; several removals of one list go
// highest first, writes past the end in ascending order.
TEST(CloudRequest, ListElementsAreAddressedByPosition)
{
    auto src = JSONNode::Parse(R"({"k":0,"l":[0,1,2,3,4,5,6,7,8,9,10,11],"m":[{"x":1,"y":1},1,2]})");
    auto trg = JSONNode::Parse(R"({"k":0,"l":[0,1,9],"m":[{"x":2,"y":1},1,2,3,4,5,6,7,8,9,10,11]})");
    // Shrinking l from 12 to 3 elements changes position 2 and removes 3 to 11; growing m from 3
    // to 12 changes x in element 0 and adds 3 to 11. Both reach two-digit positions, where an
    // order by text would put 10 before 3.
    auto changes = Kelvo::JSON::JSONDiffCheckerV2(src, trg).Compute();
    auto request = DynamoDBUpdateItemCreator::PrepareUpdateRequest("T", "id", "me", "generation", 1, changes);
    EXPECT_EQ(request["UpdateExpression"]->AsString(),
              "SET #kGen = #kGen + :vGenInc,#0[2]=:0,#1[0].#2=:1,#1[3]=:2,#1[4]=:3,#1[5]=:4,#1[6]=:5,#1[7]=:6,"
              "#1[8]=:7,#1[9]=:8,#1[10]=:9,#1[11]=:10 REMOVE #0[11],#0[10],#0[9],#0[8],#0[7],#0[6],#0[5],#0[4],#0[3]");
    EXPECT_EQ(request["ExpressionAttributeNames"]->ToString(), R"({"#kGen":"generation","#0":"l","#1":"m","#2":"x"})");
    // Values are numbered across both lists: :0 is l[2], :1 is the new x and :2 is m[3], so :9 is
    // m[10], which holds 10.
    EXPECT_EQ(request["ExpressionAttributeValues"][":9"]->ToString(), R"({"N":"10"})");
}

TEST(CloudRequest, AttributesConvertBothWays)
{
    auto document = JSONNode::Parse(R"({"id":"old","s":"Jürgen","n":3,"f":0.25,"big":5000000000,"b":false,)"
                                    R"("z":null,"m":{"l":[1,{"k":"v"}]}})")
                        ->AsObject();
    // The key given to the call replaces the document's own id, so "old" becomes "me".
    auto put = DynamoDBUpdateItemCreator::PreparePutRequest("T", "id", "me", document);
    EXPECT_EQ(put["Item"]->ToString(),
              R"({"id":{"S":"me"},"s":{"S":"Jürgen"},"n":{"N":"3"},"f":{"N":"0.25"},"big":{"N":"5000000000"},)"
              R"("b":{"BOOL":false},"z":{"NULL":true},"m":{"M":{"l":{"L":[{"N":"1"},{"M":{"k":{"S":"v"}}}]}}}})");
    auto back = AttributeValueJSONConverter::ToJObject(put["Item"]->AsObject());
    EXPECT_EQ(back->ToString(),
              R"({"id":"me","s":"Jürgen","n":3,"f":0.25,"big":5000000000,"b":false,"z":null,"m":{"l":[1,{"k":"v"}]}})");
    // The index tells which number kind the scalar holds: 3 fits int32, 5000000000 is above
    // 2147483647 and needs int64, and 0.25 is exact as a float.
    EXPECT_EQ(back["n"]->Value().index(), Kelvo::JSON::JSONScalar(int32_t(0)).index());
    EXPECT_EQ(back["big"]->Value().index(), Kelvo::JSON::JSONScalar(int64_t(0)).index());
    EXPECT_EQ(back["f"]->Value().index(), Kelvo::JSON::JSONScalar(0.0f).index());

    auto sets = AttributeValueJSONConverter::ToJObject(
        JSONNode::Parse(R"({"ns":{"NS":["1","2.5"]},"ss":{"SS":["a","b"]}})")->AsObject());
    EXPECT_EQ(sets->ToString(), R"({"ns":[1,2.5],"ss":["a","b"]})");
}

// A pulled save must read back as it was written: the narrowest kind that
// keeps the stored value, and the invariant wire text whatever the locale.
TEST(CloudRequest, NumbersReadBackAsWritten)
{
    using Kelvo::JSON::JSONScalar;
    // 3000000000 is past the int32 maximum of 2147483647, and 18446744073709551615 is the largest
    // uint64, too big for int64. 1.5 is exact as a float, 0.1 isn't and becomes a double, and the
    // value with 17 significant digits goes to Decimal.
    const struct
    {
        const char* text;
        size_t kind;
    } cases[] = {
        {"42", JSONScalar(int32_t(0)).index()},
        {"3000000000", JSONScalar(int64_t(0)).index()},
        {"18446744073709551615", JSONScalar(uint64_t(0)).index()},
        {"1.5", JSONScalar(0.0f).index()},
        {"0.1", JSONScalar(0.0).index()},
        {"3.14159265358979", JSONScalar(0.0).index()},
        {"0.12345678901234567", JSONScalar(Kelvo::JSON::Decimal()).index()},
    };
    for (const auto& c : cases)
    {
        auto attribute = JSONNode::Parse(std::string(R"({"N":")") + c.text + "\"}")->AsObject();
        auto node = AttributeValueJSONConverter::ToJValue(attribute);
        ASSERT_TRUE(node) << c.text;
        EXPECT_EQ(node->AsString(), c.text);
        EXPECT_EQ(node->Value().index(), c.kind) << c.text;
    }
    // Through a float this would read as about 0.1000000015, so exact equality shows that double
    // precision was kept.
    EXPECT_EQ(AttributeValueJSONConverter::ToJValue(JSONNode::Parse(R"({"N":"0.1"})")->AsObject())->AsDouble(), 0.1);

    const Engine::NumberLocale before = Engine::Numbers::CurrentLocale();
    // With a decimal comma in force, locale-dependent formatting would write 2,5. The old locale
    // is restored before the check, so the switch doesn't reach later tests.
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    auto wire = AttributeValueJSONConverter::FromJObject(JSONNode::Parse(R"({"v":2.5})")->AsObject());
    Engine::Numbers::SetCurrentLocale(before);
    EXPECT_EQ(wire->ToString(), R"({"v":{"N":"2.5"}})");
}

// The database refuses an update expression over 4 KB and an item over 400 KB.
TEST(CloudRequest, TheServiceLimitsAreCheckedBeforeSending)
{
    std::vector<DiffPath> changes;
    for (int i = 0; i < 200; ++i)
    {
        const std::string n = std::to_string(i);
        changes.push_back({{"m" + n, "a" + n, "b" + n, "c" + n}, JSONNode::Parse("[1]"), PathState::Modified});
    }
    // Each change takes four names and one value. With 200 of them the numbers run to #799 and
    // :199 and the text comes to about 4800 bytes, over the 4096 of 4 KB; with the 20 kept below
    // it is about 400. The length of the keys themselves doesn't matter, since only placeholders
    // stand in the expression.
    EXPECT_GT(DynamoDBUpdateItemCreator::UpdateExpressionBytes(changes), Ravik::AWS::DynamoDB::MaxExpressionBytes);
    Ravik::CloudServices services;
    EXPECT_FALSE(services.UpdateFits(changes));
    changes.resize(20);
    EXPECT_TRUE(services.UpdateFits(changes));
    // The measured size must equal the length of the expression that is really built, not just
    // come close to it.
    EXPECT_EQ(DynamoDBUpdateItemCreator::UpdateExpressionBytes(changes),
              DynamoDBUpdateItemCreator::PrepareUpdateRequest("T", "id", "me", "generation", 1, changes)["UpdateExpression"]
                  ->AsString()
                  .size());

    auto small = JSONNode::Parse(R"({"name":"Ann","general":{"gold":120,"list":[true,null,1.5]}})")->AsObject();
    EXPECT_FALSE(services.ItemOverLimit(small));
    // 400 KB is 409600 bytes, so the value alone is over the limit. The reported size must exceed
    // 410000, since the member's name counts too.
    auto large = JSONNode::Parse(R"({"blob":")" + std::string(410000, 'x') + R"("})")->AsObject();
    const std::optional<size_t> bytes = services.ItemOverLimit(large);
    ASSERT_TRUE(bytes);
    EXPECT_GT(*bytes, 410000u);
}
