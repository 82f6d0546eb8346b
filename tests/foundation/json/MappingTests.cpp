/*
 * Checks the mapping between C++ records and JSON in both directions. A record lists its mapped
 * members in KELVO_RECORD; Serializer turns an object into a tree, and Deserializer takes text or
 * a tree, fills a new object over its constructor defaults and returns a pointer, null for a JSON
 * null. The sample records below cover member access, nesting, bases and templates, and the tests
 * compare exact text, so member order is part of what is checked. The local time zone, the number
 * locale and the depth limit are shared settings: a test that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json/JSON.h"
#include "foundation/json/Utils.h"
#include "platform/Numbers.h"
#include "platform/time/DeviceClock.h"

using namespace Kelvo::JSON;

namespace
{

// The values leave gaps so that a number in the JSON cannot be mistaken for a position in the
// list. A Kind is written as its number, as a value and as a dictionary key.
enum class Kind : int32_t
{
    None = 0,
    Fire = 3,
    Ice = 7,
};

// The record of the format's reference example.
class Sample
{
public:
    // The defaults are distinct and not zero, so a member that was left alone can be told from one
    // that was read as 0.
    int32_t a = 5;
    std::optional<std::string> b;
    std::vector<int32_t> c;
    int32_t ignored = 11;

    void SetD(int32_t v) { d = v; }
    int32_t D() const { return d; }
    int32_t Hidden() const { return hidden; }

private:
    int32_t d = 2;
    int32_t hidden = 3;

    // A non-public member takes part only if it has a KeyName: d is mapped as "dd", hidden is not
    // mapped. Ignore() takes a public member out in both directions.
    KELVO_RECORD(Sample,
                 KELVO_FIELD(a),
                 KELVO_FIELD(b),
                 KELVO_FIELD(c),
                 KELVO_FIELD(ignored, Ignore()),
                 KELVO_FIELD(d, Private, KeyName("dd")),
                 KELVO_FIELD(hidden, Private))
};

// Properties, declared before the fields: fields still come first.
class WithProperties
{
public:
    // The accessors are all public in C++; the markers in the record decide what is mapped. A
    // property pairs Level() with SetLevel() and uses Level as its key.
    int32_t Level() const { return level; }
    void SetLevel(int32_t v) { level = v; }
    int32_t Rank() const { return rank; }
    void SetRank(int32_t v) { rank = v; }
    const std::string& Name() const { return name; }
    void SetName(std::string v) { name = std::move(v); }
    int32_t Secret() const { return secret; }
    void SetSecret(int32_t v) { secret = v; }

    int32_t first = 1;

private:
    int32_t level = 0;
    int32_t rank = 0;
    std::string name = "n";
    int32_t secret = 0;

    KELVO_RECORD(WithProperties,
                 KELVO_PROPERTY(Level, PrivateSet),            // written, never read back
                 KELVO_PROPERTY(Rank, PrivateSet, KeyName()),  // read back through its marker
                 KELVO_PROPERTY(Name),
                 KELVO_PROPERTY(Secret, Private),              // not mapped
                 KELVO_FIELD(first))
};

class Item : public IFeedback
{
public:
    std::string id;
    Kind kind = Kind::None;
    int32_t count = 0;
    // Members seen by Deserialized(): it must run after all of them.
    std::string seen;

    // Neither seen nor this method is in the record, so the text seen can only come from this
    // call. For an item with id i1 and no count it is "i1:0", which shows that the members were
    // filled first.
    void Deserialized() override { seen = id + ":" + std::to_string(count); }

    KELVO_RECORD(Item, KELVO_FIELD(id), KELVO_FIELD(kind), KELVO_FIELD(count))
};

// Gathers the member shapes the mapping supports: lists, dictionaries with text, number and
// enumeration keys, owning pointers, optionals, an inline record, a date and a raw tree. An empty
// pointer or optional is left out when it is a member, but written as null inside a list, where
// leaving it out would shift the later elements.
class Inventory
{
public:
    std::vector<Item> items;
    std::vector<std::shared_ptr<Item>> slots;
    std::vector<std::optional<int32_t>> numbers;
    Dictionary<Kind, int32_t> limits;
    Dictionary<std::string, Item> named;
    Dictionary<int32_t, std::vector<std::string>> tags;
    std::shared_ptr<Item> main;
    std::unique_ptr<Item> spare;
    std::optional<Item> extra;
    Item inlineItem;
    Engine::DateTime updated;
    std::optional<Kind> favourite;
    JSONNodePtr raw;

    KELVO_RECORD(Inventory,
                 KELVO_FIELD(items),
                 KELVO_FIELD(slots),
                 KELVO_FIELD(numbers),
                 KELVO_FIELD(limits),
                 KELVO_FIELD(named),
                 KELVO_FIELD(tags),
                 KELVO_FIELD(main),
                 KELVO_FIELD(spare),
                 KELVO_FIELD(extra),
                 KELVO_FIELD(inlineItem),
                 KELVO_FIELD(updated),
                 KELVO_FIELD(favourite),
                 KELVO_FIELD(raw))
};

// Base members follow the record's own; a base's private members are not
// part of a derived record, its protected ones are.
class Base
{
public:
    std::string id = "base";
    int32_t Power() const { return power; }
    void SetPower(int32_t v) { power = v; }

protected:
    int32_t shared = 1;

private:
    // Appears in the text of a Base because of its KeyName(), but not in that of a Derived.
    int32_t own = 2;
    int32_t power = 0;

    KELVO_RECORD(Base,
                 KELVO_FIELD(id),
                 KELVO_FIELD(shared, Protected, KeyName("sh")),
                 KELVO_FIELD(own, Private, KeyName()),
                 KELVO_PROPERTY(Power))
};

class Derived : public Base
{
public:
    int32_t extra = 3;
    float Speed() const { return speed; }
    void SetSpeed(float v) { speed = v; }

private:
    float speed = 0.5f;
    Derived() = default; // the mapping may use a private constructor

    // Fields of both classes come before the properties of either, which gives extra, id, sh,
    // Speed, Power.
    KELVO_RECORD_DERIVED(Derived, Base, KELVO_FIELD(extra), KELVO_PROPERTY(Speed))
};

class Nullables
{
public:
    std::optional<std::vector<int32_t>> list;
    // Starts with a value so that a JSON null has something to clear.
    std::optional<int32_t> number = 4;
    std::optional<Item> item;

    KELVO_RECORD(Nullables, KELVO_FIELD(list), KELVO_FIELD(number), KELVO_FIELD(item))
};

template <class T>
class Ref
{
public:
    std::string guid;
    // The braces value-initialise the member, so a number starts at 0. A test builds a Ref from a
    // braced list of its two members, which works as long as the class declares no constructor.
    T fallback{};

    KELVO_RECORD(Ref, KELVO_FIELD(guid), KELVO_FIELD(fallback))
};

class IntRef : public Ref<int32_t>
{
public:
    int32_t index = 0;

    // The base type is a macro argument; one with two template parameters would need an alias,
    // because its comma would split the argument.
    KELVO_RECORD_DERIVED(IntRef, Ref<int32_t>, KELVO_FIELD(index))
};

class Chain
{
public:
    int32_t level = 0;
    std::shared_ptr<Chain> next;

    KELVO_RECORD(Chain, KELVO_FIELD(level), KELVO_FIELD(next))
};

// Makes length nodes, each level holding the node's depth, 0 for the root. A length below 1 still
// gives the root.
std::shared_ptr<Chain> MakeChain(int length)
{
    auto root = std::make_shared<Chain>();
    auto at = root;
    for (int i = 1; i < length; ++i)
    {
        at->next = std::make_shared<Chain>();
        at->next->level = i;
        at = at->next;
    }
    return root;
}

int ChainLength(const std::shared_ptr<Chain>& chain)
{
    // Counts until a null next, so the chain must not loop back on itself.
    int n = 0;
    for (auto at = chain; at; at = at->next)
        ++n;
    return n;
}

// Keeps a missing node apart from a JSON null, which writes "null".
std::string Text(const JSONNodePtr& node) { return node ? node->ToString() : "<nothing>"; }

// Other exception types pass through and fail the calling test. The fixed text for success lets a
// caller check that some error occurred without naming it.
std::string ErrorOf(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const JSONException& e)
    {
        return e.what();
    }
    return "<no error>";
}

} // namespace

TEST(Mapping, WritesAdmittedMembersByTheirKeys)
{
    Sample s;
    // b is an empty optional and is left out, while the empty list c is still written as [].
    EXPECT_EQ(Text(Serializer::Serialize(s)), R"({"a":5,"c":[],"dd":2})");
    EXPECT_EQ(Text(Utils::Serialize(s)), R"({"a":5,"c":[],"dd":2})");

    // The text offers a value for every member, including the ones that must not be read. The
    // plain name "d" has to be ignored: 4 comes from "dd", not 8.
    auto read = Deserializer::Deserialize<Sample>(
        std::string_view(R"({"a":7,"b":"x","c":[1,2],"ignored":99,"dd":4,"d":8,"hidden":9})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->a, 7);
    EXPECT_EQ(read->b, "x");
    EXPECT_EQ(read->c, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(read->ignored, 11); // Ignore: constructor default
    EXPECT_EQ(read->D(), 4);      // through its key
    EXPECT_EQ(read->Hidden(), 3); // non-public without KeyName: default
}

TEST(Mapping, PropertiesFollowFieldsAndDecideByTheAccessorUsed)
{
    WithProperties p;
    p.SetLevel(4);
    p.SetRank(6);
    p.SetName("m");
    p.SetSecret(8);
    // Level is written because its getter counts as public, though its setter does not. The field
    // first leads even though the record lists it last.
    EXPECT_EQ(Text(Serializer::Serialize(p)), R"({"first":1,"Level":4,"Rank":6,"Name":"m"})");

    auto read = Deserializer::Deserialize<WithProperties>(
        std::string_view(R"({"first":2,"Level":4,"Rank":6,"Name":"m","Secret":8})"));
    EXPECT_EQ(read->first, 2);
    EXPECT_EQ(read->Level(), 0); // non-public setter without KeyName
    EXPECT_EQ(read->Rank(), 6);
    EXPECT_EQ(read->Name(), "m");
    EXPECT_EQ(read->Secret(), 0);
}

TEST(Mapping, CollectionsEnumsDatesAndNestedRecordsRoundTrip)
{
    // A fixed offset of two hours makes the result of the local date below independent of the
    // machine: 09:08:09 local is 07:08:09 universal. It must be set before the date is written.
    Engine::DeviceClock::SetLocalTimeZone(Engine::TimeZone::Fixed("Plus2", Engine::TimeSpan::FromHours(2)));
    Inventory inv;
    inv.items.push_back(Item{});
    inv.items[0].id = "i1";
    inv.items[0].kind = Kind::Fire;
    inv.slots = {nullptr, std::make_shared<Item>()};
    inv.slots[1]->count = 4;
    inv.numbers = {std::nullopt, 3};
    // Ice goes in before Fire, so "7" must be written before "3": the order is that of insertion,
    // not of the numbers.
    inv.limits = {{Kind::Ice, 1}, {Kind::Fire, 2}};
    inv.named["k"].count = 9;
    inv.tags[-1] = {"a", ""};
    inv.main = std::make_shared<Item>();
    inv.main->id = "m";
    inv.updated = Engine::DateTime(2024, 3, 5, 9, 8, 9, Engine::DateTimeKind::Local); // 07:08:09 universal
    inv.favourite = Kind::Ice;
    inv.raw = JSONNode::Parse(std::string_view(R"({"free":[1,"2"]})"));

    // The expected ticks are built from the universal time, which is what the mapping writes for a
    // local date.
    const int64_t ticks = Engine::DateTime(2024, 3, 5, 7, 8, 9).Ticks();
    const std::string text = Text(Serializer::Serialize(inv));
    EXPECT_EQ(text, R"({"items":[{"id":"i1","kind":3,"count":0}],)"
                    R"("slots":[null,{"id":"","kind":0,"count":4}],"numbers":[null,3],)"
                    R"("limits":{"7":1,"3":2},"named":{"k":{"id":"","kind":0,"count":9}},)"
                    R"("tags":{"-1":["a",""]},"main":{"id":"m","kind":0,"count":0},)"
                    R"("inlineItem":{"id":"","kind":0,"count":0},"updated":)" +
                        std::to_string(ticks) + R"(,"favourite":7,"raw":{"free":[1,"2"]}})");

    auto read = Deserializer::Deserialize<Inventory>(std::string_view(text));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items.size(), 1u);
    EXPECT_EQ(read->items[0].kind, Kind::Fire);
    EXPECT_EQ(read->items[0].seen, "i1:0");
    ASSERT_EQ(read->slots.size(), 2u);
    EXPECT_EQ(read->slots[0], nullptr);
    EXPECT_EQ(read->slots[1]->count, 4);
    EXPECT_EQ(read->numbers, (std::vector<std::optional<int32_t>>{std::nullopt, 3}));
    EXPECT_EQ(read->limits, (Dictionary<Kind, int32_t>{{Kind::Ice, 1}, {Kind::Fire, 2}}));
    EXPECT_EQ(read->named.at("k").count, 9);
    EXPECT_EQ(read->tags.at(-1), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(read->main->id, "m");
    EXPECT_EQ(read->main->seen, "m:0");
    // spare and extra were empty and therefore not in the text; on reading they keep their empty
    // default.
    EXPECT_EQ(read->spare, nullptr);
    EXPECT_FALSE(read->extra.has_value());
    EXPECT_EQ(read->updated.Ticks(), ticks);
    // The instant survives but the kind does not: a date written from local time comes back as
    // universal.
    EXPECT_EQ(read->updated.Kind(), Engine::DateTimeKind::Utc);
    EXPECT_EQ(read->favourite, Kind::Ice);
    EXPECT_EQ(Text(read->raw), R"({"free":[1,"2"]})");
    Engine::DeviceClock::ResetLocalTimeZone();

    // Enumeration numbers that name no enumerator are kept.
    auto odd = Deserializer::Deserialize<Item>(std::string_view(R"({"kind":42})"));
    EXPECT_EQ(static_cast<int32_t>(odd->kind), 42);
}

TEST(Mapping, DictionariesKeepTheirOrderThroughReadingAndWriting)
{
    // A stored document read and written again gives the same text.
    const std::string stored = R"({"limits":{"7":1,"3":2,"0":4},"tags":{"5":[],"-2":["x"]}})";
    auto inv = Deserializer::Deserialize<Inventory>(std::string_view(stored));
    const std::string text = Text(Serializer::Serialize(*inv));
    // Fragments are searched for because the remaining members of the record, such as inlineItem,
    // are written as well.
    EXPECT_NE(text.find(R"("limits":{"7":1,"3":2,"0":4})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("tags":{"5":[],"-2":["x"]})"), std::string::npos) << text;

    // Removed positions are reused as an object node reuses them: last freed, first reused.
    JSONClass object;
    for (const char* key : {"7", "3", "0"})
        object.Set(key, JSONNodePtr("x"));
    // With the positions 7, 3, 0, the two removals free the first and then the last. The key 9
    // takes the last, freed most recently, and 8 takes the first, which gives 8, 3, 9.
    inv->limits.erase(Kind::Ice);
    inv->limits.erase(Kind::None);
    object.Remove("7");
    object.Remove("0");
    inv->limits[static_cast<Kind>(9)] = 5;
    inv->limits.emplace(static_cast<Kind>(8), 6);
    // Fire is present, so this changes its value in place and takes up no free position.
    inv->limits.insert_or_assign(Kind::Fire, 3);
    object.Set("9", JSONNodePtr("x"));
    object.Set("8", JSONNodePtr("x"));
    std::vector<std::string> keys;
    for (const auto& [kind, count] : inv->limits)
        keys.push_back(std::to_string(static_cast<int32_t>(kind)) + "=" + std::to_string(count));
    EXPECT_EQ(keys, (std::vector<std::string>{"8=6", "3=3", "9=5"}));
    EXPECT_EQ(object.Keys(), (std::vector<std::string>{"8", "3", "9"}));
}

TEST(Mapping, ReadingKeepsDefaultsAndConvertsValues)
{
    struct Case
    {
        const char* json;
        int32_t count;
        std::string id;
    };
    // Even {} must trigger Deserialized(): seen is then expected to be ":0", not the empty text it
    // starts with.
    const Case cases[] = {
        {R"({})", 0, ""},                 // missing: defaults
        {R"({"count":"5"})", 5, ""},      // quoted number
        {R"({"count":2.5})", 2, ""},      // real: half to even
        {R"({"count":3.5})", 4, ""},
        {R"({"count":null})", 0, ""},     // JSON null into a number
        {R"({"count":true,"id":7})", 1, "7"},
    };
    for (const auto& c : cases)
    {
        auto item = Deserializer::Deserialize<Item>(std::string_view(c.json));
        ASSERT_TRUE(item) << c.json;
        EXPECT_EQ(item->count, c.count) << c.json;
        EXPECT_EQ(item->id, c.id) << c.json;
        EXPECT_EQ(item->seen, c.id + ":" + std::to_string(c.count)) << c.json; // after all members
    }

    // A number read into a text member is invariant text whatever the user's number format.
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    EXPECT_EQ(Deserializer::Deserialize<Item>(std::string_view(R"({"id":-1.5})"))->id, "-1.5");
    // The locale is not scoped to this test, so it is put back before the next checks.
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Invariant());

    // An empty array is an empty list (a node of the wrong kind is an error, see below).
    auto inv = Deserializer::Deserialize<Inventory>(std::string_view(R"({"items":[],"limits":{}})"));
    EXPECT_TRUE(inv->items.empty());
    EXPECT_TRUE(inv->limits.empty());

    // Null and empty stay apart: an empty array is an empty list, a JSON null is none.
    auto nullables = Deserializer::Deserialize<Nullables>(std::string_view(R"({"list":[],"number":null,"item":{}})"));
    // The empty array gives a list without elements, the null clears the default 4, and the empty
    // object gives an Item at its defaults. Writing them back leaves out number but keeps list as
    // [].
    ASSERT_TRUE(nullables->list.has_value());
    EXPECT_TRUE(nullables->list->empty());
    EXPECT_FALSE(nullables->number.has_value());
    EXPECT_TRUE(nullables->item.has_value());
    EXPECT_EQ(Text(Serializer::Serialize(*nullables)), R"({"list":[],"item":{"id":"","kind":0,"count":0}})");

    // A record from a JSON null is none (from an array or a scalar it is an error, below).
    EXPECT_EQ(Deserializer::Deserialize<Item>(JSONNodePtr(std::make_shared<JSONData>())), nullptr);
    EXPECT_EQ(Deserializer::Deserialize<Item>(JSONNodePtr()), nullptr);
    auto withNull = Deserializer::Deserialize<Inventory>(std::string_view(R"({"main":null,"inlineItem":null})"));
    EXPECT_EQ(withNull->main, nullptr);
    // A default Item whose Deserialized() had run would show ":0"; the empty text shows that a
    // null does not trigger the call.
    EXPECT_EQ(withNull->inlineItem.seen, "");
}

TEST(Mapping, ReportsValuesThatDoNotConvert)
{
    EXPECT_EQ(ErrorOf([] { Deserializer::Deserialize<Item>(std::string_view(R"({"count":"x"})")); }),
              R"(Deserializer.ReadValue("x", Int32) Parse Error!)");
    // The value exceeds the Int32 maximum of 2147483647 and is refused instead of wrapped.
    EXPECT_EQ(ErrorOf([] { Deserializer::Deserialize<Item>(std::string_view(R"({"count":3000000000})")); }),
              "Deserializer.ReadValue(3000000000, Int32) Parse Error!");
    // Unlike a number, which takes a null as 0, a plain text member refuses it.
    EXPECT_EQ(ErrorOf([] { Deserializer::Deserialize<Item>(std::string_view(R"({"id":null})")); }),
              "Deserializer.ReadValue(null, String) Parse Error!");
    // Enumerations are read by number; the name of an enumerator is not accepted.
    EXPECT_EQ(ErrorOf([] { Deserializer::Deserialize<Item>(std::string_view(R"({"kind":"Fire"})")); }),
              R"(Deserializer.ReadValue("Fire", Kind) Parse Error!)");
    EXPECT_EQ(ErrorOf([] { Deserializer::ReadValue<char>(JSONNodePtr("a")); }),
              "Deserializer.ReadValue type[Char] unknown.");
    // "3" and "03" both convert to Fire. Taking either would silently drop the other value, so the
    // pair is an error.
    EXPECT_NE(ErrorOf([] { Deserializer::Deserialize<Inventory>(std::string_view(R"({"limits":{"3":1,"03":2}})")); }),
              "<no error>"); // two names for one key
}

// A member of the wrong JSON kind would otherwise read as its defaults, and the
// next save would overwrite what the document held: it is an error naming the
// member's path, like a value that does not convert.
TEST(Mapping, RefusesMembersOfTheWrongKindAndNamesTheirPath)
{
    struct Case
    {
        const char* json;
        const char* path;
        const char* message;
    };
    // A path joins member names and dictionary keys with dots and adds list positions in brackets:
    // tags.1[1] is the second element under the key 1 of tags. For a list or dictionary of the
    // wrong kind the message names the element type, hence Int32 for limits.
    const Case cases[] = {
        {R"({"inlineItem":"x"})", "inlineItem", "Deserializer: an object expected for Item, found a string"},
        {R"({"inlineItem":[{"count":3}]})", "inlineItem", "Deserializer: an object expected for Item, found an array"},
        {R"({"main":7})", "main", "Deserializer: an object expected for Item, found a number"},
        {R"({"items":{"0":{}}})", "items", "Deserializer: an array expected for Item, found an object"},
        {R"({"items":[{},true]})", "items[1]", "Deserializer: an object expected for Item, found a boolean"},
        {R"({"limits":[1]})", "limits", "Deserializer: an object expected for Int32, found an array"},
        {R"({"named":{"a":{"count":"x"}}})", "named.a.count", R"(Deserializer.ReadValue("x", Int32) Parse Error!)"},
        {R"({"tags":{"1":["a",{}]}})", "tags.1[1]", "Deserializer.ReadValue({}, String) Parse Error!"},
    };
    for (const Case& c : cases)
    {
        try
        {
            Deserializer::Deserialize<Inventory>(std::string_view(c.json));
            // Reached only when the read did not throw.
            ADD_FAILURE() << c.json << " read";
        }
        catch (const JSONMappingException& e)
        {
            EXPECT_EQ(e.Path(), c.path) << c.json;
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
            EXPECT_EQ(ErrorText(e), std::string(c.path) + ": " + c.message) << c.json;
        }
    }
    // A JSON null still reads as empty or none.
    auto nulls = Deserializer::Deserialize<Inventory>(std::string_view(R"({"items":null,"limits":null,"main":null})"));
    EXPECT_TRUE(nulls->items.empty());
    EXPECT_EQ(nulls->main, nullptr);
}

namespace
{
struct Wallet
{
    int32_t gold = 0;
    std::optional<int32_t> gems;
    float stamina = 0;
    // The optional shows that the check applies to a value that is there: a null gems is allowed,
    // a null gold is not.
    KELVO_RECORD(Wallet, KELVO_FIELD(gold, NonNegative()), KELVO_FIELD(gems, NonNegative()),
                 KELVO_FIELD(stamina, NonNegative()))
};
} // namespace

// Counts, currencies and levels: a number of at least 0, nothing else.
TEST(Mapping, NonNegativeMembersTakeOnlyNumbersOfAtLeastZero)
{
    auto read = Deserializer::Deserialize<Wallet>(std::string_view(R"({"gold":0,"gems":null,"stamina":2.5})"));
    EXPECT_EQ(read->gold, 0);
    EXPECT_FALSE(read->gems.has_value());
    EXPECT_EQ(read->stamina, 2.5f);
    // Several of these would convert in an unmarked member: true to 1, "5" to 5, null to 0. The
    // marker switches those conversions off as well as refusing numbers below 0.
    for (const char* json : {R"({"gold":-5})", R"({"gold":true})", R"({"gold":"5"})", R"({"gold":null})",
                             R"({"gems":-1})", R"({"stamina":-0.5})", R"({"gold":[]})"})
        EXPECT_NE(ErrorOf([&] { Deserializer::Deserialize<Wallet>(std::string_view(json)); }), "<no error>") << json;
    EXPECT_EQ(ErrorOf([] { Deserializer::Deserialize<Wallet>(std::string_view(R"({"gold":-5})")); }),
              "Deserializer.ReadValue(-5, Int32) is not a number of at least 0!");
}

TEST(Mapping, BaseMembersFollowTheRecordsOwn)
{
    // The constructor of Derived is private, so the test obtains an object by reading an empty
    // one.
    auto d = Deserializer::Deserialize<Derived>(std::string_view("{}"));
    d->SetPower(5);
    EXPECT_EQ(Text(Serializer::Serialize(*d)), R"({"extra":3,"id":"base","sh":1,"Speed":0.5,"Power":5})");
    Base b;
    EXPECT_EQ(Text(Serializer::Serialize(b)), R"({"id":"base","sh":1,"own":2,"Power":0})");

    // The text offers a value for own, which belongs to the private part of Base; it must neither
    // be read nor turn up in the output.
    auto read = Deserializer::Deserialize<Derived>(
        std::string_view(R"({"extra":4,"id":"x","sh":6,"own":7,"Speed":1.5,"Power":8})"));
    EXPECT_EQ(Text(Serializer::Serialize(*read)), R"({"extra":4,"id":"x","sh":6,"Speed":1.5,"Power":8})");
}

TEST(Mapping, TreesDeeperThanTheLimitAreNotWrittenInPart)
{
    // Depth 0 to 32: written whole and read back whole.
    auto fits = MakeChain(33);
    EXPECT_EQ(ChainLength(Deserializer::Deserialize<Chain>(Serializer::Serialize(fits))), 33);
    // A chain of 40 would lose everything below depth 32: the write fails instead.
    auto deep = MakeChain(40);
    EXPECT_THROW(Serializer::Serialize(deep), JSONDepthException);
    // A cycle ends at the limit too.
    auto loop = MakeChain(2);
    // The second node points back to the first, a cycle of two.
    loop->next->next = loop;
    EXPECT_THROW(Serializer::Serialize(loop), JSONDepthException);
    // Breaks the cycle; otherwise the two nodes would keep each other alive and not be freed.
    loop->next->next = nullptr;

    const int saved = Tools::maxDepth;
    // With a limit of 2 the depths 0, 1 and 2 are allowed, so three nodes fit and the fourth
    // fails.
    Tools::maxDepth = 2;
    EXPECT_NO_THROW(Serializer::Serialize(MakeChain(3)));
    EXPECT_THROW(Serializer::Serialize(MakeChain(4)), JSONDepthException);
    Tools::maxDepth = saved;
}

TEST(Mapping, CloneIsADeepCopyThroughTheTree)
{
    Inventory inv;
    inv.main = std::make_shared<Item>();
    inv.main->count = 2;
    // The same item is reachable from two members, to see what cloning does with sharing.
    inv.slots.push_back(inv.main);
    inv.raw = JSONNode::Parse(std::string_view("[1]"));

    Inventory copy = Utils::Clone(inv);
    ASSERT_TRUE(copy.main);
    EXPECT_NE(copy.main, inv.main);
    EXPECT_EQ(copy.main->count, 2);
    EXPECT_NE(copy.slots[0], copy.main); // sharing is not kept: each place gets its own copy
    EXPECT_EQ(copy.raw, inv.raw);        // raw trees are shared, as the tree holds them

    // Cloning through a shared_ptr returns a new pointer to a new object, and null for null.
    auto sample = std::make_shared<Sample>();
    sample->ignored = 1;
    sample->b = "t";
    auto clone = Utils::Clone(sample);
    EXPECT_EQ(clone->b, "t");
    EXPECT_EQ(clone->ignored, 11); // not mapped: back at its default
    EXPECT_EQ(Utils::Clone(std::shared_ptr<Sample>()), nullptr);
}

TEST(Mapping, ClassTemplatesAndTheirDerivedRecords)
{
    IntRef r;
    r.guid = "g";
    r.fallback = 2;
    r.index = 1;
    // The record's own field comes first, then those of the template base.
    EXPECT_EQ(Text(Serializer::Serialize(r)), R"({"index":1,"guid":"g","fallback":2})");
    EXPECT_EQ(Utils::Clone(r).fallback, 2);
    EXPECT_EQ(Text(Serializer::Serialize(Ref<std::string>{"h", "x"})), R"({"guid":"h","fallback":"x"})");
}
