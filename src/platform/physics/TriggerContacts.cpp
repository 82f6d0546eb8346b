#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <exception>

#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace Engine
{

void TriggerContacts::Register(Collider* collider) { colliders.push_back({Handle<Collider>(collider), ++nextRank}); }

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
        for (size_t j = 0; j < colliders.size(); ++j)
        {
            if (i == j) continue;
            Collider* other = colliders[j].collider.Get();
            // Two triggers make one pair, found from the earlier one.
            if (other->IsTrigger() && j < i) continue;
            if (!other->IsActiveAndEnabled() || other->GetObject() == trigger->GetObject()) continue;
            if (!Collider::Overlaps(shape, other->WorldShape())) continue;
            const bool lowFirst = i < j;
            const Entry& lo = lowFirst ? colliders[i] : colliders[j];
            const Entry& hi = lowFirst ? colliders[j] : colliders[i];
            found.push_back({lo.rank, hi.rank, lo.collider, hi.collider});
        }
    }
    auto less = [](const Contact& x, const Contact& y)
    { return x.first != y.first ? x.first < y.first : x.second < y.second; };
    std::sort(found.begin(), found.end(), less);

    std::vector<Contact> ended, begun;
    std::set_difference(contacts.begin(), contacts.end(), found.begin(), found.end(), std::back_inserter(ended), less);
    std::set_difference(found.begin(), found.end(), contacts.begin(), contacts.end(), std::back_inserter(begun), less);
    contacts.swap(found);

    for (auto& c : ended)
    {
        Collider* a = c.a.Get();
        Collider* b = c.b.Get();
        // Gone, disabled or deactivated: the contact ends without an exit.
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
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
