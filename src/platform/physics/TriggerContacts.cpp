#include "platform/physics/TriggerContacts.h"

#include <algorithm>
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

void TriggerContacts::Register(Collider* collider)
{
    Entry entry;
    entry.collider = Handle<Collider>(collider);
    entry.rank = ++nextRank;
    colliders.push_back(entry);
    settled = false;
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
    settled = false;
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
    settled = false;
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

void TriggerContacts::Step()
{
    const bool left = std::erase_if(colliders, [](const Entry& e) { return !e.collider; }) != 0;
    bool same = settled && !left;
    settled = true;
    // The layers some active trigger meets: only their colliders are measured,
    // and each one's world shape is taken once per step.
    uint32_t wanted = 0;
    for (Entry& entry : colliders)
    {
        const Collider* c = entry.collider.Get();
        const bool on = c->IsActiveAndEnabled(), trigger = c->IsTrigger();
        const int layer = c->Layer();
        if (on != entry.on || trigger != entry.trigger || layer != entry.layer || c->Life() != entry.life)
        {
            same = false;
            entry.on = on;
            entry.trigger = trigger;
            entry.layer = layer;
            entry.life = c->Life();
        }
        if (trigger && on && InTable(layer)) wanted |= meets[size_t(layer)];
    }
    live.clear();
    boxes.clear();
    liveTriggers.clear();
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        Entry& entry = colliders[i];
        const int layer = entry.layer;
        const bool trigger = entry.trigger;
        if (!InTable(layer) || !entry.on || (!trigger && (wanted >> layer & 1u) == 0)) continue;
        Collider* c = entry.collider.Get();
        const uint64_t stamp = c->GetObject()->WorldStamp();
        if (!entry.cached || entry.worldStamp != stamp || entry.shapeVersion != c->ShapeVersion())
        {
            entry.shape = c->WorldShape();
            entry.box = BoxOf(entry.shape);
            entry.worldStamp = stamp;
            entry.shapeVersion = c->ShapeVersion();
            entry.cached = true;
            same = false;
        }
        if (trigger) liveTriggers.push_back(live.size());
        live.push_back({i, c, c->GetObject(), layer, trigger, &entry.shape});
        boxes.push_back(entry.box);
    }
    // Every collider as the last step found it: the same pairs again.
    if (same) return;
    found.clear();
    for (const size_t at : liveTriggers)
    {
        const Live& a = live[at];
        const Box ab = boxes[at];
        const uint32_t layerMeets = meets[size_t(a.layer)];
        for (size_t j = 0; j < boxes.size(); ++j)
        {
            // Most colliders are far from a given trigger: their boxes part first.
            const Box& bb = boxes[j];
            if (ab.hi.x < bb.lo.x || bb.hi.x < ab.lo.x || ab.hi.z < bb.lo.z || bb.hi.z < ab.lo.z || ab.hi.y < bb.lo.y ||
                bb.hi.y < ab.lo.y)
                continue;
            if (j == at) continue;
            const Live& b = live[j];
            // Two triggers make one pair, found from the earlier one.
            if (b.trigger && b.index < a.index) continue;
            if (b.object == a.object || (layerMeets >> b.layer & 1u) == 0) continue;
            // A capsule with an end inside a box overlaps it (the usual case of
            // a unit inside a volume), without the exact test.
            auto endIn = [](const Collider::Shape& box, const Collider::Shape& round) {
                return box.box && !round.box && (box.bounds.Contains(round.a) || box.bounds.Contains(round.b));
            };
            const bool endInside = endIn(*a.shape, *b.shape) || endIn(*b.shape, *a.shape);
            if (!endInside && !Collider::Overlaps(*a.shape, *b.shape)) continue;
            const Live& lo = a.index < b.index ? a : b;
            const Live& hi = a.index < b.index ? b : a;
            found.push_back({colliders[lo.index].rank, colliders[hi.index].rank, lo.collider->Life(),
                             hi.collider->Life(), colliders[lo.index].collider, colliders[hi.index].collider});
        }
    }
    auto less = [](const Contact& x, const Contact& y) {
        if (x.first != y.first) return x.first < y.first;
        if (x.second != y.second) return x.second < y.second;
        if (x.firstLife != y.firstLife) return x.firstLife < y.firstLife;
        return x.secondLife < y.secondLife;
    };
    // Found in collider order but for pairs whose trigger came later: mostly sorted.
    if (!std::is_sorted(found.begin(), found.end(), less)) std::sort(found.begin(), found.end(), less);

    ended.clear();
    begun.clear();
    std::set_difference(contacts.begin(), contacts.end(), found.begin(), found.end(), std::back_inserter(ended), less);
    std::set_difference(found.begin(), found.end(), contacts.begin(), contacts.end(), std::back_inserter(begun), less);
    contacts.swap(found);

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
