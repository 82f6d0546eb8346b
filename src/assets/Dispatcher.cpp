/*
 * Keeps the queue and its lock in function-level statics, so workers can queue work before the
 * component exists. OnFrame swaps the queue out under the lock and runs it unlocked.
 */
#include "assets/Dispatcher.h"

#include "platform/engine/Runtime.h"

namespace Kelvo
{

namespace
{

Engine::Handle<Dispatcher>& InstanceHandle()
{
    static Engine::Handle<Dispatcher> handle;
    return handle;
}

} // namespace

std::mutex& Dispatcher::locker()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& Dispatcher::callback()
{
    static std::vector<std::function<void()>> pending;
    return pending;
}

void Dispatcher::Invoke(std::function<void()> work)
{
    if (!work)
        return;
    std::lock_guard lock(locker());
    callback().push_back(std::move(work));
}

void Dispatcher::Initialize()
{
    // Without a current runtime nothing is created, and queued work stays pending.
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        InstanceHandle() = runtime->EnsureSingleton<Dispatcher>(ObjectName);
}

Dispatcher* Dispatcher::instance() { return InstanceHandle().Get(); }

size_t Dispatcher::PendingCount()
{
    std::lock_guard lock(locker());
    return callback().size();
}

void Dispatcher::OnFrame()
{
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard lock(locker());
        pending.swap(callback());
    }
    for (size_t i = 0; i < pending.size(); ++i)
    {
        try
        {
            pending[i]();
        }
        catch (...)
        {
            std::lock_guard lock(locker());
            auto& queue = callback();
            // The work that threw is dropped, and the rest goes back ahead of newer entries to
            // keep the order: if B of A, B, C throws while D is queued, the queue becomes C, D.
            queue.insert(queue.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i) + 1, pending.end());
            throw;
        }
    }
}

} // namespace Kelvo
