#pragma once
// An array node: an ordered list of nodes. Reads outside the list give a
// placeholder that appends when written through; there is no removal.

#include <vector>

#include "foundation/json/JSONNode.h"
#include "foundation/json/NodeCell.h"
#include "foundation/json/NodePool.h"

namespace Kelvo::JSON
{

struct ParserAccess;
class Serializer;

class JSONArray : public JSONNode
{
public:
    using JSONNode::Add;

    NodeType Type() const override { return NodeType::Array; }

    // Appends (the name is ignored); a null node or placeholder is stored as a JSON null.
    void Add(std::string_view name, JSONNodePtr node) override;
    // The element, or a placeholder bound to this array outside 0..Count-1.
    JSONNodePtr At(int index) const override;
    // Replaces inside the range; a negative position or one at or past Count appends.
    void SetAt(int index, JSONNodePtr node) override;
    // A placeholder bound to this array (arrays have no names).
    JSONNodePtr Get(std::string_view name) const override;
    // Appends.
    void Set(std::string_view name, JSONNodePtr node) override;
    int Count() const override { return static_cast<int>(list.size()); }
    void Iterate(const JSONIterateCallback& callback) const override;
    void Stringify(std::string& builder, bool pretty, int indent) const override;
    std::string AsString() const override { return ToString(); }

    // Range-for over the elements: `for (const JSONNodePtr& e : *arr)`.
    class Iterator
    {
    public:
        using value_type = JSONNodePtr;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(const Detail::NodeCell* at) : at(at) {}
        const JSONNodePtr& operator*() const { return at->Node(); }
        const JSONNodePtr* operator->() const { return &at->Node(); }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++at;
            return old;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        const Detail::NodeCell* at = nullptr;
    };
    Iterator begin() const { return Iterator(list.data()); }
    Iterator end() const { return Iterator(list.data() + list.size()); }
    // The element's place, for readers that only compare (bare values stay bare).
    const Detail::NodeCell& PlaceAt(size_t index) const { return list[index]; }

    void Reserve(size_t n) { list.reserve(n); }

private:
    friend struct ParserAccess;
    friend class Serializer;
    friend class Detail::NodeCell;
    void WriteCompact(Detail::TextOut& out) const;
    std::vector<Detail::NodeCell, Detail::PoolAllocator<Detail::NodeCell>> list;
};

} // namespace Kelvo::JSON
