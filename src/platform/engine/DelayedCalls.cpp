/*
 * Keeps a component's delayed calls in one list, in the order they were scheduled, and runs those
 * whose due time the runtime's clock has reached. Cancelling only marks an entry; marked entries
 * are erased when no RunDue is walking the list. That lets a running call schedule, cancel or even
 * start another run without disturbing the walk.
 */
#include "platform/engine/DelayedCalls.h"

#include <cmath>
#include <exception>

#include "platform/Log.h"
#include "platform/engine/Runtime.h"

namespace Engine
{
namespace
{
// A call due at N seconds runs on the frame that reaches N despite rounding.
constexpr double TimeTolerance = 1e-9;
} // namespace

void DelayedCalls::Schedule(Component* owner, std::string name, double delay, double interval,
                            std::function<void()> call)
{
    if (!call) return;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (!std::isfinite(interval) || interval < 0) interval = 0;
    auto c = std::make_unique<Call>();
    c->owner = owner;
    c->ownerAddress = owner;
    c->name = std::move(name);
    c->due = runtime.Clock().time + delay;
    c->interval = interval;
    c->call = std::move(call);
    calls.push_back(std::move(c));
}

void DelayedCalls::Cancel(const Component* owner, const std::string* name)
{
    // The plain address rejects foreign entries cheaply; the handle then rules out an entry whose
    // owner died and whose address a new component has taken over.
    for (auto& c : calls)
        if (!c->cancelled && c->ownerAddress == owner && c->owner.Get() == owner &&
            (!name || c->name == *name))
            c->cancelled = true;
}

bool DelayedCalls::IsPending(const Component* owner, const std::string* name) const
{
    for (const auto& c : calls)
        if (!c->cancelled && c->owner.Get() == owner && (!name || c->name == *name)) return true;
    return false;
}

void DelayedCalls::RunDue()
{
    ++running;
    double now = runtime.Clock().time;
    // Calls added during this run lie beyond n and wait for the next run, even with a delay of 0.
    size_t n = calls.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The Call itself stays put when a push_back moves the list's storage, because the list
        // holds pointers.
        Call* c = calls[i].get();
        if (c->cancelled) continue;
        Component* owner = c->owner.Get();
        if (!owner)
        {
            c->cancelled = true;
            continue;
        }
        if (owner->IsDestroying() || now + TimeTolerance < c->due) continue;
        // Steps from the due time, not from now, so lateness does not add up: due at 1.0 with
        // interval 0.5 and run at 1.2, it is next due at 1.5.
        if (c->interval > 0)
            c->due += c->interval;
        else
            c->cancelled = true;
        auto call = c->call; // the call may cancel itself or schedule more
        try
        {
            call();
        }
        catch (const std::exception& e)
        {
            Log::Exception(e.what());
        }
    }
    if (--running == 0) std::erase_if(calls, [](const std::unique_ptr<Call>& c) { return c->cancelled; });
}

void DelayedCalls::CancelEverything()
{
    for (auto& c : calls)
        c->cancelled = true;
    if (running == 0) calls.clear();
}

} // namespace Engine
