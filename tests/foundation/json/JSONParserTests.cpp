/*
 * Feeds texts to JSONNode::Parse and pins down the tree that comes out: the stored type of a
 * value, the names and order of members, the message of an error. Many checks compare what
 * ToString writes, so they hold parser and writer together, and a change in number formatting
 * shows up here too. The helpers turn a failed parse into comparable text and open a scalar node
 * to its variant index. The out-of-memory test drives a shared allocation countdown, which must be
 * switched off again before the test itself allocates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "foundation/json/JSON.h"
#include "support/CountingAllocator.h"

using namespace Kelvo::JSON;


namespace
{

// 32-bit FNV-1a, the kind of fixed hash a hostile document can be built against.
uint32_t Fnv1a(const std::string& s)
{
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned char keeps values above 0x7F from being sign-extended before the
    // XOR; the product wraps modulo 2^32.
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Errors other than JSONParseException come back with the prefix "other: ", so comparing with the
// bare message checks the exception type as well.
std::string ParseMessage(const char* text)
{
    try
    {
        JSONNode::Parse(text);
    }
    catch (const JSONParseException& e)
    {
        return e.what();
    }
    catch (const JSONException& e)
    {
        return std::string("other: ") + e.what();
    }
    return "no error";
}

// The reference cast throws std::bad_cast when the node is not a scalar. The result refers into
// the node, so something must hold the node while it is used; in one-line checks the temporaries
// live to the end of the full expression.
const JSONData& Data(const JSONNodePtr& n) { return dynamic_cast<const JSONData&>(*n); }

} // namespace

TEST(JSONParser, TextsWithoutContainerGiveNull)
{
    // A lone scalar at the top level, quoted or not, is no error: the result is simply a null
    // pointer.
    for (const char* t : {"", "   \n", "42", "\"abc\"", "\"\""})
        EXPECT_EQ(JSONNode::Parse(t).get(), nullptr) << t;
    EXPECT_THROW(JSONNode::Parse(static_cast<const char*>(nullptr)), JSONParseException);
}

TEST(JSONParser, TypesValuesByQuotesAndForm)
{
    JSONNodePtr arr = JSONNode::Parse("[1,\"1\",true,\"true\",null,\"null\",1.5,3000000000,-1,abc,TRUE,"
                                      "18446744073709551615,0.123456789,1e999,1.2.3,0x1F,1E-50]");
    // The table and the loop below are fixed at 17 entries, so a different count has to stop the
    // test here.
    ASSERT_EQ(arr->Count(), 17);
    struct Expect
    {
        // The index is compared besides the text because the text alone cannot tell a single 1.5
        // from a double 1.5. 3000000000 is above the int maximum 2147483647 and becomes a long;
        // 18446744073709551615 is 2^64-1 and fits only the ulong. 1e999 is beyond a double and
        // stays text.
        size_t kind;
        const char* text;
    };
    // Kinds are JSONScalar indexes: 0 null, 1 bool, 5 int, 7 long, 8 ulong, 9 float, 10 double, 12 text.
    Expect e[] = {{5, "1"},    {12, "\"1\""},   {1, "true"},   {12, "\"true\""},
                  {0, "null"}, {12, "\"null\""}, {9, "1.5"},    {7, "3000000000"},
                  {5, "-1"},   {12, "\"abc\""}, {1, "true"},   {8, "18446744073709551615"},
                  {10, "0.123456789"}, {12, "\"1e999\""}, {12, "\"1.2.3\""}, {12, "\"0x1F\""},
                  {10, "1E-50"}};
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_EQ(Data(arr[i]).StoredValue().index(), e[i].kind) << i;
        EXPECT_EQ(arr[i]->ToString(), e[i].text) << i;
    }
}

TEST(JSONParser, RealsKeepTheirDigits)
{
    // Single reals when the single writes back the same text, else doubles.
    JSONNodePtr arr = JSONNode::Parse("[0.1,3.141593,1.234568E+07,0.123456789,8.589973E+09,1E-40,-0.5,1E+28,1E+10]");
    // Worked case for 8.589973E+09: singles are 1024 apart there, the nearest is 8589973504, and
    // seven digits of it read 8.589974E+09, so the text is kept as a double. Likewise the single
    // nearest 1E+28 gives 9.999999E+27. 1E+10 is exact as a single.
    size_t kinds[] = {9, 9, 9, 10, 10, 10, 9, 10, 9};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Data(arr[i]).StoredValue().index(), kinds[i]) << i;
    EXPECT_EQ(arr->ToString(), "[0.1,3.141593,1.234568E+07,0.123456789,8589973000,1E-40,-0.5,1E+28,1E+10]");
}

TEST(JSONParser, QuoteDistanceTyping)
{
    // With a space or line break after the closing quote, a quoted 5 is typed as an int. Directly
    // before the brace it stays text, and the two-digit 50 stays text even with the space.
    EXPECT_EQ(Data(JSONNode::Parse("{\"a\": \"5\" }")["a"]).StoredValue().index(), 5u);
    EXPECT_EQ(Data(JSONNode::Parse("{\"a\":\"5\"}")["a"]).StoredValue().index(), 12u);
    EXPECT_EQ(Data(JSONNode::Parse("{\"a\":\"5\" ,\"b\":1}")["a"]).StoredValue().index(), 5u);
    EXPECT_EQ(Data(JSONNode::Parse("{\"a\":\"50\" ,\"b\":1}")["a"]).StoredValue().index(), 12u);
    EXPECT_EQ(Data(JSONNode::Parse("{\"a\":\"5\"\n}")["a"]).StoredValue().index(), 5u);
    // Distances count 16-bit units: one non-ASCII letter is one unit.
    EXPECT_EQ(JSONNode::Parse("{\"a\":\"é\" }")["a"]->AsString(), "é");
    // Characters between the closing quote and the brace are appended to the value.
    EXPECT_EQ(JSONNode::Parse("{\"a\":\"x\"y}")["a"]->AsString(), "xy");
}

TEST(JSONParser, NamesEmptyValuesAndDuplicates)
{
    EXPECT_EQ(JSONNode::Parse("{\"a\":\"\",\"b\":[\"\"]}")->ToString(), "{\"a\":\"\",\"b\":[\"\"]}");
    // A member whose name is empty is dropped, and so is a value without a name, as in {5}.
    EXPECT_EQ(JSONNode::Parse("{\"\":1}")->ToString(), "{}");
    EXPECT_EQ(JSONNode::Parse("{5}")->ToString(), "{}");
    // A repeated name overwrites the value but keeps the first position: a is still written before
    // b.
    EXPECT_EQ(JSONNode::Parse("{\"a\":1,\"b\":2,\"a\":3}")->ToString(), "{\"a\":3,\"b\":2}");
    // Whether blanks around a name are trimmed depends on what follows: they go when the value
    // ends at the closing brace or is a container, and stay when a comma ends the value. The
    // container case also trims U+00A0 and U+3000.
    EXPECT_EQ(JSONNode::Parse("{\" a \":1}")->AsObject()->Keys(), std::vector<std::string>{"a"});
    EXPECT_EQ(JSONNode::Parse("{\" a \":1,\"b\":2}")->AsObject()->Keys(), (std::vector<std::string>{" a ", "b"}));
    EXPECT_EQ(JSONNode::Parse("{\"\xC2\xA0x\xE3\x80\x80\":{}}")->AsObject()->Keys(), std::vector<std::string>{"x"});
    EXPECT_EQ(JSONNode::Parse("{a:1}")["a"]->AsInt(), 1);
}

TEST(JSONParser, RawLineBreaksAndEscapes)
{
    // These are real line breaks inside the quotes. In an object value one is kept between
    // characters but dropped at the start; in an array it is dropped. The escape \n gives a line
    // break in the array too.
    EXPECT_EQ(JSONNode::Parse("{\"a\":\"x\ny\"}")["a"]->AsString(), "x\ny");
    EXPECT_EQ(JSONNode::Parse("{\"a\":\"\nxy\"}")["a"]->AsString(), "xy");
    EXPECT_EQ(JSONNode::Parse("[\"x\ny\"]")[0]->AsString(), "xy");
    EXPECT_EQ(JSONNode::Parse("[\"x\\ny\"]")[0]->AsString(), "x\ny");
    EXPECT_EQ(JSONNode::Parse("[\"\\u0041\\/\"]")[0]->AsString(), "A/");
    // The two surrogates combine to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in UTF-8.
    // A high surrogate without its partner becomes U+FFFD.
    EXPECT_EQ(JSONNode::Parse("[\"\\ud83d\\ude00\\u00e9\"]")[0]->AsString(), "\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(JSONNode::Parse("[\"\\ud83d!\"]")[0]->AsString(), "\xEF\xBF\xBD!");
    // Outside quotes the backslash and the character after it are skipped, which leaves 2.
    EXPECT_EQ(JSONNode::Parse("[1,\\x2]")->ToString(), "[1,2]");
}

TEST(JSONParser, MultipleRootsAndErrors)
{
    // A second root container replaces the first, while a scalar after the root is ignored.
    EXPECT_EQ(JSONNode::Parse("{\"a\":1}{\"b\":2}")->ToString(), "{\"b\":2}");
    EXPECT_EQ(JSONNode::Parse("{\"a\":1} 5")->ToString(), "{\"a\":1}");
    // Closing brackets are not matched by kind: the first brace closes the array, the second the
    // object.
    EXPECT_EQ(JSONNode::Parse("{\"a\":[1}}")->ToString(), "{\"a\":[1]}");
    // Several of these texts have more than one fault, so the message also fixes which is
    // reported: an open quote or a trailing backslash comes before the missing brackets. A name
    // with a value outside a container is an error, unlike the bare scalars above.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"a\":1}]", "JSON Parse: Too many closing brackets"},
        {"{\"a\":\"x}", "JSON Parse: Quotation marks seems to be messed up."},
        {"{\"a\":1", "JSON Parse: Missing closing brackets, the text ends inside an open container"},
        {"{\"a\":{\"b\":1}", "JSON Parse: Missing closing brackets, the text ends inside an open container"},
        {"[\"ab\\", "JSON Parse: Escape sequence at the end of the text"},
        {"[\"\\u12\"]", "JSON Parse: Bad \\u escape sequence"},
        {"[\"\\u12G4\"]", "JSON Parse: Bad \\u escape sequence"},
        {"a:1,", "JSON Parse: Value outside of any container"},
        {"a:\"\"", "JSON Parse: Value outside of any container"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseMessage(c.text), c.message) << c.text;

    // 1000 nested arrays are the deepest accepted text; one more pair of brackets is refused.
    // Count is 1 because the outermost array holds just the next one.
    std::string deep(1000, '[');
    deep += std::string(1000, ']');
    EXPECT_EQ(JSONNode::Parse(deep)->Count(), 1);
    std::string tooDeep = "[" + deep + "]";
    EXPECT_EQ(ParseMessage(tooDeep.c_str()), "JSON Parse: Containers nested too deeply");
}

TEST(JSONParser, RoundTripsWhatTheTreeWrites)
{
    auto obj = std::make_shared<JSONClass>();
    // Text that looks like a number must come back as text, with its trailing zero.
    obj->Add("text", JSONData::Make("1.50"));
    obj->Add("tricky", JSONData::Make("a\"b\\c\n\t\x01 {}[]:,"));
    obj->Add("empty", JSONData::Make(""));
    obj->Add("int", JSONData::Make(-5));
    obj->Add("long", JSONData::Make(int64_t(-9000000000)));
    obj->Add("bool", JSONData::Make(false));
    obj->Add("null", std::make_shared<JSONData>());
    obj->Add("single", JSONData::Make(0.1f));
    obj->Add("double", JSONData::Make(0.123456789012345));
    obj->Add("shortDouble", JSONData::Make(0.5));
    auto arr = std::make_shared<JSONArray>();
    arr->Add(JSONData::Make(""));
    arr->Add(std::make_shared<JSONClass>());
    obj->Add("arr", arr);
    std::string text = obj->ToString();
    JSONNodePtr back = JSONNode::Parse(text);
    EXPECT_EQ(back->ToString(), text);
    EXPECT_EQ(back["text"]->Type(), NodeType::String);
    EXPECT_EQ(back["tricky"]->AsString(), "a\"b\\c\n\t\x01 {}[]:,");
    EXPECT_EQ(Data(back["single"]).StoredValue().index(), 9u);
    EXPECT_FLOAT_EQ(back["single"]->AsFloat(), 0.1f);
    EXPECT_DOUBLE_EQ(back["double"]->AsDouble(), 0.123456789012345);
    // A double with at most 7 significant digits comes back as a single real.
    EXPECT_EQ(Data(back["shortDouble"]).StoredValue().index(), 9u);
    // The indented form has to read back to the same compact text, so its added whitespace must
    // not alter a value or a name.
    EXPECT_EQ(JSONNode::Parse(obj->ToPrettyString())->ToString(), text);

    EXPECT_EQ(JSONNode::Parse("{\"a\":1,\"b\":[true,{\"c\":null}]}")->ToPrettyString(),
              "{\n\t\"a\":1,\n\t\"b\":\n\t[\n\t\ttrue,\n\t\t{\n\t\t\t\"c\":null\n\t\t}\n\t]\n}");
}

TEST(JSONParser, RealsOutOfRangeAreDecidedByTheirMagnitude)
{
    const std::string zeros(400, '0');
    // Neither the digit count nor the exponent alone decides. A 1 with 400 zeros and e-10 is
    // 1e390, above the double limit of about 1.8e308; 1e-401 times 1e500 is 1E+99 and fits. A null
    // in written marks the texts that stay strings and overflow in AsDouble.
    struct Case
    {
        std::string text;
        NodeType type;
        const char* written;
    } cases[] = {
        {"1" + zeros + "e-10", NodeType::String, nullptr},    // about 1e390: too large, stays text
        {"1e400", NodeType::String, nullptr},
        {"-1" + zeros + ".5", NodeType::String, nullptr},
        {"0." + zeros + "1", NodeType::Number, "0"},          // about 1e-401: too small, 0
        {"1e-400", NodeType::Number, "0"},
        {"0." + zeros + "1e500", NodeType::Number, "1E+99"},  // in range after all
    };
    for (const auto& c : cases)
    {
        JSONNodePtr value = JSONNode::Parse("[" + c.text + "]")[0];
        EXPECT_EQ(value->Type(), c.type) << c.text.size();
        if (c.written)
            EXPECT_EQ(value->ToString(), c.written) << c.text.size();
        else
            EXPECT_THROW(value->AsDouble(), JSONOverflowException) << c.text.size();
    }
    // A text node converted on demand follows the same rule: too small gives 0 and no exception.
    EXPECT_EQ(JSONData::Make("0." + zeros + "1")->AsDouble(), 0.0);
}

TEST(JSONParser, NamesSharingTheirHashBitsKeepEveryMemberInOrder)
{
    // Names whose fixed hash shares its low 10 bits: under a hash a document
    // can predict, each of them would probe past all the ones before.
    std::vector<std::string> names;
    uint32_t target = Fnv1a("m0") & 0x3FF;
    // Roughly one name in 1024 matches, so the search runs through about two million candidates to
    // collect 2000.
    for (uint32_t i = 0; names.size() < 2000; ++i)
    {
        std::string name = "m" + std::to_string(i);
        if ((Fnv1a(name) & 0x3FF) == target)
            names.push_back(name);
    }
    std::string text = "{";
    // Each value is the index of its name, so a lookup that lands on the wrong member is noticed.
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ",\"" : "\"") + names[i] + "\":" + std::to_string(i);
    text += "}";
    JSONClassPtr obj = JSONNode::Parse(text)->AsObject();
    EXPECT_EQ(obj->Keys(), names);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(obj->GetIfPresent(names[i])->AsInt(), static_cast<int>(i));
    EXPECT_EQ(obj->ToString(), text);
}

TEST(JSONParser, RunningOutOfMemoryIsAParseErrorAndKeepsNothing)
{
    const std::string text = R"({"name":"a text longer than any short one","list":[1,2.5,"x",{"deep":[true,null]}],)"
                             R"("more":{"k1":"v1","k2":"v2","k3":"v3","k4":"v4","k5":"v5","k6":"v6","k7":"v7",)"
                             R"("k8":"v8","k9":"v9","k10":"\u00e9\u00e9"}})";
    const std::string written = JSONNode::Parse(text)->ToString();
    bool succeeded = false;
    // Each round lets the parse get one allocation further before it fails, until a parse runs
    // through. The cap ends the loop if that never happens, and the check after it reports so.
    for (long n = 0; !succeeded && n < 10000; ++n)
    {
        TestSupport::Allocations::beforeFailure = n;
        try
        {
            JSONNodePtr root = JSONNode::Parse(text);
            // Switched off before the writer and the gtest macros run, since they allocate too.
            TestSupport::Allocations::beforeFailure = -1;
            succeeded = true;
            EXPECT_EQ(root->ToString(), written);
        }
        catch (const JSONParseException& e)
        {
            TestSupport::Allocations::beforeFailure = -1;
            EXPECT_STREQ(e.what(), "JSON Parse: Not enough memory to read the text") << n;
        }
    }
    TestSupport::Allocations::beforeFailure = -1;
    EXPECT_TRUE(succeeded);
}

TEST(JSONParser, ReadValuesAreTheTreesOwnNodes)
{
    const std::string text = R"({"a":1,"b":[2.5,"x",true,null,3000000000,-0.1],"c":"a text longer than sixteen bytes"})";
    JSONNodePtr root = JSONNode::Parse(text);
    // Reading every value gives nodes that write the same text.
    for (const auto& [name, node] : *root->AsObject())
        for (int i = 0; i < node->Count(); ++i)
            EXPECT_TRUE(node[i].get()) << name;
    EXPECT_EQ(root->ToString(), text);

    // The same node at every read, and writes through it land in the tree.
    JSONNodePtr a = root["a"];
    // Both reads must give the same pointer; a node built anew for each read would lose the writes
    // below.
    EXPECT_EQ(a.get(), root["a"].get());
    EXPECT_EQ(root["b"][1].get(), root["b"][1].get());
    a->SetAsInt(7);
    root["b"][1]->SetAsString("y");
    std::vector<std::string> seen;
    for (const JSONNodePtr& e : *root["b"]->AsArray())
        seen.push_back(e->ToString());
    EXPECT_EQ(seen, (std::vector<std::string>{"2.5", "\"y\"", "true", "null", "3000000000", "-0.1"}));
    EXPECT_EQ(root->ToString(),
              R"({"a":7,"b":[2.5,"y",true,null,3000000000,-0.1],"c":"a text longer than sixteen bytes"})");
    // A removed member keeps its node for whoever holds it.
    JSONNodePtr c = root->Remove("c");
    EXPECT_EQ(c->AsString(), "a text longer than sixteen bytes");
    EXPECT_EQ(root->Count(), 2);
}
