#pragma once
// Multicast events with delegate semantics: listeners run synchronously in the
// order they were added; the listener list is captured when the event is raised,
// so a listener may add or remove listeners (itself included) while it runs and
// the change takes effect from the next raise. Raising with no listeners does
// nothing. An exception thrown by a listener stops the raise and reaches the
// caller, as a throwing delegate would.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine
{

// Names one added listener; 0 is never issued.
using ListenerId = uint64_t;

template <typename... Args> class Event
{
  public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener at the end; returns the id to remove it with. An empty
    // function is ignored and gets id 0.
    ListenerId Add(Listener listener)
    {
        if (!listener) return 0;
        ListenerId id = ++lastId;
        listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    // Removes one listener; unknown ids (and 0) are ignored. Returns whether it was there.
    bool Remove(ListenerId id)
    {
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (it->id == id)
            {
                listeners.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { listeners.clear(); }
    size_t Count() const { return listeners.size(); }
    bool Empty() const { return listeners.empty(); }

    // Runs every listener present at the start of the raise, in order. A listener
    // removed during the raise still runs this time if it had not run yet, as with
    // a captured invocation list.
    void Raise(Args... args) const
    {
        if (listeners.empty()) return;
        std::vector<std::shared_ptr<Listener>> captured;
        captured.reserve(listeners.size());
        for (const auto& entry : listeners)
            captured.push_back(entry.fn);
        for (const auto& fn : captured)
            (*fn)(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  private:
    struct Entry
    {
        ListenerId id;
        std::shared_ptr<Listener> fn; // shared so a raise in progress keeps it alive
    };
    std::vector<Entry> listeners;
    ListenerId lastId = 0;
};

// Removes its listener from its event when it goes out of scope. The event must
// outlive the subscription.
class Subscription
{
  public:
    Subscription() = default;
    template <typename... Args>
    Subscription(Event<Args...>& event, ListenerId id) : remover([&event, id] { event.Remove(id); })
    {
    }
    Subscription(Subscription&& other) noexcept : remover(std::move(other.remover))
    {
        other.remover = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            remover = std::move(other.remover);
            other.remover = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Release(); }

    void Release()
    {
        if (remover)
        {
            auto r = std::move(remover);
            remover = nullptr;
            r();
        }
    }

  private:
    std::function<void()> remover;
};

} // namespace Engine
