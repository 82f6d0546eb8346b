/*
 * Checks the JSON diff in two ways: hand-written document pairs with their exact changes, and
 * random edits whose result must equal that of ComputeBySorting. Path lists are turned into text
 * before they are compared, so order, state, path and value all count. DocumentMaker writes random
 * documents and Edit alters a parsed copy in place, both drawing from the same seeded generator.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/json/JSON.h"
#include "online/JSONDiffCheckerV2.h"

using Kelvo::JSON::JSONDiffCheckerV2;
using Kelvo::JSON::JSONNode;

namespace
{

// Gives one "State /path value;" per change, in the order Compute returns them. An empty path is
// the root and comes out as "/". A JSON null still has a value node here and prints as null.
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
    // A container is reported whole once nothing in it stayed the same: [1,2] to [3,4] gives one
    // change at /l, while [1,2,3] to [1,9,3] gives only /l/1. The unchanged "a":1 in most rows
    // keeps the root from being reported whole, as happens in the row where a and b both change.
    // An added member counts as Modified, and a Deleted entry carries the old value.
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
        // Attribute names are case-sensitive: a rename in case is a change.
        {R"({"a":1,"Gold":3})", R"({"a":1,"gold":3})", "Deleted /Gold 3;Modified /gold 3;"},
        // A null has no text: it equals only another null.
        {R"({"a":1,"n":null})", R"({"a":1,"n":null})", ""},
        {R"({"a":1,"n":null})", R"({"a":1,"n":"null"})", R"(Modified /n "null";)"},
        {R"({"a":1,"n":0})", R"({"a":1,"n":null})", "Modified /n null;"},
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
    // Dump shows the result of the last Compute, so it is empty until Compute has run.
    EXPECT_EQ(diff.Dump(), "");
    diff.Compute();
    const std::string dump = diff.Dump();
    // The first line is 110 dashes, which with its line break makes 111 characters.
    EXPECT_EQ(dump.substr(0, 111), std::string(110, '-') + "\n");
    EXPECT_NE(dump.find("    Modified    |  /b"), std::string::npos);
    EXPECT_NE(dump.find("|    3\n"), std::string::npos);
}

namespace
{

// Random documents and edits of them, as text: nested objects and arrays
// (arrays past ten elements, whose paths sort "10" before "2"), scalars of
// every kind, and now and then a member name differing only in case.
struct DocumentMaker
{
    // Every draw moves this one generator on, so adding or removing a draw changes all documents
    // that follow it.
    std::mt19937 random;

    // The bound n must be above zero, as it is the divisor. The result lies between 0 and n - 1.
    int Below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::string Name()
    {
        static const char* const names[] = {"a", "b", "gold", "items", "l", "x", "y", "z10", "k2"};
        // The 9 is the length of the list above and has to change with it.
        std::string name = names[Below(9)];
        // Turns the first letter into upper case, "gold" into "Gold", which works because the
        // names all start with a lower-case letter.
        if (Below(40) == 0) name[0] = static_cast<char>(name[0] - 'a' + 'A');
        return name;
    }

    std::string Scalar()
    {
        // The ranges are kept small so that a replacement often equals the old value, which the
        // diff must then not report.
        switch (Below(5))
        {
        case 0: return std::to_string(Below(4));
        case 1: return "\"s" + std::to_string(Below(3)) + "\"";
        case 2: return Below(2) ? "true" : "false";
        case 3: return "null";
        default: return std::to_string(Below(3)) + ".5";
        }
    }

    std::string Value(int depth)
    {
        // From depth 4 on only scalars are made, which ends the recursion. Above that, half of the
        // values are scalars, a quarter arrays and a quarter objects.
        const int kind = depth > 3 ? 0 : Below(4);
        if (kind <= 1) return Scalar();
        std::string text;
        if (kind == 2)
        {
            // One array in four gets 12 elements and so has the two-digit indexes 10 and 11; the
            // others have 0 to 3.
            const int count = Below(4) == 0 ? 12 : Below(4);
            for (int i = 0; i < count; ++i) text += (i ? "," : "") + Value(depth + 1);
            return "[" + text + "]";
        }
        const int count = Below(5);
        for (int i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + Name() + "\":" + Value(depth + 1);
        return "{" + text + "}";
    }
};

// Edits a document: changes, removes and adds members and elements.
void Edit(const Kelvo::JSON::JSONNodePtr& node, DocumentMaker& maker, int depth)
{
    if (node->Type() == Kelvo::JSON::NodeType::Object)
    {
        // The names are copied first, because Remove and Set change the member list that would
        // otherwise be walked.
        std::vector<std::string> names;
        for (const auto& member : *node->AsObject()) names.push_back(member.name);
        for (const std::string& name : names)
        {
            // Of ten draws, one removes the member, one replaces it and eight go deeper. A scalar
            // reached that way stays as it is, since scalars change only through their parent.
            const int what = maker.Below(10);
            if (what == 0)
                node->Remove(name);
            else if (what == 1)
                node->Set(name, JSONNode::Parse(maker.Value(depth + 1)));
            else
                Edit(node->Get(name), maker, depth + 1);
        }
        // The drawn name may already exist, in which case that member gets a new value instead.
        if (maker.Below(5) == 0) node->Set(maker.Name(), JSONNode::Parse(maker.Value(depth + 1)));
    }
    else if (node->Type() == Kelvo::JSON::NodeType::Array)
    {
        for (int i = 0; i < node->Count(); ++i)
        {
            if (maker.Below(8) == 0)
                node->SetAt(i, JSONNode::Parse(maker.Value(depth + 1)));
            else
                Edit(node->At(i), maker, depth + 1);
        }
        // Appended after the loop, so the new element is not edited again. Arrays only grow, and
        // existing elements keep their index.
        if (maker.Below(6) == 0) node->Add(JSONNode::Parse(maker.Value(depth + 1)));
    }
}

// An index step is marked with "[", so element 1 prints as "/[1" and a member named "1" as "/1". A
// mix-up of the two would not show in the plain path.
std::string Text(const std::vector<JSONDiffCheckerV2::Path>& paths)
{
    std::string text;
    for (const auto& path : paths)
    {
        text += Kelvo::JSON::PathStateName(path.state);
        for (size_t i = 0; i < path.paths.size(); ++i) text += (path.IsIndex(i) ? "/[" : "/") + path.paths[i];
        text += " " + (path.value ? path.value->ToString() : std::string("null")) + "\n";
    }
    return text;
}

} // namespace

// The one-walk diff gives exactly what matching the sorted path lists gives.
TEST(JSONDiffCheckerV2, AgreesWithTheSortedPathListsOnRandomEdits)
{
    DocumentMaker maker{std::mt19937(20261227)};
    int changedDocuments = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const std::string before = "{\"k\":0,\"d\":" + maker.Value(0) + "}";
        const auto src = JSONNode::Parse(before);
        // Parsed a second time rather than shared, because Edit works in place and would otherwise
        // change both sides alike.
        const auto trg = JSONNode::Parse(before);
        Edit(trg, maker, 0);
        const auto fast = JSONDiffCheckerV2(src, trg).Compute();
        changedDocuments += fast.empty() ? 0 : 1;
        ASSERT_EQ(Text(fast), Text(JSONDiffCheckerV2::ComputeBySorting(src, trg)))
            << before << "\n-> " << trg->ToString();
    }
    // Two empty lists also agree, so this makes sure that more than 1000 of the 3000 rounds
    // compared real changes.
    EXPECT_GT(changedDocuments, 1000);
}
