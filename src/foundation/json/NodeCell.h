#pragma once
// Library-internal: one place of a container, holding either a node or, for
// the scalars the parser reads, the bare value. A parsed document is mostly
// scalars; keeping them bare spares a shared node for each (the tree takes a
// fraction of the memory and far fewer allocations). The first time a scalar's
// node is asked for, it is made and kept in the place, so every later read
// finds that same node and writes through it land in the tree.

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/json/JSONNode.h"

namespace Kelvo::JSON::Detail
{

// Writes at the end of a text through a cursor: the text is lengthened in
// large steps and cut back to what was written when the writing ends, so each
// write is a plain copy rather than a checked append.
class TextOut
{
public:
    explicit TextOut(std::string& text) : text(text), pos(text.size()) {}
    ~TextOut() { text.resize(pos); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    // Room for `n` bytes at the cursor; Advance by what was written there.
    char* Room(size_t n)
    {
        if (text.size() - pos < n)
            Grow(n);
        return text.data() + pos;
    }
    void Advance(size_t n) { pos += n; }
    void Put(char c)
    {
        *Room(1) = c;
        ++pos;
    }
    void Put(const char* from, size_t n)
    {
        std::memcpy(Room(n), from, n);
        pos += n;
    }
    // The text as written so far, for writers that append to it; Resume after them.
    std::string& Text()
    {
        text.resize(pos);
        return text;
    }
    void Resume() { pos = text.size(); }
    // The text with its escapes, as JSONNode::Escape gives it.
    void Escaped(std::string_view t);

private:
    // The room is made a few kilobytes at a time, so the bytes it clears are
    // still in the cache when they are written; the capacity doubles. A short
    // text (a small file written every frame) clears about its own length.
    void Grow(size_t n)
    {
        size_t want = pos + n + std::clamp(pos, size_t(256), size_t(4096));
        if (want > text.capacity())
            text.reserve(std::max(text.capacity() * 2, want));
        text.resize(want);
    }
    std::string& text;
    size_t pos;
};

class NodeCell
{
public:
    enum class Kind : uint8_t
    {
        Node,
        Null,
        True,
        False,
        Int32,
        Int64,
        UInt64,
        Single,
        Double,
        ShortText,
        LongText,
    };

    NodeCell() noexcept : raw{}, kind(Kind::Null) {}
    explicit NodeCell(JSONNodePtr n) noexcept : kind(Kind::Node) { new (&node) JSONNodePtr(std::move(n)); }
    static NodeCell Null() noexcept { return NodeCell(); }
    static NodeCell Bool(bool b) noexcept { return NodeCell(b ? Kind::True : Kind::False); }
    static NodeCell Int32(int32_t v) noexcept
    {
        NodeCell c(Kind::Int32);
        c.i32 = v;
        return c;
    }
    static NodeCell Int64(int64_t v) noexcept
    {
        NodeCell c(Kind::Int64);
        c.i64 = v;
        return c;
    }
    static NodeCell UInt64(uint64_t v) noexcept
    {
        NodeCell c(Kind::UInt64);
        c.u64 = v;
        return c;
    }
    static NodeCell Single(float v) noexcept
    {
        NodeCell c(Kind::Single);
        c.f = v;
        return c;
    }
    static NodeCell Double(double v) noexcept
    {
        NodeCell c(Kind::Double);
        c.d = v;
        return c;
    }
    // Raises std::bad_alloc when a long text finds no memory.
    static NodeCell Text(std::string_view t);

    NodeCell(NodeCell&& o) noexcept : raw{}, kind(Kind::Null) { Take(o); }
    NodeCell& operator=(NodeCell&& o) noexcept
    {
        if (this != &o)
        {
            Release();
            Take(o);
        }
        return *this;
    }
    NodeCell(const NodeCell&) = delete;
    NodeCell& operator=(const NodeCell&) = delete;
    ~NodeCell() { Release(); }

    bool IsNode() const { return kind == Kind::Node; }
    // The node of this place; a bare scalar becomes its node first (kept).
    const JSONNodePtr& Node() const
    {
        if (kind != Kind::Node)
            const_cast<NodeCell*>(this)->MakeNode();
        return node;
    }
    void SetNode(JSONNodePtr n)
    {
        if (kind == Kind::Node)
            node = std::move(n);
        else
        {
            Release();
            new (&node) JSONNodePtr(std::move(n));
            kind = Kind::Node;
        }
    }
    // Node()->Type() without making the node.
    NodeType Type() const;
    // Readers that only compare values (the cloud diff) read a parsed
    // document's bare values without making nodes of them:
    // AsString's text of the value, appended; false (nothing appended) for a
    // null or a container.
    bool AppendString(std::string& out) const;
    // Both places hold bare values of one kind and equal value (false says
    // nothing: the texts may still be equal).
    bool SameBareValue(const NodeCell& other) const;
    void Stringify(std::string& builder, bool pretty, int indent) const;
    // The compact text of this place.
    void WriteCompact(TextOut& out) const;

private:
    explicit NodeCell(Kind k) noexcept : raw{}, kind(k) {}
    void Take(NodeCell& o) noexcept
    {
        if (o.kind == Kind::Node)
        {
            new (&node) JSONNodePtr(std::move(o.node));
            o.node.~JSONNodePtr();
        }
        else
            std::memcpy(raw, o.raw, sizeof raw);
        kind = o.kind;
        shortSize = o.shortSize;
        o.kind = Kind::Null;
    }
    // Most places hold a bare scalar, which owns nothing.
    void Release() noexcept
    {
        if (kind == Kind::Node || kind == Kind::LongText)
            ReleaseOwned();
        kind = Kind::Null;
    }
    void ReleaseOwned() noexcept;
    void MakeNode();
    std::string_view TextView() const
    {
        return kind == Kind::ShortText ? std::string_view(small, shortSize) : std::string_view(longText.data, longText.size);
    }

    static constexpr size_t ShortCapacity = 16;
    struct Long
    {
        char* data;
        uint64_t size;
    };
    union
    {
        JSONNodePtr node;
        int32_t i32;
        int64_t i64;
        uint64_t u64;
        float f;
        double d;
        Long longText;
        char small[ShortCapacity];
        unsigned char raw[16];
    };
    Kind kind;
    uint8_t shortSize = 0;
};

static_assert(sizeof(NodeCell) == 24);

} // namespace Kelvo::JSON::Detail
