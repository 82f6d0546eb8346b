#include <gtest/gtest.h>

#include "foundation/json/JSON.h"
#include "online/JSONDiffCheckerV2.h"

using Kelvo::JSON::JSONDiffCheckerV2;
using Kelvo::JSON::JSONNode;

namespace
{

std::string Changes(const std::string& src, const std::string& trg)
{
    JSONDiffCheckerV2 diff(JSONNode::Parse(src), JSONNode::Parse(trg));
    std::string text;
    for (const auto& path : diff.Compute())
    {
        text += Kelvo::JSON::PathStateName(path.state);
        text += " /";
        for (size_t i = 0; i < path.paths.size(); ++i) text += (i ? "/" : "") + path.paths[i];
        text += " " + path.value->ToString() + ";";
    }
    return text;
}

} // namespace

TEST(JSONDiffCheckerV2, FindsTheSmallestSetOfChangedPaths)
{
    struct Case
    {
        const char* src;
        const char* trg;
        const char* changes;
    };
    const Case cases[] = {
        {R"({"a":1,"g":{"gold":1}})", R"({"a":1,"g":{"gold":1}})", ""},
        {R"({"a":1,"general":{"gold":100,"gems":2}})", R"({"a":1,"general":{"gold":120,"gems":2}})",
         "Modified /general/gold 120;"},
        {R"({"a":1,"b":2})", R"({"a":1,"b":2,"c":{"x":1,"y":[1]}})", R"(Modified /c {"x":1,"y":[1]};)"},
        {R"({"a":1,"c":{"x":1}})", R"({"a":1})", R"(Deleted /c {"x":1};)"},
        {R"({"a":1,"c":{"x":1}})", R"({"a":1,"c":5})", "Modified /c 5;"},
        {R"({"a":1,"l":[1,2,3]})", R"({"a":1,"l":[1,9,3]})", "Modified /l/1 9;"},
        {R"({"a":1,"l":[1,2]})", R"({"a":1,"l":[3,4]})", "Modified /l [3,4];"},
        {R"({"a":1,"l":[]})", R"({"a":1,"l":[5]})", "Modified /l [5];"},
        {R"({"a":1,"Gold":3})", R"({"a":1,"gold":3})", ""},
        {R"({"a":1,"b":2})", R"({"a":3,"b":4})", R"(Modified / {"a":3,"b":4};)"},
        // Element 1 written whole does not hide element 10.
        {R"({"k":0,"l":[0,{"x":1},0,0,0,0,0,0,0,0,{"x":1,"z":0}]})",
         R"({"k":0,"l":[0,{"y":2},0,0,0,0,0,0,0,0,{"x":2,"z":0}]})", R"(Modified /l/1 {"y":2};Modified /l/10/x 2;)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Changes(c.src, c.trg), c.changes) << c.src << " -> " << c.trg;
}

TEST(JSONDiffCheckerV2, DumpsATableOfTheChanges)
{
    JSONDiffCheckerV2 diff(JSONNode::Parse(R"({"a":1,"b":2})"), JSONNode::Parse(R"({"a":1,"b":3})"));
    EXPECT_EQ(diff.Dump(), "");
    diff.Compute();
    const std::string dump = diff.Dump();
    EXPECT_EQ(dump.substr(0, 111), std::string(110, '-') + "\n");
    EXPECT_NE(dump.find("    Modified    |  /b"), std::string::npos);
    EXPECT_NE(dump.find("|    3\n"), std::string::npos);
}
