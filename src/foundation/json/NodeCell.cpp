#include "foundation/json/NodeCell.h"

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/NodePool.h"
#include "foundation/json/NumberText.h"
#include "platform/Numbers.h"

#include <cmath>
#include <type_traits>
#include <typeinfo>
#include <variant>

namespace Kelvo::JSON::Detail
{

namespace
{

template <class... F>
struct Overloaded : F...
{
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The compact text of a value node, written where the cursor stands (a tree
// built by hand holds its values as nodes); false for the rare kinds whose
// text only the node writes.
bool WriteValue(TextOut& out, const JSONScalar& value)
{
    return std::visit(
        Overloaded{
            [&](std::monostate) {
                out.Put(JSONNode::stringNull.data(), JSONNode::stringNull.size());
                return true;
            },
            [&](bool b) {
                b ? out.Put("true", 4) : out.Put("false", 5);
                return true;
            },
            [&](const std::string& text) {
                out.Put('"');
                out.Escaped(text);
                out.Put('"');
                return true;
            },
            [&](float f) {
                char* at = out.Room(NumberText::MaxWritten);
                out.Advance(static_cast<size_t>(NumberText::WriteDocumentReal(at, static_cast<double>(f), 7) - at));
                return true;
            },
            [&](double d) {
                char* at = out.Room(NumberText::MaxWritten);
                out.Advance(static_cast<size_t>(NumberText::WriteDocumentReal(at, d, 15) - at));
                return true;
            },
            [](const Decimal&) { return false; },
            [](char32_t) { return false; },
            [&](auto i) {
                char* at = out.Room(NumberText::MaxWritten);
                char* end = std::is_signed_v<decltype(i)> ? NumberText::WriteInteger(at, static_cast<int64_t>(i))
                                                          : NumberText::WriteUnsigned(at, static_cast<uint64_t>(i));
                out.Advance(static_cast<size_t>(end - at));
                return true;
            },
        },
        value);
}

} // namespace

NodeCell NodeCell::Text(std::string_view t)
{
    NodeCell c(t.size() <= ShortCapacity ? Kind::ShortText : Kind::LongText);
    if (c.kind == Kind::ShortText)
    {
        // Short copies in two overlapping fixed-size moves, without a call.
        const char* from = t.data();
        size_t n = t.size();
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
        c.longText = Long{block, t.size()};
        c.kind = Kind::LongText;
    }
    return c;
}

void NodeCell::ReleaseOwned() noexcept
{
    if (kind == Kind::Node)
        node.~JSONNodePtr();
    else
        PoolFree(longText.data, longText.size);
}

void NodeCell::MakeNode()
{
    JSONNodePtr made;
    switch (kind)
    {
    case Kind::Node: return;
    case Kind::Null: made = Detail::MakeNode<JSONData>(); break;
    case Kind::True: made = Detail::MakeNode<JSONData>(true); break;
    case Kind::False: made = Detail::MakeNode<JSONData>(false); break;
    case Kind::Int32: made = Detail::MakeNode<JSONData>(i32); break;
    case Kind::Int64: made = Detail::MakeNode<JSONData>(i64); break;
    case Kind::UInt64: made = Detail::MakeNode<JSONData>(u64); break;
    case Kind::Single: made = Detail::MakeNode<JSONData>(f); break;
    case Kind::Double: made = Detail::MakeNode<JSONData>(d); break;
    case Kind::ShortText:
    case Kind::LongText: made = Detail::MakeNode<JSONData>(std::string(TextView())); break;
    }
    Release();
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
        if (type == NodeType::Null || type == NodeType::Object || type == NodeType::Array) return false;
        // A built tree holds its values as nodes: their text without a copy of it.
        if (typeid(*node) == typeid(JSONData))
        {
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
    return false;
}

bool NodeCell::SameBareValue(const NodeCell& other) const
{
    if (kind != other.kind) return false;
    switch (kind)
    {
    case Kind::Node: return false;
    case Kind::Null:
    case Kind::True:
    case Kind::False: return true;
    case Kind::Int32: return i32 == other.i32;
    case Kind::Int64: return i64 == other.i64;
    case Kind::UInt64: return u64 == other.u64;
    case Kind::Single: return f == other.f && std::signbit(f) == std::signbit(other.f);
    case Kind::Double: return d == other.d && std::signbit(d) == std::signbit(other.d);
    case Kind::ShortText:
    case Kind::LongText: return TextView() == other.TextView();
    }
    return false;
}

// The same text JSONData writes for the value.
void NodeCell::Stringify(std::string& builder, bool pretty, int indent) const
{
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
        switch (node->Type())
        {
        case NodeType::Object: static_cast<const JSONClass&>(*node).WriteCompact(out); return;
        case NodeType::Array: static_cast<const JSONArray&>(*node).WriteCompact(out); return;
        default:
            // Straight into the text: going through the node's own writer costs
            // a new stretch of room (cleared) for every value.
            if (typeid(*node) == typeid(JSONData) && WriteValue(out, static_cast<const JSONData&>(*node).StoredValue()))
                return;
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
        char* at = out.Room(NumberText::MaxWritten);
        char* end = kind == Kind::Single ? NumberText::WriteDocumentReal(at, static_cast<double>(f), 7)
                                         : NumberText::WriteDocumentReal(at, d, 15);
        out.Advance(static_cast<size_t>(end - at));
        return;
    }
    case Kind::ShortText:
    case Kind::LongText:
        out.Put('"');
        out.Escaped(TextView());
        out.Put('"');
        return;
    }
}

} // namespace Kelvo::JSON::Detail
