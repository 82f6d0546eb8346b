#include "platform/physics/TriggerContacts.h"

#include <algorithm>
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

bool TriggerContacts::MayTouch(const Entry& trigger, const Box& box, int layer, const Object* object) const
{
    // Most colliders are far from a given trigger: their boxes part first.
    return !Apart(trigger.box, box) && (meets[size_t(trigger.layer)] >> layer & 1u) != 0 &&
           trigger.collider.Get()->GetObject() != object;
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

void TriggerContacts::TakeShape(Entry& entry, const Collider& collider)
{
    entry.shape = collider.WorldShape();
    entry.box = BoxOf(entry.shape);
    // Wider than the rounding between the shape carried along and one taken anew.
    entry.margin = 1e-4f * (1 + Largest(entry.box.lo) + Largest(entry.box.hi));
    entry.shapeStamp = entry.now.last;
    entry.shapeVersion = collider.ShapeVersion();
    entry.cached = true;
    const Object* mover = entry.now.mover;
    entry.mover = mover;
    entry.moverPosition = mover->LocalPosition();
    entry.moverRotation = mover->LocalRotation();
    entry.moverScale = mover->LocalScale();
}

bool TriggerContacts::Unchanged(const Entry& self) const
{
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
    const Object* object = self.collider.Get()->GetObject();
    // Each trigger must give, for sure, what the kept contacts say: apart, or
    // an end well inside a box.
    size_t k = 0;
    for (const size_t at : liveTriggers)
    {
        const Entry& trigger = colliders[at];
        const bool had = k < self.touching.size() && self.touching[k].rank == trigger.rank;
        if (had) ++k;
        const Box& tb = trigger.box;
        bool touches = false;
        if (!MayTouch(trigger, box, self.layer, object))
            touches = false;
        else if (trigger.shape.box)
        {
            const Vector3 lo = tb.lo + m, hi = tb.hi - m;
            auto inside = [&](Vector3 p) {
                return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
            };
            if (!inside(a) && !inside(b)) return false;
            touches = true;
        }
        else
            return false;
        if (touches != had) return false;
    }
    return k == self.touching.size();
}

void TriggerContacts::Measure(size_t index, bool exact)
{
    Entry& self = colliders[index];
    self.changed = self.moved = false;
    fresh.clear();
    if (self.measured)
    {
        const Collider* collider = self.collider.Get();
        const uint64_t stamp = self.now.last;
        const bool same = !exact && Unchanged(self);
        self.measuredStamp = stamp;
        if (same) return;
        if (!self.cached || self.shapeStamp != stamp || self.shapeVersion != collider->ShapeVersion())
            TakeShape(self, *collider);
        const Box box = self.box;
        const Object* object = collider->GetObject();
        for (const size_t at : liveTriggers)
        {
            // Two triggers make one pair, kept by the later one.
            if (self.trigger && at >= index) break;
            const Entry& trigger = colliders[at];
            if (!MayTouch(trigger, box, self.layer, object)) continue;
            // A capsule with an end inside a box overlaps it (the usual case of
            // a unit inside a volume), without the exact test.
            auto endIn = [](const Collider::Shape& volume, const Collider::Shape& round) {
                return volume.box && !round.box && (volume.bounds.Contains(round.a) || volume.bounds.Contains(round.b));
            };
            const bool endInside = endIn(trigger.shape, self.shape) || endIn(self.shape, trigger.shape);
            if (!endInside && !Collider::Overlaps(trigger.shape, self.shape)) continue;
            fresh.push_back({trigger.collider, trigger.rank, trigger.life, self.life});
        }
    }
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

void TriggerContacts::Step()
{
    bool triggersChanged = layersChanged;
    layersChanged = false;
    // Gone colliders leave with their contacts, silently.
    std::erase_if(colliders, [&](const Entry& e) {
        if (e.collider) return false;
        triggersChanged |= e.trigger;
        contactCount -= e.touching.size();
        return true;
    });
    // The layers some active trigger meets: only their colliders are measured.
    uint32_t wanted = 0;
    for (Entry& entry : colliders)
    {
        const Collider* c = entry.collider.Get();
        const bool on = c->IsActiveAndEnabled(), trigger = c->IsTrigger();
        const int layer = c->Layer();
        if (on != entry.on || trigger != entry.trigger || layer != entry.layer || c->Life() != entry.life)
        {
            entry.changed = true;
            triggersChanged |= trigger || entry.trigger;
            entry.on = on;
            entry.trigger = trigger;
            entry.layer = layer;
            entry.life = c->Life();
        }
        if (trigger && on && InTable(layer)) wanted |= meets[size_t(layer)];
    }
    liveTriggers.clear();
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        Entry& entry = colliders[i];
        const int layer = entry.layer;
        const bool measured = InTable(layer) && entry.on && (entry.trigger || (wanted >> layer & 1u) != 0);
        if (measured != entry.measured)
        {
            entry.measured = measured;
            entry.changed = true;
        }
        if (!measured) continue;
        const Collider* c = entry.collider.Get();
        entry.now = c->GetObject()->LastMove();
        const uint64_t stamp = entry.now.last;
        const bool sameShape = entry.cached && entry.shapeVersion == c->ShapeVersion();
        if (entry.trigger)
        {
            // Every trigger's shape is current before any collider is measured.
            if (!sameShape || entry.shapeStamp != stamp)
            {
                TakeShape(entry, *c);
                entry.changed = true;
                triggersChanged = true;
            }
            liveTriggers.push_back(i);
        }
        else if (!sameShape)
            entry.changed = true;
        else if (stamp != entry.measuredStamp)
            entry.moved = true;
    }
    // A collider whose shape and state stay as they were keeps its contacts
    // while every trigger does too.
    ended.clear();
    begun.clear();
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        const Entry& entry = colliders[i];
        if (triggersChanged || entry.changed || entry.moved) Measure(i, triggersChanged || entry.changed);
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
