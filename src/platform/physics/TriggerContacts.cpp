#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <exception>

#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace Engine
{

void TriggerContacts::Register(Collider* collider) { colliders.push_back({Handle<Collider>(collider), ++nextRank}); }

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
}

void TriggerContacts::SetLayerMeetsOnly(int a, uint32_t mask)
{
    if (!InTable(a)) return;
    for (int b = 0; b < 32; ++b)
        SetLayersMeet(a, b, (mask >> b & 1u) != 0);
}

void TriggerContacts::ResetLayers() { meets = AllLayers(); }

void TriggerContacts::Deliver(Collider& self, Collider& other, bool enter)
{
    Object* object = self.GetObject();
    std::vector<Handle<Component>> receivers;
    receivers.reserve(static_cast<size_t>(object->ComponentCount()));
    for (int i = 0; i < object->ComponentCount(); ++i)
        receivers.emplace_back(object->ComponentAt(i));
    for (auto& h : receivers)
    {
        Component* c = h.Get();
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
}

void TriggerContacts::Step()
{
    std::erase_if(colliders, [](const Entry& e) { return !e.collider; });
    found.clear();
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        Collider* trigger = colliders[i].collider.Get();
        if (!trigger->IsTrigger() || !trigger->IsActiveAndEnabled()) continue;
        const Collider::Shape shape = trigger->WorldShape();
        const uint32_t layerMeets = meets[size_t(trigger->Layer() & 31)];
        const bool layered = InTable(trigger->Layer());
        for (size_t j = 0; j < colliders.size(); ++j)
        {
            if (i == j) continue;
            Collider* other = colliders[j].collider.Get();
            // Two triggers make one pair, found from the earlier one.
            if (other->IsTrigger() && j < i) continue;
            if (!other->IsActiveAndEnabled() || other->GetObject() == trigger->GetObject()) continue;
            if (!layered || !InTable(other->Layer()) || (layerMeets >> other->Layer() & 1u) == 0) continue;
            if (!Collider::Overlaps(shape, other->WorldShape())) continue;
            const bool lowFirst = i < j;
            const Entry& lo = lowFirst ? colliders[i] : colliders[j];
            const Entry& hi = lowFirst ? colliders[j] : colliders[i];
            Collider* loCollider = lo.collider.Get();
            Collider* hiCollider = hi.collider.Get();
            found.push_back({lo.rank, hi.rank, loCollider->Life(), hiCollider->Life(), lo.collider, hi.collider});
        }
    }
    auto less = [](const Contact& x, const Contact& y) {
        if (x.first != y.first) return x.first < y.first;
        if (x.second != y.second) return x.second < y.second;
        if (x.firstLife != y.firstLife) return x.firstLife < y.firstLife;
        return x.secondLife < y.secondLife;
    };
    std::sort(found.begin(), found.end(), less);

    std::vector<Contact> ended, begun;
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
