/*
 * Fixes the behaviour of the JSON tree: parsing, reading, building, conversion between value
 * kinds, and writing back to text. Indexing something absent in an object by name, or in an array,
 * gives a placeholder that counts as missing; writing through it creates the levels in between,
 * and a few reads create a member as well. Handles share nodes instead of copying them, so a node
 * can outlive the document it came from, also across threads. Many checks compare the compact text
 * of a whole tree, since it shows member order, value kinds and unwanted extra members at once.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/json/JSON.h"
#include "platform/Guid.h"
#include "platform/Numbers.h"

using namespace Kelvo::JSON;

namespace
{

// Parses a text that must hold an object and returns the object type, which offers Keys, At and
// Remove.
JSONClassPtr Obj(const char* text) { return JSONNode::Parse(text)->AsObject(); }

} // namespace

TEST(JSONPlaceholder, ReadsAsMissingAndCreatesOnlyOnTheDefinedReads)
{
    // Both handles refer to the same object: root is indexed through the general handle, and obj
    // lets the test watch the member count.
    auto obj = std::make_shared<JSONClass>();
    JSONNodePtr root = obj;
    EXPECT_TRUE(root["missing"] == nullptr);
    EXPECT_TRUE(nullptr == root["missing"]);
    EXPECT_FALSE(root["missing"]);
    EXPECT_EQ(obj->Count(), 0);

    // Reading a missing member as text gives "" and creates nothing. The long and byte reads raise
    // instead, and the count stays at 0 after them.
    EXPECT_EQ(root["s"]->AsString(), "");
    EXPECT_EQ(obj->Count(), 0);
    EXPECT_THROW(root["l"]->AsLong(), JSONInvalidOperationException);
    EXPECT_THROW(root["b"]->AsByte(), JSONInvalidOperationException);
    EXPECT_EQ(obj->Count(), 0);

    // AsInt and AsBool do change the document: they store the default they return, so a lookup
    // with them leaves a member behind. Code that must not alter the tree has to test for null
    // first.
    EXPECT_EQ(root["missing"]->AsInt(), 0);
    EXPECT_EQ(obj->ToString(), "{\"missing\":0}");
    EXPECT_FALSE(root["f"]->AsBool());
    EXPECT_EQ(obj->ToString(), "{\"missing\":0,\"f\":false}");
    EXPECT_EQ(root["nope"]->ToString(), "");
}

TEST(JSONPlaceholder, NestedWritesBuildTheMissingLevels)
{
    JSONNodePtr root = std::make_shared<JSONClass>();
    // Each index on a missing member returns a placeholder that knows its parent. Nothing is
    // stored until the final write, which creates b's object and a's object on the way up.
    root["a"]["b"]["c"]->SetAsInt(7);
    EXPECT_EQ(root->ToString(), "{\"a\":{\"b\":{\"c\":7}}}");

    JSONNodePtr arr = std::make_shared<JSONArray>();
    // An index past the end of an array appends, so writing to 5 in an empty array lands at
    // position 0.
    arr[5]->SetAsInt(1);
    EXPECT_EQ(arr->ToString(), "[1]");
    // A name used on an array appends as well. The integer index that follows decides that the new
    // level is an array, and "deep" becomes its first element in spite of the 2.
    arr["x"][2]->SetAsString("deep");
    EXPECT_EQ(arr->ToString(), "[1,[\"deep\"]]");

    // Each typed write has to keep its own kind: the long is beyond 32 bits, the unsigned value
    // beyond a signed 64-bit one, and the decimal keeps its trailing zero.
    JSONNodePtr typed = std::make_shared<JSONClass>();
    typed["s"]->SetAsString("x");
    typed["l"]->SetAsLong(-9000000000);
    typed["u"]->SetAsULong(18446744073709551615ull);
    typed["d"]->SetAsDecimal(*Decimal::Parse("2.50"));
    EXPECT_EQ(typed->ToString(), "{\"s\":\"x\",\"l\":-9000000000,\"u\":18446744073709551615,\"d\":2.50}");

    JSONNodePtr o = std::make_shared<JSONClass>();
    // AsArray on a placeholder creates the array inside the parent and returns that same array, so
    // the Add is visible from the root.
    o["list"]->AsArray()->Add(JSONData::Make(3));
    o["sub"]["k"] = "v";
    EXPECT_EQ(o->ToString(), "{\"list\":[3],\"sub\":{\"k\":\"v\"}}");
}

TEST(JSONPlaceholder, WritingThroughASpentPlaceholderRaises)
{
    JSONNodePtr root = std::make_shared<JSONClass>();
    JSONNodePtr p = root["k"];
    p->SetAsInt(1);
    // The first write uses the placeholder up. A second one through the same handle raises and
    // leaves the stored 1 alone, so code has to index root again to change the value.
    EXPECT_THROW(p->SetAsInt(2), JSONInvalidOperationException);
    EXPECT_EQ(root->ToString(), "{\"k\":1}");
}

TEST(JSONClassTest, NullStoresAJsonNullThatIsNotEqualToNull)
{
    JSONNodePtr obj = std::make_shared<JSONClass>();
    // Assigning nullptr stores a node of kind Null. Comparing with nullptr asks whether a member
    // is missing, so a stored null compares as not equal; only its Type tells that it is null.
    obj["k"] = nullptr;
    EXPECT_EQ(obj->ToString(), "{\"k\":null}");
    EXPECT_FALSE(obj["k"] == nullptr);
    EXPECT_EQ(obj["k"]->Type(), NodeType::Null);
    // A placeholder stored anywhere is a JSON null too, never an empty text.
    obj->Add("p", obj["absent"]);
    auto arr = std::make_shared<JSONArray>();
    arr->Add(obj["absent"]);
    EXPECT_EQ(obj->ToString(), "{\"k\":null,\"p\":null}");
    EXPECT_EQ(arr->ToString(), "[null]");
}

TEST(JSONClassTest, RemovedPositionIsReusedByTheNextMember)
{
    // Removing "a" frees position 0 and "c" takes it, so the new member is written before "b".
    // Enumeration order is therefore not insertion order once something has been removed.
    auto obj = Obj("{\"a\":1,\"b\":2}");
    ASSERT_NE(obj->Remove("a"), nullptr);
    EXPECT_EQ(obj->Remove("a"), nullptr);
    obj->Add("c", JSONData::Make(3));
    EXPECT_EQ(obj->ToString(), "{\"c\":3,\"b\":2}");
    EXPECT_EQ(obj->Keys(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(obj->At(0)->AsInt(), 3);

    // Last freed, first reused, also once the object is large.
    auto big = std::make_shared<JSONClass>();
    for (int i = 0; i < 20; ++i)
        big->Add("k" + std::to_string(i), JSONData::Make(i));
    // Position 3 is freed first and 7 second. The next member, x, takes 7, and y after it takes 3.
    // Two removals and two additions leave the count at 20.
    big->Remove("k3");
    big->Remove("k7");
    big->Add("x", JSONData::Make(-1));
    big->Add("y", JSONData::Make(-2));
    EXPECT_EQ(big->At(3)->AsInt(), -2);
    EXPECT_EQ(big->At(7)->AsInt(), -1);
    EXPECT_EQ(big->Get("k12")->AsInt(), 12);
    EXPECT_TRUE(big->ContainsKey("y"));
    EXPECT_FALSE(big->ContainsKey("k3"));
    EXPECT_EQ(big->Count(), 20);
}

TEST(JSONClassTest, NamelessAddGetsDistinctGuidNames)
{
    auto obj = std::make_shared<JSONClass>();
    // An empty name and no name at all are treated alike: each gets a generated lower-case GUID as
    // its name, so the second value does not replace the first.
    obj->Add("", JSONData::Make(1));
    obj->Add(JSONData::Make(2));
    auto keys = obj->Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NE(keys[0], keys[1]);
    for (const auto& k : keys)
    {
        EXPECT_TRUE(Engine::Guid::IsGuidText(k)) << k;
        for (char c : k)
            EXPECT_FALSE(c >= 'A' && c <= 'Z');
    }
}

TEST(JSONClassTest, IntegerIndexOutOfRangeIsNullOnObjectsAndPlaceholderOnArrays)
{
    JSONNodePtr obj = JSONNode::Parse("{\"a\":1,\"b\":2,\"c\":3}");
    JSONNodePtr arr = JSONNode::Parse("[1,2,3]");
    // The raw pointer is compared because == nullptr is true for a placeholder as well and would
    // hide the difference between the two containers.
    EXPECT_EQ(obj[5].get(), nullptr);
    EXPECT_EQ(obj[-1].get(), nullptr);
    ASSERT_NE(arr[5].get(), nullptr);
    EXPECT_TRUE(arr[5]->IsPlaceholder());
    EXPECT_TRUE(arr[5] == nullptr);
    obj[1] = "two";
    // With no name to store under, a write to an object position that does not exist is dropped.
    // The array has no such problem and appends at the end.
    obj[9] = "ignored";
    EXPECT_EQ(obj->ToString(), "{\"a\":1,\"b\":\"two\",\"c\":3}");
    arr[1] = "two";
    arr[100] = "end";
    EXPECT_EQ(arr->ToString(), "[1,\"two\",3,\"end\"]");
}

TEST(JSONClassTest, IterationFollowsEnumerationOrder)
{
    auto obj = Obj("{\"a\":1,\"b\":[true,\"x\",null],\"c\":{}}");
    std::string seen;
    for (const auto& [name, node] : *obj)
        seen += name + "=" + node->ToString() + ";";
    EXPECT_EQ(seen, "a=1;b=[true,\"x\",null];c={};");
    std::string viaIterate;
    // When an array is walked, the key carries the element's position.
    obj->Get("b")->Iterate([&](const JSONKey& key, const JSONNodePtr& node)
                           { viaIterate += std::to_string(key.position) + node->ToString(); });
    EXPECT_EQ(viaIterate, "0true1\"x\"2null");
    EXPECT_EQ(obj->ToString(), "{\"a\":1,\"b\":[true,\"x\",null],\"c\":{}}");
    EXPECT_EQ(std::make_shared<JSONClass>()->ToString(), "{}");
    EXPECT_EQ(std::make_shared<JSONArray>()->ToString(), "[]");
}

TEST(JSONClassTest, ManyMembersStayFindable)
{
    auto obj = std::make_shared<JSONClass>();
    for (int i = 0; i < 10000; ++i)
        obj->Add("key" + std::to_string(i), JSONData::Make(i));
    // Removing every second member leaves 5000 free positions. The lookups afterwards check that
    // no remaining name was lost or now leads to another value.
    for (int i = 0; i < 10000; i += 2)
        obj->Remove("key" + std::to_string(i));
    // ASSERT stops at the first wrong value, which avoids thousands of repeated failures.
    for (int i = 1; i < 10000; i += 2)
        ASSERT_EQ(obj->Get("key" + std::to_string(i))->AsInt(), i);
    EXPECT_EQ(obj->Count(), 5000);
    EXPECT_TRUE(obj->Get("key0")->IsPlaceholder());
}

TEST(JSONDataTest, WritesNumbersInTheirKindsFormat)
{
    // Floats are written with up to 7 significant digits and doubles with up to 15: 12345678 as a
    // float gives 1.234568E+07. A decimal keeps the digits it was parsed with, so 1.50 stays 1.50.
    struct Case
    {
        JSONDataPtr node;
        const char* text;
    } cases[] = {
        {JSONData::Make(0.1f), "0.1"},
        {JSONData::Make(1e-5f), "1E-05"},
        {JSONData::Make(3.14159274f), "3.141593"},
        {JSONData::Make(12345678.0f), "1.234568E+07"},
        {JSONData::Make(0.1), "0.1"},
        {JSONData::Make(0.123456789012345678), "0.123456789012346"},
        {JSONData::Make(*Decimal::Parse("1.50")), "1.50"},
        {JSONData::Make(*Decimal::Parse("-0.001")), "-0.001"},
        {JSONData::Make(int64_t(-9000000000)), "-9000000000"},
        {JSONData::Make(uint64_t(18446744073709551615ull)), "18446744073709551615"},
        {JSONData::Make(true), "true"},
        {std::make_shared<JSONData>(), "null"},
        // Strict JSON readers refuse bare NaN and infinities: they are written as texts.
        {JSONData::Make(std::nanf("")), "\"NaN\""},
        {JSONData::Make(std::numeric_limits<double>::infinity()), "\"Infinity\""},
        {JSONData::Make(-std::numeric_limits<float>::infinity()), "\"-Infinity\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.node->ToString(), c.text);
    // The text value of a boolean is capitalised, unlike its JSON form "true".
    EXPECT_EQ(JSONData::Make(true)->AsString(), "True");
    // A stored null has no text and raises, whereas a missing member reads as "".
    EXPECT_THROW(std::make_shared<JSONData>()->AsString(), JSONInvalidOperationException);
}

TEST(JSONDataTest, NotANumberAndInfinitiesReadBackAsTheSameValue)
{
    auto arr = std::make_shared<JSONArray>();
    arr->Add(JSONData::Make(std::nan("")));
    arr->Add(JSONData::Make(std::numeric_limits<float>::infinity()));
    arr->Add(JSONData::Make(-std::numeric_limits<double>::infinity()));
    JSONNodePtr back = JSONNode::Parse(arr->ToString());
    // The parsed element is a text node, and the real-number reads turn the names NaN and Infinity
    // back into values.
    EXPECT_TRUE(std::isnan(back[0]->AsDouble()));
    EXPECT_EQ(back[1]->AsFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(back[2]->AsDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(back->ToString(), arr->ToString());
}

TEST(JSONDataTest, AsStringIsInvariantOnAnyNumberFormat)
{
    // With this locale, display numbers use a decimal comma. JSON values must keep the point, or
    // the same document would read differently for different users.
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    EXPECT_EQ(JSONData::Make(-1.5f)->AsString(), "-1.5");
    EXPECT_EQ(JSONData::Make(0.25)->AsString(), "0.25");
    EXPECT_EQ(JSONData::Make(*Decimal::Parse("-2.50"))->AsString(), "-2.50");
    EXPECT_EQ(JSONData::Make(int64_t(-9000000000))->AsString(), "-9000000000");
    // A parsed number read as text, as the mapping and the language tables do.
    EXPECT_EQ(JSONNode::Parse("{\"a\":1.5}")["a"]->AsString(), "1.5");
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Invariant());
}

TEST(JSONDataTest, IntegerReadsRoundHalfToEvenAndCheckRange)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(JSONData::Make(2.5)->AsInt(), 2);
    EXPECT_EQ(JSONData::Make(3.5f)->AsInt(), 4);
    EXPECT_EQ(JSONData::Make(-2.5)->AsInt(), -2);
    EXPECT_EQ(JSONData::Make(true)->AsInt(), 1);
    // A null node reads as 0 for integers.
    EXPECT_EQ(std::make_shared<JSONData>()->AsLong(), 0);
    EXPECT_EQ(JSONData::Make(" -42 ")->AsInt(), -42);
    EXPECT_EQ(JSONData::Make("+7")->AsByte(), 7);
    // 3000000000 fits an unsigned 32-bit integer but not a signed one, so the same node succeeds
    // here and overflows in the next check.
    EXPECT_EQ(JSONData::Make(int64_t(3000000000))->AsUInt(), 3000000000u);
    EXPECT_THROW(JSONData::Make(int64_t(3000000000))->AsInt(), JSONOverflowException);
    EXPECT_THROW(JSONData::Make(256)->AsByte(), JSONOverflowException);
    EXPECT_THROW(JSONData::Make(-1)->AsULong(), JSONOverflowException);
    EXPECT_THROW(JSONData::Make(1e300)->AsLong(), JSONOverflowException);
    EXPECT_THROW(JSONData::Make(std::nan(""))->AsInt(), JSONOverflowException);
    EXPECT_THROW(JSONData::Make("99999999999")->AsInt(), JSONOverflowException);
    // A text must be a whole number to be read as an integer, so "1.5" is a format error even
    // though the double 2.5 is rounded. A well-formed text that is too large counts as an overflow
    // instead.
    EXPECT_THROW(JSONData::Make("1.5")->AsInt(), JSONFormatException);
    EXPECT_THROW(JSONData::Make("abc")->AsLong(), JSONFormatException);
    EXPECT_EQ(JSONData::Make(*Decimal::Parse("2.5"))->AsInt(), 2);
}

TEST(JSONDataTest, RealAndBoolReads)
{
    EXPECT_DOUBLE_EQ(JSONData::Make("1,234.5e1")->AsDouble(), 12345.0);
    EXPECT_FLOAT_EQ(JSONData::Make(" 0.25 ")->AsFloat(), 0.25f);
    EXPECT_THROW(JSONData::Make("1.2.3")->AsDouble(), JSONFormatException);
    EXPECT_EQ(JSONData::Make("0.1")->AsDecimal().ToString(), "0.1");
    // The float is converted by its short decimal form. Its exact binary value is about
    // 0.100000001490116, and those extra digits must not appear.
    EXPECT_EQ(JSONData::Make(0.1f)->AsDecimal().ToString(), "0.1");
    EXPECT_TRUE(JSONData::Make(" TRUE ")->AsBool());
    EXPECT_FALSE(JSONData::Make("False")->AsBool());
    // Any nonzero number is true; cutting 0.5 to an integer first would make it false.
    EXPECT_TRUE(JSONData::Make(0.5)->AsBool());
    EXPECT_THROW(JSONData::Make("yes")->AsBool(), JSONFormatException);
    auto obj = std::make_shared<JSONClass>();
    // Objects have no number or boolean value, so these reads raise instead of giving a default.
    EXPECT_THROW(obj->AsInt(), JSONInvalidOperationException);
    EXPECT_THROW(obj->AsBool(), JSONInvalidOperationException);
}

TEST(JSONEscape, ShortFormsAndUnicodeEscapesForOtherControls)
{
    EXPECT_EQ(JSONNode::Escape("\t\"\v"), "\\t\\\"\\u000b");
    EXPECT_EQ(JSONNode::Escape("\b\f\n\r\\/é"), "\\b\\f\\n\\r\\\\/é");
    // The length is passed because the text starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(JSONNode::Escape(std::string("\0\x1f", 2)), "\\u0000\\u001f");
    // Every control character below 0x20, followed by a quote, a backslash and a slash, has to
    // survive writing and parsing unchanged.
    std::string all;
    for (int c = 0; c < 0x20; ++c)
        all += static_cast<char>(c);
    all += "\"\\x/";
    JSONNodePtr doc = std::make_shared<JSONArray>();
    doc->Add(JSONData::Make(all));
    JSONNodePtr back = JSONNode::Parse(doc->ToString());
    EXPECT_EQ(back[0]->AsString(), all);
}

// The compact writer of a read document (bare values) and of built nodes
// gives the same text, appended after what the builder already holds, for
// texts long enough to make the output grow many times and escapes at every
// place of them.
TEST(JSONEscape, CompactTextIsTheSameForReadAndBuiltTrees)
{
    std::string longText;
    for (int i = 0; i < 1000; ++i)
        longText += (i % 7 == 0) ? "\"\\\n\x01" : (i % 5 == 0 ? "é" : "plain text ");
    std::string shortText = "a\tb";
    JSONClassPtr built = std::make_shared<JSONClass>();
    JSONArrayPtr list = std::make_shared<JSONArray>();
    for (int i = 0; i < 60; ++i)
    {
        // Odd rows start one or more characters into the long text, so escapes fall at different
        // places in each row. Even rows use the short one, which also makes it the first element,
        // as the replacement further down relies on.
        list->Add(JSONData::Make(i % 2 ? longText.substr(static_cast<size_t>(i)) : shortText));
        list->Add(JSONData::Make(i * 1000003));
        list->Add(JSONData::Make(static_cast<float>(i) / 7.0f));
        list->Add(JSONData::Make(static_cast<double>(i) / 3.0));
        list->Add(JSONData::Make(i % 3 == 0));
        list->Add(JSONNodePtr(std::make_shared<JSONData>()));
    }
    // Member names pass through escaping just as values do, so one long name and one with a quote
    // are included.
    built->Add(longText + "!", JSONData::Make(longText));
    built->Add("list", list);
    built->Add("n\"ame", JSONData::Make(static_cast<int64_t>(-9000000000000000000)));
    const std::string text = built->ToString();
    JSONNodePtr read = JSONNode::Parse(text);
    EXPECT_EQ(read->ToString(), text);
    std::string builder = "prefix:";
    read->Stringify(builder, false, 1);
    EXPECT_EQ(builder, "prefix:" + text);
    // A built node inside a read tree is written in place too.
    read["list"][0] = JSONData::Make(std::string("x\"y"));
    std::string changed = text;
    // The eight characters replaced are the opening bracket, the quoted short text with its tab
    // written as two characters, and the comma.
    changed.replace(changed.find("[\"a\\tb\","), 8, "[\"x\\\"y\",");
    EXPECT_EQ(read->ToString(), changed);
}

TEST(JSONHandleTest, ConversionsAndComparisons)
{
    JSONNodePtr text = "hello";
    EXPECT_EQ(text->Type(), NodeType::String);
    EXPECT_EQ(static_cast<std::string>(text), "hello");
    JSONNodePtr nullText = static_cast<const char*>(nullptr);
    // A null character pointer becomes a JSON null, not an empty text.
    EXPECT_EQ(nullText->Type(), NodeType::Null);
    JSONNodePtr none;
    // An empty handle has no node behind it, so conversion and indexing raise instead of
    // dereferencing null.
    EXPECT_THROW((void)static_cast<std::string>(none), JSONInvalidOperationException);
    EXPECT_THROW((void)none["a"], JSONInvalidOperationException);
    JSONNodePtr other = "hello";
    // Handles compare by node identity, not by content: two nodes holding "hello" are different,
    // but a placeholder does equal an empty handle.
    EXPECT_FALSE(text == other);
    EXPECT_TRUE(text == text);
    JSONNodePtr obj = std::make_shared<JSONClass>();
    EXPECT_TRUE(obj["x"] == none);
    EXPECT_TRUE(none == obj["x"]);
    EXPECT_TRUE(text != nullptr);

    JSONClassPtr child = std::make_shared<JSONClass>();
    child->Add("n", JSONData::Make(1));
    obj["child"] = child;
    obj["list"] = std::make_shared<JSONArray>();
    obj["copy"] = obj["child"];
    EXPECT_EQ(obj->ToString(), "{\"child\":{\"n\":1},\"list\":[],\"copy\":{\"n\":1}}");
    // Both members refer to one node, so a change made through either name would show under the
    // other.
    EXPECT_TRUE(obj["copy"] == child); // shared, not copied
}

TEST(JSONDataTest, RealTextMatchesTheSharedGeneralFormat)
{
    // The tree writes reals without temporaries; its text must stay the
    // project's one general format.
    uint64_t state = 88172645463325252ull;
    // A xorshift generator with a fixed seed, so the run draws the same values each time and a
    // failure can be repeated.
    auto next = [&]
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i)
    {
        uint64_t bits = next();
        double d;
        // Copying the bits gives doubles over the whole exponent range, which random decimal
        // numbers would hardly reach.
        std::memcpy(&d, &bits, sizeof d);
        // NaN and infinities are left out because the tree writes them as quoted texts, unlike the
        // general format.
        if (!std::isfinite(d) || d == 0)
            continue;
        float f = static_cast<float>(d);
        // A finite double can overflow to infinity or shrink to zero when narrowed to float, so
        // the result is checked again.
        if (std::isfinite(f) && f != 0)
        {
            ASSERT_EQ(JSONData::Make(f)->ToString(), Engine::Numbers::General(f)) << f;
        }
        ASSERT_EQ(JSONData::Make(d)->ToString(), Engine::Numbers::General(d)) << d;
        // Also tries values of everyday size: an integer below 2000000 divided by a power of ten
        // from 1 to 10^11.
        double scaled = static_cast<double>(next() % 2000000) / std::pow(10.0, static_cast<double>(next() % 12));
        ASSERT_EQ(JSONData::Make(scaled)->ToString(), Engine::Numbers::General(scaled)) << scaled;
        ASSERT_EQ(JSONData::Make(static_cast<float>(scaled))->ToString(),
                  Engine::Numbers::General(static_cast<float>(scaled)))
            << scaled;
    }
    // The sign of a negative zero is dropped in the output.
    EXPECT_EQ(JSONData::Make(-0.0f)->ToString(), "0");
}

TEST(DecimalTest, TextKeepsScaleAndRoundsBeyondTheLastPlace)
{
    // The largest decimal is 2^96 - 1, and one more is refused. Only 28 places are kept, with
    // halves going to the even digit: ...6785 becomes ...678 and ...6795 becomes ...680, keeping
    // the final zero.
    struct Case
    {
        const char* in;
        const char* out; // nullptr: not a decimal
    } cases[] = {
        {"1.50", "1.50"},
        {" -0.001 ", "-0.001"},
        {"1e3", "1000"},
        {"1.5e-2", "0.015"},
        {"1,000.5", "1000.5"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"79228162514264337593543950336", nullptr},
        {"0.12345678901234567890123456785", "0.1234567890123456789012345678"},
        {"0.12345678901234567890123456795", "0.1234567890123456789012345680"},
        {"abc", nullptr},
        {"1.2.3", nullptr},
    };
    for (const auto& c : cases)
    {
        auto d = Decimal::Parse(c.in);
        // Parse reports bad text through an empty optional and does not throw.
        if (!c.out)
            EXPECT_FALSE(d.has_value()) << c.in;
        else
        {
            // ASSERT ends the test here, because the next line dereferences the optional.
            ASSERT_TRUE(d.has_value()) << c.in;
            EXPECT_EQ(d->ToString(), c.out) << c.in;
        }
    }
    EXPECT_EQ(Decimal::FromDouble(0.1)->ToString(), "0.1");
    EXPECT_EQ(Decimal::FromDouble(-1234.5)->ToString(), "-1234.5");
    // Equality compares the value, although the two print with different numbers of places.
    EXPECT_TRUE(*Decimal::Parse("1.5") == *Decimal::Parse("1.50"));
    EXPECT_EQ(Decimal::Parse("-2.5")->ToInt64(), -2);
    EXPECT_EQ(Decimal::Parse("3.5")->ToInt64(), 4);
}

TEST(JSONThreads, TreesMayBeBuiltAndFreedOnDifferentThreads)
{
    const std::string text = "{\"a\":[1,2.5,\"xxxxxxxxxxxxxxxxxxxxxxxx\",{\"b\":null}],\"c\":true}";
    // The vector has its full size before any thread starts and each worker writes only its own
    // slot, so the slots need no lock.
    std::vector<JSONNodePtr> fromWorkers(8);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < fromWorkers.size(); ++i)
        workers.emplace_back(
            [&, i]
            {
                for (int k = 0; k < 200; ++k)
                    ASSERT_EQ(JSONNode::Parse(text)->ToString(), text); // built and freed here
                fromWorkers[i] = JSONNode::Parse(text);                // freed on the main thread
            });
    // Joining makes each worker's tree visible to this thread before it is read, and no thread
    // object may be destroyed while still joinable.
    for (auto& w : workers)
        w.join();
    for (auto& tree : fromWorkers)
        EXPECT_EQ(tree->ToString(), text);
    // Frees on the main thread the trees that were allocated by threads which have already ended.
    fromWorkers.clear();
    // The ended threads' free blocks serve new trees.
    for (int k = 0; k < 200; ++k)
        EXPECT_EQ(JSONNode::Parse(text)->ToString(), text);
}

TEST(JSONThreads, NodesKeptFromAReadDocumentOutliveIt)
{
    // Many documents, so their blocks span several chunks and freed chunks
    // serve the documents read after them.
    std::string text = "{\"list\":[";
    // Each item has a 40-character id made of one letter that changes from item to item, so text
    // taken from the wrong item is likely to be noticed.
    for (int i = 0; i < 4000; ++i)
        text += (i ? "," : "") + std::string("{\"id\":\"") + std::string(40, static_cast<char>('a' + i % 26)) + "\",\"n\":" +
                std::to_string(i) + "}";
    text += "]}";
    std::vector<JSONNodePtr> kept;
    std::vector<std::string> keptText;
    for (int round = 0; round < 6; ++round)
    {
        // The root handle ends with each round, so from then on only the two kept nodes hold on to
        // anything from that document. The last round uses items 3500 and 3501, within the 4000.
        JSONNodePtr root = JSONNode::Parse(text);
        JSONNodePtr item = root["list"][round * 700];
        // Even entries of kept are whole items and odd ones are single ids. keptText runs parallel
        // to it and records what each must still say later.
        kept.push_back(item);
        kept.push_back(root["list"][round * 700 + 1]["id"]); // a bare value made a node
        keptText.push_back(kept[kept.size() - 2]->ToString());
        keptText.push_back(kept.back()->AsString());
    }
    // Freed on another thread, while this one reads more documents.
    std::thread other(
        [&]
        {
            // This thread touches only the even entries, and the main thread leaves kept alone
            // until the join, so no lock is needed. The text is compared before the node is let
            // go.
            for (size_t i = 0; i < kept.size(); i += 2)
            {
                EXPECT_EQ(kept[i]->ToString(), keptText[i]);
                kept[i] = nullptr;
            }
        });
    for (int round = 0; round < 6; ++round)
        EXPECT_EQ(JSONNode::Parse(text)->ToString(), text);
    // The odd entries are read only after the other thread has finished freeing their even
    // neighbours, which came from the same documents.
    other.join();
    for (size_t i = 1; i < kept.size(); i += 2)
        EXPECT_EQ(kept[i]->AsString(), keptText[i]);
    // A kept value stays writable after its document is gone; its text must not depend on the
    // released root.
    kept[1]->SetAsString("changed");
    EXPECT_EQ(kept[1]->AsString(), "changed");
}
