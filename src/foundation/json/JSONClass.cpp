/*
 * Stores an object's members in a vector of slots whose order is the enumeration order, and finds
 * them by name. Small objects are scanned; past IndexThreshold a hash table of slot numbers is
 * built, and removals do not take it down again. A removed slot joins a free list that Insert
 * draws from before it appends. Slots, count, table and cached order describe the same members, so
 * a change to one in Insert or Remove has to be carried to the others.
 */
#include "foundation/json/JSONClass.h"

#include <cstring>
#include <random>

#include "foundation/json/JSONData.h"
#include "foundation/json/JSONLazyCreator.h"
#include "platform/Guid.h"

namespace Kelvo::JSON
{

namespace
{

// Both marks are negative, so a sign test alone tells a slot number from either. They belong to
// the table; in a slot's nextFree, -1 and -2 mean EndOfFree and Used.
constexpr int32_t EmptyEntry = -1;
constexpr int32_t DeletedEntry = -2;

// Member names come from downloaded documents, so their hash must not be
// predictable: names chosen to share table positions would make every lookup
// and every insertion walk the whole object. SipHash-1-3 under a key drawn
// once per process gives no input a way to steer the positions.
struct HashKey
{
    uint64_t k0, k1;
};

const HashKey& ProcessKey()
{
    // The key must stay the same for the whole run, because slots keep hashes made with it and
    // Rehash reuses them. Hashes mean nothing to another process. Enumeration follows the slots,
    // so the key does not affect the order of written text.
    static const HashKey key = []
    {
        std::random_device device;
        auto draw = [&] { return (static_cast<uint64_t>(device()) << 32) ^ device(); };
        return HashKey{draw(), draw()};
    }();
    return key;
}

// The count must lie in 1..63: with 0 the right shift would be by 64, which is undefined.
inline uint64_t Rotate(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState
{
    uint64_t v0, v1, v2, v3;
    void Round()
    {
        v0 += v1;
        v1 = Rotate(v1, 13);
        v1 ^= v0;
        v0 = Rotate(v0, 32);
        v2 += v3;
        v3 = Rotate(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotate(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotate(v1, 17);
        v1 ^= v2;
        v2 = Rotate(v2, 32);
    }
    void Absorb(uint64_t m)
    {
        v3 ^= m;
        Round();
        v0 ^= m;
    }
};

uint32_t HashName(std::string_view name)
{
    const HashKey& key = ProcessKey();
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
               key.k1 ^ 0x7465646279746573ull};
    const char* p = name.data();
    size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8)
    {
        uint64_t m;
        // Copied rather than read through a cast pointer, since the name's bytes need not be
        // aligned for a 64-bit load.
        std::memcpy(&m, p, 8);
        s.Absorb(m);
    }
    // The last word holds the 0 to 7 leftover bytes from the bottom up and the length, modulo 256,
    // in the top byte. For "abc" it is 0x0300000000636261. The length keeps names apart that
    // differ only in trailing zero bytes.
    uint64_t last = static_cast<uint64_t>(name.size()) << 56;
    for (size_t i = 0; i < n; ++i)
        last |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    s.Absorb(last);
    s.v2 ^= 0xff;
    s.Round();
    s.Round();
    s.Round();
    uint64_t h = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// Load at most one half after a rebuild, so lookups stay short.
size_t TableCapacityFor(size_t members)
{
    // The capacity stays a power of two because probing wraps with size - 1 as a mask. Nine
    // members need 18 places and get 32; 17 need 34 and get 64.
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

int32_t JSONClass::FindSlot(std::string_view name) const { return FindSlot(name, HasTable() ? HashName(name) : 0); }

int32_t JSONClass::FindSlot(std::string_view name, uint32_t hash) const
{
    if (!HasTable())
    {
        // Without a table the hash argument is ignored. The Used test matters for an empty name,
        // which would otherwise match a freed slot.
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const Slot& s = slots[i];
            if (s.name.size() == name.size() && s.nextFree == Used && s.name == name)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    const std::vector<int32_t>& table = index->table;
    size_t mask = table.size() - 1;
    // Linear probing from the hash's home place. Only an empty entry ends a failed search; deleted
    // entries are stepped over. The loop ends because Insert rebuilds the table before it is more
    // than three quarters used.
    for (size_t i = hash & mask;; i = (i + 1) & mask)
    {
        int32_t e = table[i];
        if (e == EmptyEntry)
            return -1;
        if (e >= 0 && slots[static_cast<size_t>(e)].hash == hash && slots[static_cast<size_t>(e)].name == name)
            return e;
    }
}

// Expects the slot's hash to be set and its name not to be in the table yet, as nothing here looks
// for duplicates.
void JSONClass::TableInsert(int32_t slot)
{
    std::vector<int32_t>& table = index->table;
    size_t mask = table.size() - 1;
    size_t i = slots[static_cast<size_t>(slot)].hash & mask;
    while (table[i] >= 0)
        i = (i + 1) & mask;
    // A deleted entry taken over is already counted in tableUsed, so only an empty one raises it.
    if (table[i] == EmptyEntry)
        ++index->tableUsed;
    table[i] = slot;
}

void JSONClass::Rehash(size_t capacity)
{
    if (!index)
        index = std::make_unique<Index>();
    // The index may exist just for the order cache, so the table itself is tested, and before
    // assign fills it. Without an earlier table the slot hashes were never computed; with one they
    // are current and are reused.
    bool fresh = index->table.empty();
    index->table.assign(capacity, EmptyEntry);
    index->tableUsed = 0;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].nextFree == Used)
        {
            if (fresh)
                slots[i].hash = HashName(slots[i].name);
            TableInsert(static_cast<int32_t>(i));
        }
}

void JSONClass::Settle()
{
    // One spare slot is tolerated to save a reallocation: capacity 4 with 3 members stays, with 2
    // it is asked to shrink. Shrinking can move the slots, so references into them do not survive
    // it.
    if (slots.capacity() - slots.size() > 1)
        slots.shrink_to_fit();
}

// The caller has already established that the name is absent; a second slot with the same name
// would break uniqueness.
void JSONClass::Insert(std::string_view name, uint32_t hash, Detail::NodeCell value)
{
    int32_t slot;
    if (freeHead != EndOfFree)
    {
        slot = freeHead;
        Slot& s = slots[static_cast<size_t>(slot)];
        s.name.assign(name);
        // The link to the next free slot has to be read before nextFree is overwritten with Used
        // below.
        freeHead = s.nextFree;
        s.value = std::move(value);
        s.hash = hash;
        s.nextFree = Used;
    }
    else
    {
        slot = static_cast<int32_t>(slots.size());
        if (slots.capacity() == 0)
            slots.reserve(4);
        // Built in place: the name is copied once.
        Slot& s = slots.emplace_back(name);
        s.value = std::move(value);
        s.hash = hash;
    }
    ++count;
    OrderChanged();
    if (HasTable())
    {
        // Deleted entries count towards the load as well. With 32 places the 24th entry still fits
        // (96 > 96 is false), while a 25th rebuilds. The new size follows the live count, so a
        // table full of deleted entries may be rebuilt at the same size. Rehash also enters the
        // new slot, which is already marked Used.
        if ((index->tableUsed + 1) * 4 > index->table.size() * 3)
            Rehash(TableCapacityFor(static_cast<size_t>(count)));
        else
            TableInsert(slot);
    }
    else if (static_cast<size_t>(count) > IndexThreshold)
        Rehash(TableCapacityFor(static_cast<size_t>(count)));
}

void JSONClass::Add(std::string_view name, JSONNodePtr node)
{
    // Declared outside the branch because name becomes a view of it and must stay valid through
    // Set.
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
    // Hashed once for both the lookup and a possible Insert. Zero will do without a table, since
    // the first Rehash computes the hashes of all used slots.
    uint32_t hash = HasTable() ? HashName(name) : 0;
    int32_t slot = FindSlot(name, hash);
    if (slot >= 0)
        slots[static_cast<size_t>(slot)].value.SetNode(Stored(std::move(node)));
    else
        Insert(name, hash, Detail::NodeCell(Stored(std::move(node))));
}

void JSONClass::SetCell(std::string_view name, Detail::NodeCell value)
{
    uint32_t hash = HasTable() ? HashName(name) : 0;
    int32_t slot = FindSlot(name, hash);
    if (slot >= 0)
        slots[static_cast<size_t>(slot)].value = std::move(value);
    else
        Insert(name, hash, std::move(value));
}

void JSONClass::Prepare(size_t n)
{
    slots.reserve(slots.size() + n);
    // The table is sized for the final count up front: room for 100 members in an empty object
    // gives 256 places.
    if (slots.size() + n > IndexThreshold && !HasTable())
        Rehash(TableCapacityFor(slots.size() + n));
}

int32_t JSONClass::SlotAt(int position) const
{
    if (position < 0 || position >= count)
        return -1;
    if (freeHead == EndOfFree)
        return position; // no holes: positions are slots
    if (!index)
        index = std::make_unique<Index>();
    // With holes, positions and slots differ: if slot 1 of 0, 1, 2 is free, order is {0, 2} and
    // position 1 means slot 2. The list is kept until OrderChanged marks it stale, so a const read
    // may write to the index.
    if (!index->orderValid)
    {
        index->order.clear();
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].nextFree == Used)
                index->order.push_back(static_cast<int32_t>(i));
        index->orderValid = true;
    }
    return index->order[static_cast<size_t>(position)];
}

JSONNodePtr JSONClass::At(int index) const
{
    int32_t slot = SlotAt(index);
    return slot < 0 ? JSONNodePtr() : slots[static_cast<size_t>(slot)].value.Node();
}

void JSONClass::SetAt(int index, JSONNodePtr node)
{
    int32_t slot = SlotAt(index);
    if (slot >= 0)
        slots[static_cast<size_t>(slot)].value.SetNode(Stored(std::move(node)));
}

JSONNodePtr JSONClass::Get(std::string_view name) const
{
    int32_t slot = FindSlot(name);
    if (slot >= 0)
        return slots[static_cast<size_t>(slot)].value.Node();
    // The name is copied because the placeholder can outlive the text the caller's view points to.
    return Detail::MakeNode<JSONLazyCreator>(Self(), std::string(name));
}

JSONNodePtr JSONClass::GetIfPresent(std::string_view name) const
{
    int32_t slot = FindSlot(name);
    return slot >= 0 ? slots[static_cast<size_t>(slot)].value.Node() : JSONNodePtr();
}

JSONNodePtr JSONClass::Remove(std::string_view name)
{
    uint32_t hash = HasTable() ? HashName(name) : 0;
    int32_t slot = FindSlot(name, hash);
    if (slot < 0)
        return nullptr;
    Slot& s = slots[static_cast<size_t>(slot)];
    // The node is taken out before the cell is reset, so that it can be returned.
    JSONNodePtr node = s.value.Node();
    s.value = Detail::NodeCell();
    s.name.clear();
    // The slot goes on top of the free list: after removing slots 1 and then 2, the next insert
    // takes 2, the one after it 1.
    s.nextFree = freeHead;
    freeHead = slot;
    --count;
    OrderChanged();
    if (HasTable())
    {
        std::vector<int32_t>& table = index->table;
        size_t mask = table.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
            if (table[i] == slot)
            {
                // Marking it empty would cut probe chains: if two names share home place 5 and the
                // second sits in 6, a search for it would stop at 5. tableUsed is left alone, as
                // the entry still lengthens searches.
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
    // A position of -1 goes with each name, the reverse of an array's empty name and real index.
    for (const auto& m : *this)
        callback(JSONKey{m.name, -1}, m.node);
}

void JSONClass::WriteCompact(Detail::TextOut& out) const
{
    out.Put('{');
    bool first = true;
    // Walks the slots directly, as the iterator would call Node() on each cell.
    for (const Slot& s : slots)
    {
        if (s.nextFree != Used)
            continue;
        if (!first)
            out.Put(',');
        first = false;
        out.Put('"');
        out.Escaped(s.name);
        out.Put("\":", 2);
        s.value.WriteCompact(out);
    }
    out.Put('}');
}

void JSONClass::Stringify(std::string& builder, bool pretty, int indent) const
{
    if (!pretty)
    {
        Detail::TextOut out(builder);
        WriteCompact(out);
        return;
    }
    if (pretty)
    {
        // As a member's value, an object follows a colon, so its brace moves to a new line. With
        // indent 2 the braces get one tab and the names two.
        if (!builder.empty() && builder.back() != '\n')
            builder += '\n';
        if (indent > 1)
            builder.append(static_cast<size_t>(indent - 1), '\t');
    }
    builder += '{';
    bool first = true;
    for (const Slot& s : slots)
    {
        if (s.nextFree != Used)
            continue;
        if (!first)
            builder += ',';
        first = false;
        if (pretty)
        {
            builder += '\n';
            builder.append(static_cast<size_t>(indent), '\t');
        }
        builder += '"';
        Escape(s.name, builder);
        builder += "\":";
        s.value.Stringify(builder, pretty, indent + 1);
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
