#pragma once
// An object node: named members in enumeration order. The order is insertion
// order, except that a removed member's position is reused by the next member
// added (last freed, first reused), which stored documents keep. Names are
// unique and case-sensitive. Lookup by name is constant time on average.

#include <vector>

#include "foundation/json/JSONNode.h"
#include "foundation/json/NodeCell.h"
#include "foundation/json/NodePool.h"

namespace Kelvo::JSON
{

struct ParserAccess;
class Serializer;

// One member as enumeration shows it; both refer into the object and stay
// valid until the object changes.
struct JSONMember
{
    const std::string& name;
    const JSONNodePtr& node;
};

class JSONClass : public JSONNode
{
public:
    using JSONNode::Add;

    NodeType Type() const override { return NodeType::Object; }

    // A null or empty name gets a fresh GUID name; an existing member is replaced
    // in place; a null node or placeholder is stored as a JSON null.
    void Add(std::string_view name, JSONNodePtr node) override;
    // The member at that enumeration position, null outside 0..Count-1.
    JSONNodePtr At(int index) const override;
    // Replaces the member at that position (name kept); outside the range nothing.
    void SetAt(int index, JSONNodePtr node) override;
    // The member, or a placeholder bound to this object and the name (nothing added).
    JSONNodePtr Get(std::string_view name) const override;
    // Replaces or adds the member; null and placeholders store a JSON null.
    void Set(std::string_view name, JSONNodePtr node) override;
    int Count() const override { return count; }
    JSONNodePtr Remove(std::string_view name) override;
    void Iterate(const JSONIterateCallback& callback) const override;
    void Stringify(std::string& builder, bool pretty, int indent) const override;
    std::string AsString() const override { return ToString(); }

    bool ContainsKey(std::string_view name) const { return FindSlot(name) >= 0; }
    // The names in enumeration order.
    std::vector<std::string> Keys() const;
    // The member node, or null when absent (no placeholder).
    JSONNodePtr GetIfPresent(std::string_view name) const;

    // Range-for over the members in enumeration order: `for (auto& [name, node] : *obj)`.
    class Iterator
    {
    public:
        using value_type = JSONMember;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const JSONClass* owner, size_t slot) : owner(owner), slot(slot) { Skip(); }
        JSONMember operator*() const
        {
            const Slot& s = owner->slots[slot];
            return JSONMember{s.name, s.value.Node()};
        }
        struct Arrow
        {
            JSONMember member;
            const JSONMember* operator->() const { return &member; }
        };
        Arrow operator->() const { return Arrow{**this}; }
        Iterator& operator++()
        {
            ++slot;
            Skip();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return slot == other.slot; }

    private:
        void Skip()
        {
            while (slot < owner->slots.size() && owner->slots[slot].nextFree != Used)
                ++slot;
        }
        const JSONClass* owner = nullptr;
        size_t slot = 0;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, slots.size()); }

    // Calls f(name, place) for every member in enumeration order; a bare value
    // stays bare (see Detail::NodeCell), for readers that only compare.
    template <class F>
    void ForEachPlace(F&& f) const
    {
        for (const Slot& s : slots)
            if (s.nextFree == Used)
                f(s.name, s.value);
    }

    // Room for `n` members without reallocating.
    void Reserve(size_t n);

private:
    friend struct ParserAccess;
    friend class Serializer;
    friend class Detail::NodeCell;
    void WriteCompact(Detail::TextOut& out) const;
    static constexpr int32_t Used = -2;
    static constexpr int32_t EndOfFree = -1;
    static constexpr size_t IndexThreshold = 8;

    struct Slot
    {
        Slot() = default;
        explicit Slot(std::string_view n) : name(n) {}
        std::string name; // a freed slot has an empty name and a null value
        Detail::NodeCell value;
        uint32_t hash = 0;
        int32_t nextFree = Used; // Used, or the next freed slot
    };
    std::vector<Slot, Detail::PoolAllocator<Slot>> slots;
    int32_t freeHead = EndOfFree;
    int count = 0;
    // What only larger or changed objects need, made on first need, so that
    // the many small objects of a document stay small.
    struct Index
    {
        // Open-addressing table of slot numbers (empty: -1, deleted: -2),
        // built once the object grows beyond a handful of members. Slot hashes
        // are kept only while it exists.
        std::vector<int32_t> table;
        size_t tableUsed = 0; // live and deleted entries
        // Slot of each enumeration position, rebuilt on demand while slots are free.
        std::vector<int32_t> order;
        bool orderValid = false;
    };
    mutable std::unique_ptr<Index> index;

    bool HasTable() const { return index && !index->table.empty(); }
    void OrderChanged() const
    {
        if (index)
            index->orderValid = false;
    }
    int32_t FindSlot(std::string_view name) const;
    int32_t FindSlot(std::string_view name, uint32_t hash) const;
    void Insert(std::string_view name, uint32_t hash, Detail::NodeCell value);
    // Set for a name known to be non-empty and a value known to be a real one.
    void SetCell(std::string_view name, Detail::NodeCell value);
    // Room for `n` members, and their lookup table when they need one, so
    // that filling the object reallocates nothing.
    void Prepare(size_t n);
    void TableInsert(int32_t slot);
    void Rehash(size_t capacity);
    // After the parser has filled the object: drops spare room.
    void Settle();
    int32_t SlotAt(int position) const;
};

} // namespace Kelvo::JSON
