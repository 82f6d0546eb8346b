/*
 * Stores the value of one container place, compares it and writes its text. Each method switches
 * on the kind, which tells the live member of the union; a Node place passes the work to its node,
 * or reads the stored value of a plain JSONData directly. MakeNode turns a bare scalar into a
 * node. AppendString gives the AsString form of a value (True, text without quotes), while
 * Stringify and WriteCompact give the JSON form (true, text quoted and escaped), so those two must
 * stay in step.
 */
#include "foundation/json/NodeCell.h"

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/NodePool.h"
#include "foundation/json/NumberText.h"
#include "platform/Numbers.h"

#include <cmath>
#include <typeinfo>
#include <variant>

namespace Kelvo::JSON::Detail
{

namespace
{

// The compact text of a value node, written where the cursor stands (a tree
// built by hand holds its values as nodes); false for the kinds whose text
// only the node writes.
bool WriteValue(TextOut& out, const JSONScalar& value)
{
    // A text is handled apart from the rest because its escaped length has no fixed bound.
    if (const auto* text = std::get_if<std::string>(&value))
    {
        out.Put('"');
        out.Escaped(*text);
        out.Put('"');
        return true;
    }
    // One stretch of room serves all the branches below. Nothing counts as written until Advance,
    // so returning false leaves the text as it was.
    char* at = out.Room(NumberText::MaxWritten);
    char* end = nullptr;
    if (const auto* i = std::get_if<int32_t>(&value))
        end = NumberText::WriteInteger(at, *i);
    else if (const auto* l = std::get_if<int64_t>(&value))
        end = NumberText::WriteInteger(at, *l);
    else if (const auto* u = std::get_if<uint64_t>(&value))
        end = NumberText::WriteUnsigned(at, *u);
    else if (const auto* f = std::get_if<float>(&value))
        end = NumberText::WriteDocumentReal(at, static_cast<double>(*f), 7);
    else if (const auto* d = std::get_if<double>(&value))
        end = NumberText::WriteDocumentReal(at, *d, 15);
    else if (const auto* b = std::get_if<bool>(&value))
        end = std::copy_n(*b ? "true" : "false", *b ? 4 : 5, at);
    else if (std::holds_alternative<std::monostate>(value))
        end = std::copy_n(JSONNode::stringNull.data(), JSONNode::stringNull.size(), at);
    else
        return false;
    out.Advance(static_cast<size_t>(end - at));
    return true;
}

} // namespace

// Up to 16 bytes are kept in the place itself; a longer text gets a pool block that the place
// owns.
NodeCell NodeCell::Text(std::string_view t)
{
    NodeCell c(t.size() <= ShortCapacity ? Kind::ShortText : Kind::LongText);
    if (c.kind == Kind::ShortText)
    {
        // Short copies in two overlapping fixed-size moves, without a call.
        const char* from = t.data();
        size_t n = t.size();
        // With 11 bytes the two moves cover 0..7 and 3..10; with 5 bytes the next branch covers
        // 0..3 and 1..4. Fewer than 4 are copied singly, which also does nothing for an empty
        // text.
        if (n >= 8)
        {
            std::memcpy(c.small, from, 8);
            std::memcpy(c.small + n - 8, from + n - 8, 8);
        }
        else if (n >= 4)
        {
            std::memcpy(c.small, from, 4);
            std::memcpy(c.small + n - 4, from + n - 4, 4);
        }
        else
            for (size_t i = 0; i < n; ++i)
                c.small[i] = from[i];
        c.shortSize = static_cast<uint8_t>(t.size());
    }
    else
    {
        c.kind = Kind::Null; // until the block is there
        char* block = static_cast<char*>(PoolAllocate(t.size()));
        std::memcpy(block, t.data(), t.size());
        // The exact size is kept because PoolFree must be given the same size that was allocated.
        c.longText = Long{block, t.size()};
        c.kind = Kind::LongText;
    }
    return c;
}

// Release calls this only for a Node or a LongText, so the else branch is a long text. The kind is
// left as it is; Release sets it to Null afterwards.
void NodeCell::ReleaseOwned() noexcept
{
    if (kind == Kind::Node)
        node.~JSONNodePtr();
    else
        PoolFree(longText.data, longText.size);
}

void NodeCell::MakeNode()
{
    // The node is built outside the place, since it shares its bytes with the scalar still being
    // read. If making it throws, the place keeps its value.
    JSONNodePtr made;
    switch (kind)
    {
    case Kind::Node: return;
    // The qualified name is needed: inside this method a plain MakeNode would mean the method
    // itself.
    case Kind::Null: made = Detail::MakeNode<JSONData>(); break;
    case Kind::True: made = Detail::MakeNode<JSONData>(true); break;
    case Kind::False: made = Detail::MakeNode<JSONData>(false); break;
    case Kind::Int32: made = Detail::MakeNode<JSONData>(i32); break;
    case Kind::Int64: made = Detail::MakeNode<JSONData>(i64); break;
    case Kind::UInt64: made = Detail::MakeNode<JSONData>(u64); break;
    case Kind::Single: made = Detail::MakeNode<JSONData>(f); break;
    case Kind::Double: made = Detail::MakeNode<JSONData>(d); break;
    case Kind::ShortText:
    // The node gets its own copy of the characters, taken before Release frees a long text's
    // block.
    case Kind::LongText: made = Detail::MakeNode<JSONData>(std::string(TextView())); break;
    }
    Release();
    // After Release the bytes hold no JSONNodePtr, so one is constructed here; assigning would
    // treat the old bytes as a live pointer.
    new (&node) JSONNodePtr(std::move(made));
    kind = Kind::Node;
}

NodeType NodeCell::Type() const
{
    switch (kind)
    {
    case Kind::Node: return node->Type();
    case Kind::Null: return NodeType::Null;
    case Kind::True:
    case Kind::False: return NodeType::Bool;
    case Kind::ShortText:
    case Kind::LongText: return NodeType::String;
    // The five number kinds: Int32, Int64, UInt64, Single and Double.
    default: return NodeType::Number;
    }
}

bool NodeCell::AppendString(std::string& out) const
{
    switch (kind)
    {
    case Kind::Node:
    {
        const NodeType type = node->Type();
        // Leaves before anything is appended, so a false result means that out is unchanged.
        if (type == NodeType::Null || type == NodeType::Object || type == NodeType::Array) return false;
        // A built tree holds its values as nodes: their text without a copy of it.
        if (typeid(*node) == typeid(JSONData))
        {
            // The cast rests on the exact type test above. A class derived from JSONData fails
            // that test and is asked through AsString, which it may override.
            const JSONScalar& value = static_cast<const JSONData&>(*node).StoredValue();
            if (const auto* text = std::get_if<std::string>(&value))
            {
                out += *text;
                return true;
            }
            if (const auto* i = std::get_if<int32_t>(&value))
            {
                NumberText::AppendInteger(out, *i);
                return true;
            }
            if (const auto* l = std::get_if<int64_t>(&value))
            {
                NumberText::AppendInteger(out, *l);
                return true;
            }
        }
        // Takes the values not handled above, such as bools and reals, as well as nodes of other
        // classes.
        out += node->AsString();
        return true;
    }
    case Kind::Null: return false;
    case Kind::True: out += "True"; return true;
    case Kind::False: out += "False"; return true;
    case Kind::Int32: NumberText::AppendInteger(out, i32); return true;
    case Kind::Int64: NumberText::AppendInteger(out, i64); return true;
    case Kind::UInt64: NumberText::AppendUnsigned(out, u64); return true;
    case Kind::Single: out += Engine::Numbers::General(static_cast<double>(f), 7); return true;
    case Kind::Double: out += Engine::Numbers::General(d, 15); return true;
    case Kind::ShortText:
    case Kind::LongText: out += TextView(); return true;
    }
    // Every kind has returned by now; this line only gives the function an end.
    return false;
}

namespace
{

// A value as one of the bare kinds, for comparing: a bare value, or the value
// of a JSONData node of such a kind; Node when it is neither.
struct BareView
{
    // Node doubles as "not comparable": a view that keeps it makes SameBareValue return false.
    NodeCell::Kind kind = NodeCell::Kind::Node;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double real = 0;
    // Points into the place or its node, so it holds only while both stay unchanged.
    std::string_view text;
};

} // namespace

// Reduces both places to a BareView and compares those, so a bare 5 equals a JSONData node holding
// 5, and no node is made.
bool NodeCell::SameBareValue(const NodeCell& other) const
{
    auto view = [](const NodeCell& c) {
        BareView v;
        switch (c.kind)
        {
        case Kind::Node:
            if (typeid(*c.node) == typeid(JSONData))
            {
                // A uint64_t or an empty stored value matches none of the tests below and stays
                // Node. The answer is then false even for equal values, and the caller has to
                // compare the texts.
                const JSONScalar& value = static_cast<const JSONData&>(*c.node).StoredValue();
                if (const auto* t = std::get_if<std::string>(&value))
                    v.kind = Kind::ShortText, v.text = *t;
                else if (const auto* i = std::get_if<int32_t>(&value))
                    v.kind = Kind::Int64, v.integer = *i;
                else if (const auto* l = std::get_if<int64_t>(&value))
                    v.kind = Kind::Int64, v.integer = *l;
                else if (const auto* b = std::get_if<bool>(&value))
                    v.kind = *b ? Kind::True : Kind::False;
                else if (const auto* f = std::get_if<float>(&value))
                    v.kind = Kind::Single, v.real = *f;
                else if (const auto* d = std::get_if<double>(&value))
                    v.kind = Kind::Double, v.real = *d;
            }
            break;
        case Kind::Null:
        case Kind::True:
        case Kind::False: v.kind = c.kind; break;
        // Integers of both widths write the same text for the same number.
        case Kind::Int32: v.kind = Kind::Int64, v.integer = c.i32; break;
        case Kind::Int64: v.kind = Kind::Int64, v.integer = c.i64; break;
        case Kind::UInt64: v.kind = Kind::UInt64, v.unsignedInteger = c.u64; break;
        case Kind::Single: v.kind = Kind::Single, v.real = c.f; break;
        case Kind::Double: v.kind = Kind::Double, v.real = c.d; break;
        case Kind::ShortText:
        // Both text kinds become ShortText here, as does a node's string, so how a text is stored
        // does not matter.
        case Kind::LongText: v.kind = Kind::ShortText, v.text = c.TextView(); break;
        }
        return v;
    };
    const BareView a = view(*this), b = view(other);
    // Different kinds are not compared by value: 0.5 as Single and 0.5 as Double give false.
    if (a.kind != b.kind || a.kind == Kind::Node) return false;
    switch (a.kind)
    {
    case Kind::Int64: return a.integer == b.integer;
    case Kind::UInt64: return a.unsignedInteger == b.unsignedInteger;
    case Kind::Single:
    // 0.0 and -0.0 compare equal with ==, so the sign is tested as well. A NaN equals nothing, not
    // even itself.
    case Kind::Double: return a.real == b.real && std::signbit(a.real) == std::signbit(b.real);
    case Kind::ShortText: return a.text == b.text;
    default: return true; // null, true, false
    }
}

// The same text JSONData writes for the value.
void NodeCell::Stringify(std::string& builder, bool pretty, int indent) const
{
    // Only a node uses pretty and indent; a bare value is written the same way in both layouts.
    switch (kind)
    {
    case Kind::Node: node->Stringify(builder, pretty, indent); return;
    case Kind::Null: builder += JSONNode::stringNull; return;
    case Kind::True: builder += "true"; return;
    case Kind::False: builder += "false"; return;
    case Kind::Int32: NumberText::AppendInteger(builder, i32); return;
    case Kind::Int64: NumberText::AppendInteger(builder, i64); return;
    case Kind::UInt64: NumberText::AppendUnsigned(builder, u64); return;
    case Kind::Single: NumberText::AppendDocumentReal(builder, static_cast<double>(f), 7); return;
    case Kind::Double: NumberText::AppendDocumentReal(builder, d, 15); return;
    case Kind::ShortText:
    case Kind::LongText:
        builder += '"';
        // Escape is given the characters without quotes, so the quotes are added on both sides
        // here.
        JSONNode::Escape(TextView(), builder);
        builder += '"';
        return;
    }
}

void NodeCell::WriteCompact(TextOut& out) const
{
    switch (kind)
    {
    case Kind::Node:
        // The casts below trust Type(): a node that reports Object must be a JSONClass, and one
        // that reports Array a JSONArray.
        switch (node->Type())
        {
        case NodeType::Object: static_cast<const JSONClass&>(*node).WriteCompact(out); return;
        case NodeType::Array: static_cast<const JSONArray&>(*node).WriteCompact(out); return;
        default:
            // Straight into the text: going through the node's own writer costs
            // a new stretch of room (cleared) for every value.
            if (typeid(*node) == typeid(JSONData) && WriteValue(out, static_cast<const JSONData&>(*node).StoredValue()))
                return;
            // The node appends to the string itself, so Text() first cuts it back to the cursor
            // and Resume moves the cursor to the new end. With the cursor at 100 and 5 characters
            // appended it goes on at 105; without Resume the next write would overwrite them.
            node->Stringify(out.Text(), false, 1);
            out.Resume();
            return;
        }
    case Kind::Null: out.Put(JSONNode::stringNull.data(), JSONNode::stringNull.size()); return;
    case Kind::True: out.Put("true", 4); return;
    case Kind::False: out.Put("false", 5); return;
    case Kind::Int32:
    case Kind::Int64:
    {
        // The pointer is good only until more room is asked for, since growing may move the text.
        // The writer returns its end, so -42 advances the cursor by 3.
        char* at = out.Room(NumberText::MaxWritten);
        out.Advance(static_cast<size_t>(NumberText::WriteInteger(at, kind == Kind::Int32 ? i32 : i64) - at));
        return;
    }
    case Kind::UInt64:
    {
        char* at = out.Room(NumberText::MaxWritten);
        out.Advance(static_cast<size_t>(NumberText::WriteUnsigned(at, u64) - at));
        return;
    }
    case Kind::Single:
    case Kind::Double:
    {
        // Both widths share the room and the Advance; a float is widened to double, which does not
        // change its value.
        char* at = out.Room(NumberText::MaxWritten);
        char* end = kind == Kind::Single ? NumberText::WriteDocumentReal(at, static_cast<double>(f), 7)
                                         : NumberText::WriteDocumentReal(at, d, 15);
        out.Advance(static_cast<size_t>(end - at));
        return;
    }
    case Kind::ShortText:
    case Kind::LongText:
        // Put and Escaped each ask for their own room, so no size is worked out beforehand.
        out.Put('"');
        out.Escaped(TextView());
        out.Put('"');
        return;
    }
}

} // namespace Kelvo::JSON::Detail
