#include "foundation/json/JSONClass.h"

#include "foundation/json/JSONData.h"
#include "foundation/json/JSONLazyCreator.h"
#include "platform/Guid.h"

namespace Kelvo::JSON
{

namespace
{

constexpr int32_t EmptyEntry = -1;
constexpr int32_t DeletedEntry = -2;

uint32_t HashName(std::string_view name)
{
    // FNV-1a: member names are short; this is cheap and spreads well enough.
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
    {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Load at most one half after a rebuild, so lookups stay short.
size_t TableCapacityFor(size_t members)
{
    size_t capacity = 32;
    while (capacity < members * 2)
        capacity *= 2;
    return capacity;
}

JSONNodePtr Stored(JSONNodePtr node)
{
    if (Detail::IsNullLike(node.get()))
        return Detail::MakeNode<JSONData>();
    return node;
}

} // namespace

void JSONClass::Reserve(size_t n)
{
    slots.reserve(n);
}

int32_t JSONClass::FindSlot(std::string_view name) const { return FindSlot(name, HashName(name)); }

int32_t JSONClass::FindSlot(std::string_view name, uint32_t hash) const
{
    if (table.empty())
    {
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const Slot& s = slots[i];
            if (s.hash == hash && s.nextFree == Used && s.member.name == name)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask)
    {
        int32_t e = table[i];
        if (e == EmptyEntry)
            return -1;
        if (e >= 0 && slots[static_cast<size_t>(e)].hash == hash && slots[static_cast<size_t>(e)].member.name == name)
            return e;
    }
}

void JSONClass::TableInsert(int32_t slot)
{
    size_t mask = table.size() - 1;
    size_t i = slots[static_cast<size_t>(slot)].hash & mask;
    while (table[i] >= 0)
        i = (i + 1) & mask;
    if (table[i] == EmptyEntry)
        ++tableUsed;
    table[i] = slot;
}

void JSONClass::Rehash(size_t capacity)
{
    table.assign(capacity, EmptyEntry);
    tableUsed = 0;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].nextFree == Used)
            TableInsert(static_cast<int32_t>(i));
}

void JSONClass::Insert(std::string_view name, uint32_t hash, JSONNodePtr node)
{
    int32_t slot;
    if (freeHead != EndOfFree)
    {
        slot = freeHead;
        Slot& s = slots[static_cast<size_t>(slot)];
        freeHead = s.nextFree;
        s.member.name.assign(name);
        s.member.node = std::move(node);
        s.hash = hash;
        s.nextFree = Used;
    }
    else
    {
        slot = static_cast<int32_t>(slots.size());
        if (slots.capacity() == 0)
            slots.reserve(4);
        slots.push_back(Slot{JSONMember{std::string(name), std::move(node)}, hash, Used});
    }
    ++count;
    orderValid = false;
    if (!table.empty())
    {
        if ((tableUsed + 1) * 4 > table.size() * 3)
            Rehash(TableCapacityFor(static_cast<size_t>(count)));
        else
            TableInsert(slot);
    }
    else if (static_cast<size_t>(count) > IndexThreshold)
        Rehash(TableCapacityFor(static_cast<size_t>(count)));
}

void JSONClass::Add(std::string_view name, JSONNodePtr node)
{
    std::string generated;
    if (name.empty())
    {
        generated = Engine::Guid::NewText();
        name = generated;
    }
    Set(name, std::move(node));
}

void JSONClass::Set(std::string_view name, JSONNodePtr node)
{
    uint32_t hash = HashName(name);
    int32_t slot = FindSlot(name, hash);
    if (slot >= 0)
        slots[static_cast<size_t>(slot)].member.node = Stored(std::move(node));
    else
        Insert(name, hash, Stored(std::move(node)));
}

void JSONClass::SetNode(std::string_view name, JSONNodePtr node)
{
    uint32_t hash = HashName(name);
    int32_t slot = FindSlot(name, hash);
    if (slot >= 0)
        slots[static_cast<size_t>(slot)].member.node = std::move(node);
    else
        Insert(name, hash, std::move(node));
}

int32_t JSONClass::SlotAt(int position) const
{
    if (position < 0 || position >= count)
        return -1;
    if (freeHead == EndOfFree)
        return position; // no holes: positions are slots
    if (!orderValid)
    {
        order.clear();
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].nextFree == Used)
                order.push_back(static_cast<int32_t>(i));
        orderValid = true;
    }
    return order[static_cast<size_t>(position)];
}

JSONNodePtr JSONClass::At(int index) const
{
    int32_t slot = SlotAt(index);
    return slot < 0 ? JSONNodePtr() : slots[static_cast<size_t>(slot)].member.node;
}

void JSONClass::SetAt(int index, JSONNodePtr node)
{
    int32_t slot = SlotAt(index);
    if (slot >= 0)
        slots[static_cast<size_t>(slot)].member.node = Stored(std::move(node));
}

JSONNodePtr JSONClass::Get(std::string_view name) const
{
    int32_t slot = FindSlot(name);
    if (slot >= 0)
        return slots[static_cast<size_t>(slot)].member.node;
    return Detail::MakeNode<JSONLazyCreator>(Self(), std::string(name));
}

JSONNodePtr JSONClass::GetIfPresent(std::string_view name) const
{
    int32_t slot = FindSlot(name);
    return slot >= 0 ? slots[static_cast<size_t>(slot)].member.node : JSONNodePtr();
}

JSONNodePtr JSONClass::Remove(std::string_view name)
{
    uint32_t hash = HashName(name);
    int32_t slot = FindSlot(name, hash);
    if (slot < 0)
        return nullptr;
    Slot& s = slots[static_cast<size_t>(slot)];
    JSONNodePtr node = std::move(s.member.node);
    s.member.node = nullptr;
    s.member.name.clear();
    s.nextFree = freeHead;
    freeHead = slot;
    --count;
    orderValid = false;
    if (!table.empty())
    {
        size_t mask = table.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
            if (table[i] == slot)
            {
                table[i] = DeletedEntry;
                break;
            }
    }
    return node;
}

std::vector<std::string> JSONClass::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(count));
    for (const auto& m : *this)
        keys.push_back(m.name);
    return keys;
}

void JSONClass::Iterate(const JSONIterateCallback& callback) const
{
    for (const auto& m : *this)
        callback(JSONKey{m.name, -1}, m.node);
}

void JSONClass::Stringify(std::string& builder, bool pretty, int indent) const
{
    if (pretty)
    {
        if (!builder.empty() && builder.back() != '\n')
            builder += '\n';
        if (indent > 1)
            builder.append(static_cast<size_t>(indent - 1), '\t');
    }
    builder += '{';
    bool first = true;
    for (const auto& m : *this)
    {
        if (!first)
            builder += ',';
        first = false;
        if (pretty)
        {
            builder += '\n';
            builder.append(static_cast<size_t>(indent), '\t');
        }
        builder += '"';
        Escape(m.name, builder);
        builder += "\":";
        m.node->Stringify(builder, pretty, indent + 1);
    }
    if (pretty)
    {
        builder += '\n';
        if (indent > 1)
            builder.append(static_cast<size_t>(indent - 1), '\t');
    }
    builder += '}';
}

} // namespace Kelvo::JSON
