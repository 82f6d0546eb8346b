#pragma once
// Multicast events with delegate semantics: listeners run synchronously in the
// order they were added; the listener list is captured when the event is raised,
// so a listener may add or remove listeners (itself included) while it runs and
// the change takes effect from the next raise. Raising with no listeners does
// nothing. An exception thrown by a listener stops the raise and reaches the
// caller, as a throwing delegate would.
//
// A raise allocates nothing unless it nests deeper than earlier raises, or
// more listeners leave during it than the event ever held: each depth keeps
// its own capture buffer, so a listener raising the same event captures into
// the next one, leaving the outer list alone. The buffers outlive
// the event while a raise runs, so a listener may even destroy its event.
//
// The capture holds plain pointers (the battle's clock raises hundreds of
// listeners every frame): a listener removed, cleared or destroyed with its
// event while a raise runs is kept alive beside the buffers until the
// outermost raise ends, so a captured pointer never dangles.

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
        Prepare();
        return id;
    }
    // The id the next Add issues, for a listener that must know its own.
    ListenerId NextId() const { return lastId + 1; }
    // Removes one listener; unknown ids (and 0) are ignored. Returns whether it was there.
    bool Remove(ListenerId id)
    {
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (it->id == id)
            {
                Retire(it->fn);
                listeners.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { RetireAll(); }
    size_t Count() const { return listeners.size(); }
    bool Empty() const { return listeners.empty(); }

    // Runs every listener present at the start of the raise, in order. A listener
    // removed during the raise still runs this time if it had not run yet, as with
    // a captured invocation list.
    void Raise(Args... args) const
    {
        if (listeners.empty()) return;
        Prepare();
        // Held for the raise: the event may go away inside a listener.
        std::shared_ptr<Captures> state = captures;
        if (state->depth == state->buffers.size()) state->buffers.push_back(std::make_unique<Buffer>());
        Buffer& captured = *state->buffers[state->depth];
        captured.reserve(listeners.size());
        for (const auto& entry : listeners)
            captured.push_back(entry.fn.get());
        DepthGuard guard{*state, captured};
        for (const Listener* fn : captured)
            (*fn)(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    Event() = default;
    // A copy takes the listeners, never the capture buffers of a raise in progress.
    Event(const Event& other) : listeners(other.listeners), lastId(other.lastId) { Prepare(); }
    Event& operator=(const Event& other)
    {
        if (this == &other) return *this;
        RetireAll();
        listeners = other.listeners;
        lastId = other.lastId;
        Prepare();
        return *this;
    }
    ~Event() { RetireAll(); }

  private:
    struct Entry
    {
        ListenerId id;
        std::shared_ptr<Listener> fn; // shared with copies of the event
    };
    using Buffer = std::vector<const Listener*>;
    // One capture buffer per nesting depth of raises, kept with its capacity,
    // and the listeners that left the event while a raise ran.
    struct Captures
    {
        std::vector<std::unique_ptr<Buffer>> buffers;
        std::vector<std::shared_ptr<Listener>> retired;
        size_t depth = 0;
    };
    // Leaves the depth and drops the captured references, also when a listener
    // throws; the outermost raise lets the retired listeners go.
    struct DepthGuard
    {
        Captures& state;
        Buffer& captured;
        DepthGuard(Captures& s, Buffer& c) : state(s), captured(c) { ++state.depth; }
        ~DepthGuard()
        {
            captured.clear();
            if (--state.depth == 0) state.retired.clear();
        }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    };
    // The outermost raise's buffer is made, with room for every listener, when
    // listeners come (which allocates anyway), so the raises that follow do not
    // allocate, the first one included.
    void Prepare() const
    {
        if (listeners.empty()) return;
        if (!captures) captures = std::make_shared<Captures>();
        if (captures->buffers.empty()) captures->buffers.push_back(std::make_unique<Buffer>());
        if (captures->depth == 0)
        {
            captures->buffers[0]->reserve(listeners.size());
            // Room to keep every listener alive should all leave during a raise
            // (a unit's death unsubscribes its watchers from the event raising it).
            captures->retired.reserve(listeners.size());
        }
    }
    // A listener leaving the event stays alive until the raises that may have
    // captured it are over.
    void Retire(std::shared_ptr<Listener>& fn)
    {
        if (captures && captures->depth > 0) captures->retired.push_back(std::move(fn));
    }
    void RetireAll()
    {
        if (captures && captures->depth > 0)
            for (auto& entry : listeners)
                Retire(entry.fn);
        listeners.clear();
    }

    std::vector<Entry> listeners;
    ListenerId lastId = 0;
    mutable std::shared_ptr<Captures> captures;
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
