#include "platform/engine/Handle.h"

namespace Engine
{
namespace
{
struct Slot
{
    Trackable* thing = nullptr;
    uint32_t generation = 1;
};

struct SlotTable
{
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    std::size_t live = 0;
};

SlotTable& Table()
{
    static SlotTable table;
    return table;
}
} // namespace

Trackable::Trackable()
{
    SlotTable& t = Table();
    if (t.free.empty())
    {
        t.slots.push_back({});
        slotIndex = static_cast<uint32_t>(t.slots.size() - 1);
    }
    else
    {
        slotIndex = t.free.back();
        t.free.pop_back();
    }
    Slot& s = t.slots[slotIndex];
    s.thing = this;
    slotGeneration = s.generation;
    ++t.live;
}

Trackable::Trackable(const Trackable&) : Trackable() {}

Trackable::~Trackable()
{
    SlotTable& t = Table();
    Slot& s = t.slots[slotIndex];
    s.thing = nullptr;
    // Skip 0 on wrap-around: it is the null handle's generation.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(slotIndex);
    --t.live;
}

namespace Detail
{
Trackable* ResolveSlot(uint32_t index, uint32_t generation)
{
    SlotTable& t = Table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.thing : nullptr;
}

std::size_t LiveSlotCount()
{
    return Table().live;
}
} // namespace Detail

} // namespace Engine
