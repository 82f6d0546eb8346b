#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>

#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace Engine
{

TriggerContacts::Box TriggerContacts::BoxOf(const Collider::Shape& shape)
{
    if (shape.box) return {shape.bounds.Min(), shape.bounds.Max()};
    // std::min/max rather than Vector3's (libm calls): this runs for every
    // moving collider each step, and the box only rejects pairs early.
    const float r = shape.radius;
    const Vector3& a = shape.a;
    const Vector3& b = shape.b;
    return {Vector3(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::min(a.z, b.z) - r),
            Vector3(std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, std::max(a.z, b.z) + r)};
}

bool TriggerContacts::Apart(const Box& a, const Box& b)
{
    return a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.z < b.lo.z || b.hi.z < a.lo.z || a.hi.y < b.lo.y ||
           b.hi.y < a.lo.y;
}

inline bool TriggerContacts::MayTouch(const Entry& trigger, const Box& box, int layer, const Object* object) const
{
    // Most colliders are far from a given trigger: their boxes part first.
    return !Apart(trigger.box, box) && (meets[size_t(trigger.layer)] >> layer & 1u) != 0 && trigger.object != object;
}

void TriggerContacts::Register(Collider* collider)
{
    Entry entry;
    entry.collider = Handle<Collider>(collider);
    entry.rank = ++nextRank;
    // Room for the usual few contacts, so that none is allocated in play.
    entry.touching.reserve(4);
    colliders.push_back(std::move(entry));
}

namespace
{
bool InTable(int layer) { return layer >= 0 && layer < 32; }
} // namespace

bool TriggerContacts::LayersMeet(int a, int b) const
{
    return InTable(a) && InTable(b) && (meets[size_t(a)] >> b & 1u) != 0;
}

void TriggerContacts::SetLayersMeet(int a, int b, bool meet)
{
    if (!InTable(a) || !InTable(b)) return;
    const uint32_t bitA = uint32_t{1} << a, bitB = uint32_t{1} << b;
    meets[size_t(a)] = meet ? meets[size_t(a)] | bitB : meets[size_t(a)] & ~bitB;
    meets[size_t(b)] = meet ? meets[size_t(b)] | bitA : meets[size_t(b)] & ~bitA;
    layersChanged = true;
}

void TriggerContacts::SetLayerMeetsOnly(int a, uint32_t mask)
{
    if (!InTable(a)) return;
    for (int b = 0; b < 32; ++b)
        SetLayersMeet(a, b, (mask >> b & 1u) != 0);
}

void TriggerContacts::ResetLayers()
{
    meets = AllLayers();
    layersChanged = true;
}

void TriggerContacts::Deliver(Collider& self, Collider& other, bool enter)
{
    Object* object = self.GetObject();
    const size_t from = receivers.size();
    for (int i = 0; i < object->ComponentCount(); ++i)
        receivers.emplace_back(object->ComponentAt(i));
    const size_t to = receivers.size();
    for (size_t i = from; i < to; ++i)
    {
        Component* c = receivers[i].Get();
        if (!c || c->IsDestroying()) continue;
        try
        {
            if (enter)
                c->OnTriggerEnter(other);
            else
                c->OnTriggerExit(other);
        }
        catch (const std::exception& e)
        {
            Log::Exception(e.what());
        }
    }
    receivers.resize(from);
}

void TriggerContacts::Note(const Entry& self, const Touch& touch, std::vector<Contact>& into) const
{
    if (touch.rank < self.rank)
        into.push_back({touch.rank, self.rank, touch.triggerLife, touch.selfLife, touch.trigger, self.collider});
    else
        into.push_back({self.rank, touch.rank, touch.selfLife, touch.triggerLife, self.collider, touch.trigger});
}

namespace
{
template <typename T> bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

float Largest(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
} // namespace

void TriggerContacts::TakeShape(Entry& entry)
{
    entry.shape = entry.self->WorldShape();
    entry.box = BoxOf(entry.shape);
    entry.reach = entry.box;
    // Wider than the rounding between the shape carried along and one taken anew.
    entry.margin = 1e-4f * (1 + Largest(entry.box.lo) + Largest(entry.box.hi));
    entry.shapeStamp = entry.now.last;
    entry.shapeVersion = entry.self->ShapeVersion();
    entry.cached = true;
    const Object* mover = entry.now.mover;
    entry.mover = mover;
    entry.moverPosition = mover->LocalPosition();
    entry.moverRotation = mover->LocalRotation();
    entry.moverScale = mover->LocalScale();
}

bool TriggerContacts::ShapeCurrent(const Entry& entry)
{
    return entry.cached && entry.shapeStamp == entry.now.last && entry.shapeVersion == entry.self->ShapeVersion();
}

bool TriggerContacts::Touching(const Entry& trigger, const Entry& self)
{
    // A capsule with an end inside a box overlaps it (the usual case of a
    // unit inside a volume), without the exact test.
    auto endIn = [](const Collider::Shape& volume, const Collider::Shape& round) {
        return volume.box && !round.box && (volume.bounds.Contains(round.a) || volume.bounds.Contains(round.b));
    };
    return endIn(trigger.shape, self.shape) || endIn(self.shape, trigger.shape) ||
           Collider::Overlaps(trigger.shape, self.shape);
}

namespace
{
// Calls visit(slot) for each set bit of the words, upwards.
template <typename Visit> void ForEachSlot(const std::vector<uint64_t>& words, Visit&& visit)
{
    for (size_t w = 0; w < words.size(); ++w)
        for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
            visit(w * 64 + size_t(std::countr_zero(bits)));
}
} // namespace

void TriggerContacts::Near(const Entry& self, const Box* box)
{
    const size_t words = near.size();
    if (words == 1)
    {
        // The usual case, up to 64 triggers, without the loops.
        uint64_t bits = layerSlots[size_t(self.layer)];
        if (box) bits &= grid.Gather1(box->lo, box->hi);
        if (self.slot != NoSlot) bits &= (uint64_t{1} << self.slot) - 1;
        near[0] = bits;
        return;
    }
    if (box)
        grid.Gather(box->lo, box->hi, near.data());
    else
        std::fill(near.begin(), near.end(), ~uint64_t{0});
    const uint64_t* layer = layerSlots.data() + size_t(self.layer) * words;
    for (size_t w = 0; w < words; ++w)
        near[w] &= layer[w];
    // Two triggers make one pair, kept by the later one.
    if (self.slot != NoSlot)
    {
        const size_t last = self.slot / 64;
        near[last] &= (uint64_t{1} << (self.slot % 64)) - 1;
        std::fill(near.begin() + std::ptrdiff_t(last) + 1, near.end(), 0);
    }
}

bool TriggerContacts::TriggerChanged(uint64_t rank) const
{
    // Usually a handful: a walk up to the first not below it.
    if (changedTriggers.size() <= ChangedWithoutGrid)
    {
        for (uint64_t changed : changedTriggers)
            if (changed >= rank) return changed == rank;
        return false;
    }
    return std::binary_search(changedTriggers.begin(), changedTriggers.end(), rank);
}

void TriggerContacts::MeasureExactly(Entry& self)
{
    fresh.clear();
    if (!self.measured) return;
    self.measuredStamp = self.now.last;
    if (!ShapeCurrent(self)) TakeShape(self);
    Near(self, &self.box);
    ForEachSlot(near, [&](size_t slot) {
        const Entry& trigger = colliders[liveTriggers[slot]];
        if (MayTouch(trigger, self.box, self.layer, self.object) && Touching(trigger, self))
            fresh.push_back({trigger.collider, trigger.rank, trigger.life, self.life});
    });
}

bool TriggerContacts::Unchanged(Entry& self)
{
    self.measuredStamp = self.now.last;
    // A round shape whose chain only moved by one object's position is its
    // kept shape carried along; boxes are taken again (a box is the bounds of
    // a turned box).
    if (!self.cached || self.shape.box || self.now.mover != self.mover || self.now.others > self.shapeStamp)
        return false;
    const Object* mover = self.mover;
    if (!SameBits(mover->LocalRotation(), self.moverRotation) || !SameBits(mover->LocalScale(), self.moverScale))
        return false;
    const Vector3 step = mover->LocalPosition() - self.moverPosition;
    const Object* up = mover->Parent();
    const Vector3 d = up ? up->Rotation() * Vector3::Scale(step, up->LossyScale()) : step;
    const float margin = self.margin + 1e-4f * (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z));
    const Vector3 m(margin, margin, margin);
    const Box box{self.box.lo + d - m, self.box.hi + d + m};
    const Vector3 a = self.shape.a + d, b = self.shape.b + d;
    // Each trigger near it must give, for sure, what the kept contacts say:
    // apart, or touching (an end well inside a box; a round trigger's
    // segment nearer than the radii less the doubt). The others are apart.
    Near(self, &box);
    size_t k = 0;
    bool sure = true;
    ForEachSlot(near, [&](size_t slot) {
        if (!sure) return;
        const Entry& trigger = colliders[liveTriggers[slot]];
        if (!MayTouch(trigger, box, self.layer, self.object)) return;
        const Box& tb = trigger.box;
        const Vector3 lo = tb.lo + m, hi = tb.hi - m;
        auto inside = [&](Vector3 p) {
            return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
        };
        const bool had = k < self.touching.size() && self.touching[k].rank == trigger.rank &&
                         self.touching[k].triggerLife == trigger.life;
        if (trigger.shape.box)
        {
            // An end close to a box's side takes the exact test.
            if (!had || !(inside(a) || inside(b)))
                sure = false;
            else
                ++k;
            return;
        }
        // The carried ends are within `margin` of the ends taken anew on each
        // axis, so the segments' distance within twice that.
        const float roundDoubt = 3 * margin;
        Collider::Shape carried;
        carried.box = false;
        carried.a = a;
        carried.b = b;
        carried.radius = self.shape.radius;
        const float gap = std::sqrt(Collider::SegmentDistanceSqr(trigger.shape, carried));
        const float reach = trigger.shape.radius + carried.radius;
        if (gap > reach + roundDoubt && !had) return;
        if (gap < reach - roundDoubt && had)
            ++k;
        else
            sure = false;
    });
    if (!sure || k != self.touching.size()) return false;
    self.reach = box;
    return true;
}

bool TriggerContacts::MeasureAgainstChanged(Entry& self)
{
    // The kept contacts with triggers that stayed as they were hold.
    bool dropped = false;
    for (const Touch& touch : self.touching)
        dropped |= TriggerChanged(touch.rank);
    // The changed triggers of its layers; few, unless many changed at once.
    Near(self, changedCount > ChangedWithoutGrid ? &self.reach : nullptr);
    for (size_t w = 0; w < near.size(); ++w)
        near[w] &= dirty[w];
    bool any = dropped;
    ForEachSlot(near, [&](size_t slot) {
        if (Apart(colliders[liveTriggers[slot]].box, self.reach))
            near[slot / 64] &= ~(uint64_t{1} << (slot % 64));
        else
            any = true;
    });
    if (!any) return false;

    // Both in rank order: the kept contacts, merged with the changed triggers
    // that touch it now.
    fresh.clear();
    size_t k = 0;
    auto keepBefore = [&](uint64_t rank) {
        for (; k < self.touching.size() && self.touching[k].rank < rank; ++k)
            if (!TriggerChanged(self.touching[k].rank)) fresh.push_back(self.touching[k]);
    };
    ForEachSlot(near, [&](size_t slot) {
        const Entry& trigger = colliders[liveTriggers[slot]];
        keepBefore(trigger.rank);
        if (!ShapeCurrent(self)) TakeShape(self);
        if (MayTouch(trigger, self.box, self.layer, self.object) && Touching(trigger, self))
            fresh.push_back({trigger.collider, trigger.rank, trigger.life, self.life});
    });
    keepBefore(~uint64_t{0});
    return true;
}

void TriggerContacts::Settle(Entry& self)
{
    // Both lists in rank order: what only the old one has ended, what only
    // the new one has begun (a collider back in play has a new life).
    auto less = [](const Touch& x, const Touch& y) {
        if (x.rank != y.rank) return x.rank < y.rank;
        if (x.triggerLife != y.triggerLife) return x.triggerLife < y.triggerLife;
        return x.selfLife < y.selfLife;
    };
    std::vector<Touch>& old = self.touching;
    size_t i = 0, k = 0;
    while (i < old.size() || k < fresh.size())
    {
        if (k == fresh.size() || (i < old.size() && less(old[i], fresh[k])))
            Note(self, old[i++], ended);
        else if (i == old.size() || less(fresh[k], old[i]))
            Note(self, fresh[k++], begun);
        else
            ++i, ++k;
    }
    contactCount = contactCount - old.size() + fresh.size();
    old.assign(fresh.begin(), fresh.end());
}

bool TriggerContacts::SameSlots() const
{
    if (slotKeys.size() != liveTriggers.size()) return false;
    for (size_t slot = 0; slot < liveTriggers.size(); ++slot)
    {
        const Entry& trigger = colliders[liveTriggers[slot]];
        if (slotKeys[slot].rank != trigger.rank || slotKeys[slot].layer != trigger.layer) return false;
    }
    return true;
}

void TriggerContacts::IndexTriggers(uint32_t layers, bool everything)
{
    // The same triggers in the same slots on the same layers: only the boxes
    // that moved move in the grid, and the layer sets stay.
    if (!everything && layers == indexedLayers && SameSlots())
    {
        dirty.assign(dirty.size(), 0);
        changedCount = 0;
        bool moved = false;
        for (size_t slot = 0; slot < liveTriggers.size(); ++slot)
        {
            const Entry& trigger = colliders[liveTriggers[slot]];
            if (!trigger.changed) continue;
            dirty[slot / 64] |= uint64_t{1} << (slot % 64);
            ++changedCount;
            Box& placed = slotKeys[slot].placed;
            if (SameBits(placed, trigger.box)) continue;
            grid.Move(slot, {placed.lo, placed.hi}, {trigger.box.lo, trigger.box.hi});
            placed = trigger.box;
            moved = true;
        }
        if (moved) grid.Refresh();
        return;
    }
    indexedLayers = layers;
    slotKeys.clear();
    for (size_t slot = 0; slot < liveTriggers.size(); ++slot)
    {
        const Entry& trigger = colliders[liveTriggers[slot]];
        slotKeys.push_back({trigger.rank, trigger.layer, trigger.box});
    }
    grid.Build(liveTriggers.size(), [&](size_t slot) {
        const Box& box = colliders[liveTriggers[slot]].box;
        return std::pair{box.lo, box.hi};
    });
    const size_t words = grid.WordCount();
    dirty.assign(words, 0);
    layerSlots.assign(32 * words, 0);
    // The triggers of each trigger layer, then each collider layer's share.
    uint32_t triggerLayers = 0;
    changedCount = 0;
    near.assign(words, 0);
    byLayer.assign(32 * words, 0);
    for (size_t slot = 0; slot < liveTriggers.size(); ++slot)
    {
        const Entry& trigger = colliders[liveTriggers[slot]];
        const uint64_t bit = uint64_t{1} << (slot % 64);
        byLayer[size_t(trigger.layer) * words + slot / 64] |= bit;
        triggerLayers |= uint32_t{1} << trigger.layer;
        if (trigger.changed)
        {
            dirty[slot / 64] |= bit;
            ++changedCount;
        }
    }
    for (uint32_t wantedLayers = layers; wantedLayers != 0; wantedLayers &= wantedLayers - 1)
    {
        const int layer = std::countr_zero(wantedLayers);
        for (uint32_t rest = triggerLayers; rest != 0; rest &= rest - 1)
        {
            const int from = std::countr_zero(rest);
            if ((meets[size_t(from)] >> layer & 1u) == 0) continue;
            for (size_t w = 0; w < words; ++w)
                layerSlots[size_t(layer) * words + w] |= byLayer[size_t(from) * words + w];
        }
    }
}

void TriggerContacts::Step()
{
    const bool everything = layersChanged;
    layersChanged = false;
    // The triggers gone, changed or moved since the last step (ranks,
    // ascending once sorted): the colliders that stayed look again at those.
    changedTriggers.clear();
    // Gone colliders leave with their contacts, silently; the others' state
    // is read once.
    size_t kept = 0;
    uint32_t wanted = 0;
    // Layers a collider may be newly measured on: its state changed, or it
    // is measured again.
    uint32_t newLayers = 0;
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        Entry& entry = colliders[i];
        const Collider* c = entry.collider.Get();
        if (!c)
        {
            if (entry.trigger) changedTriggers.push_back(entry.rank);
            contactCount -= entry.touching.size();
            continue;
        }
        entry.self = c;
        entry.object = c->GetObject();
        const bool on = c->IsActiveAndEnabled(), trigger = c->IsTrigger();
        const int layer = entry.object->Layer();
        if (on != entry.on || trigger != entry.trigger || layer != entry.layer || c->Life() != entry.life)
        {
            entry.changed = true;
            if (InTable(layer)) newLayers |= uint32_t{1} << layer;
            if (trigger || entry.trigger) changedTriggers.push_back(entry.rank);
            entry.on = on;
            entry.trigger = trigger;
            entry.layer = layer;
            entry.life = c->Life();
        }
        // The layers some active trigger meets: only their colliders are measured.
        if (trigger && on && InTable(layer)) wanted |= meets[size_t(layer)];
        if (kept != i) colliders[kept] = std::move(entry);
        ++kept;
    }
    colliders.resize(kept);

    liveTriggers.clear();
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        Entry& entry = colliders[i];
        entry.slot = NoSlot;
        const int layer = entry.layer;
        const bool measured = InTable(layer) && entry.on && (entry.trigger || (wanted >> layer & 1u) != 0);
        if (measured != entry.measured)
        {
            entry.measured = measured;
            entry.changed = true;
            if (measured) newLayers |= uint32_t{1} << layer;
        }
        if (!measured) continue;
        entry.now = entry.object->LastMove();
        const bool sameShape = entry.cached && entry.shapeVersion == entry.self->ShapeVersion();
        if (entry.trigger)
        {
            // Every trigger's shape is current before any collider is measured.
            if (!sameShape || entry.shapeStamp != entry.now.last)
            {
                TakeShape(entry);
                if (!entry.changed) changedTriggers.push_back(entry.rank);
                entry.changed = true;
            }
            entry.slot = liveTriggers.size();
            liveTriggers.push_back(i);
        }
        else if (!sameShape)
            entry.changed = true;
        else if (entry.now.last != entry.measuredStamp)
            entry.moved = true;
    }
    std::sort(changedTriggers.begin(), changedTriggers.end());
    const bool triggersChanged = everything || !changedTriggers.empty();
    const uint32_t layers = indexedLayers | newLayers;
    if (triggersChanged || !indexed || layers != indexedLayers) IndexTriggers(layers, everything || !indexed);
    indexed = true;

    // A collider whose shape and state stay as they were keeps its contacts
    // with every trigger that does too.
    ended.clear();
    begun.clear();
    for (Entry& entry : colliders)
    {
        const bool exact = everything || entry.changed;
        const bool moved = entry.moved;
        entry.changed = entry.moved = false;
        if (exact)
            MeasureExactly(entry);
        else if (moved)
        {
            if (Unchanged(entry)) continue;
            MeasureExactly(entry);
        }
        else if (!triggersChanged || !entry.measured || !MeasureAgainstChanged(entry))
            continue;
        Settle(entry);
    }

    // Delivered in pair order (lower rank, then higher rank); gathered per
    // collider, so mostly in order already.
    auto less = [](const Contact& x, const Contact& y) {
        if (x.first != y.first) return x.first < y.first;
        if (x.second != y.second) return x.second < y.second;
        if (x.firstLife != y.firstLife) return x.firstLife < y.firstLife;
        return x.secondLife < y.secondLife;
    };
    for (auto* list : {&ended, &begun})
        if (!std::is_sorted(list->begin(), list->end(), less)) std::sort(list->begin(), list->end(), less);

    for (auto& c : ended)
    {
        Collider* a = c.a.Get();
        Collider* b = c.b.Get();
        // Gone, disabled or deactivated (now or since it was found): the
        // contact ends without an exit.
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        if (a->Life() != c.firstLife || b->Life() != c.secondLife) continue;
        Deliver(*a, *b, false);
        if ((a = c.a.Get()) && (b = c.b.Get())) Deliver(*b, *a, false);
    }
    for (auto& c : begun)
    {
        Collider* a = c.a.Get();
        Collider* b = c.b.Get();
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        Deliver(*a, *b, true);
        if ((a = c.a.Get()) && (b = c.b.Get())) Deliver(*b, *a, true);
    }
}

} // namespace Engine
