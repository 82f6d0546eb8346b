#include "foundation/json/NodeCell.h"

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/NodePool.h"
#include "foundation/json/NumberText.h"

namespace Kelvo::JSON::Detail
{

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
