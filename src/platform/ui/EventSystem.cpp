/*
 * Answers which event system is current, and whether pointer input is delivered, from two static
 * lists of handles shared by all runtimes. Creation adds to one list; activation and deactivation
 * keep the other in step. Since the lists span runtimes, a query filters by runtime, after pruning
 * dead handles so that the rest can be dereferenced.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Engine
{

namespace
{

struct Lists
{
    std::vector<Handle<EventSystem>> all; // in creation order
    std::vector<Handle<EventSystem>> on;  // switched on, in the order they were
};

Lists& L()
{
    static Lists lists;
    return lists;
}

void Prune(std::vector<Handle<EventSystem>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<EventSystem>& h) { return !h; }),
               list.end());
}

bool InCurrentRuntime(const EventSystem& system)
{
    const Object* object = system.GetObject();
    return &object->GetRuntime() == Runtime::Current() && !object->IsTemplate();
}

} // namespace

EventSystem* EventSystem::Current()
{
    Prune(L().on);
    for (const auto& h : L().on)
        if (InCurrentRuntime(*h) && h->IsActiveAndEnabled()) return h.Get();
    return nullptr;
}

bool EventSystem::DeliversInput()
{
    if (Current()) return true;
    // Reached only without a current system. One switched-off, non-template system in this runtime
    // is then enough to stop delivery; systems of other runtimes don't count.
    Prune(L().all);
    return std::none_of(L().all.begin(), L().all.end(),
                        [](const Handle<EventSystem>& h) { return InCurrentRuntime(*h); });
}

void EventSystem::OnCreate()
{
    L().all.push_back(Handle<EventSystem>(this));
}

void EventSystem::OnActivate()
{
    L().on.push_back(Handle<EventSystem>(this));
}

void EventSystem::OnDeactivate()
{
    auto& on = L().on;
    on.erase(std::remove_if(on.begin(), on.end(),
                            [this](const Handle<EventSystem>& h) { return !h || h.Get() == this; }),
             on.end());
}

} // namespace Engine
