/*
 * Gives each trackable a slot in one global table, reusing the most recently freed slot first and
 * growing the table only when none is free.
 */
#include "platform/engine/Handle.h"

namespace Engine
{
namespace Detail
{
constinit SlotTable slotTable;
} // namespace Detail

namespace
{
Detail::SlotTable& Table()
{
    return Detail::slotTable;
}
} // namespace

Trackable::Trackable()
{
    Detail::SlotTable& t = Table();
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
    // Taken after the push_back above, which may move the slots.
    Detail::Slot& s = t.slots[slotIndex];
    s.thing = this;
    slotGeneration = s.generation;
    ++t.live;
}

Trackable::Trackable(const Trackable&) : Trackable() {}

// Raises the generation before the slot is offered again: a handle made at generation 1 finds 2
// and reads null, even after a new thing moves in.
Trackable::~Trackable()
{
    Detail::SlotTable& t = Table();
    Detail::Slot& s = t.slots[slotIndex];
    s.thing = nullptr;
    // Skip 0 on wrap-around: it is the null handle's generation.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(slotIndex);
    --t.live;
}

namespace Detail
{
std::size_t LiveSlotCount()
{
    return Table().live;
}
} // namespace Detail

} // namespace Engine
