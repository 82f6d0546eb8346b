/*
 * Keeps one process-wide table from type name to factory, and a queue of work that factories
 * postpone. A tree builder looks factories up while adding components, then drains the queue once
 * the outermost tree stands.
 */
#include "foundation/content/ComponentRegistry.h"

namespace Kelvo::Content
{

std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentRegistry::Entries()
{
    // Created on first use, so a registration made during static initialisation still finds a
    // constructed map.
    static std::map<std::string, Factory, std::less<>> entries;
    return entries;
}

void ComponentRegistry::Register(std::string typeName, Factory factory)
{
    Entries().insert_or_assign(std::move(typeName), std::move(factory));
}

void ComponentRegistry::Unregister(std::string_view typeName)
{
    auto& e = Entries();
    if (auto it = e.find(typeName); it != e.end())
        e.erase(it);
}

std::vector<std::string> ComponentRegistry::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : Entries())
        names.push_back(name);
    return names;
}

const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view typeName)
{
    auto& e = Entries();
    auto it = e.find(typeName);
    return it == e.end() ? nullptr : &it->second;
}

std::vector<std::function<void()>>& ComponentRegistry::Pending()
{
    static std::vector<std::function<void()>> pending;
    return pending;
}

void ComponentRegistry::AfterTree(std::function<void()> work)
{
    if (work)
        Pending().push_back(std::move(work));
}

void ComponentRegistry::RunAfterTree()
{
    // Work may queue more work; take the list first so that runs too.
    while (!Pending().empty())
    {
        std::vector<std::function<void()>> now;
        // Work that queues more must not grow the vector being looped over. If A and B are queued
        // and A adds C, the order is A, B, C.
        now.swap(Pending());
        for (auto& work : now)
            work();
    }
}

} // namespace Kelvo::Content
