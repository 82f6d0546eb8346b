/*
 * Keeps a queue of callbacks on one host component and empties it on that component's frame. The
 * static entry point finds or creates the host before queuing.
 */
#include "assets/ManagerBehaviour.h"

#include "platform/Log.h"
#include "platform/engine/Runtime.h"

namespace Kelvo::AssetSystem
{

namespace
{

constexpr const char* NoRuntimeError = "ManagerBehaviour.CallOnNextUpdate: no running engine; the callback is dropped.";

Engine::Handle<ManagerBehaviour>& InstanceHandle()
{
    static Engine::Handle<ManagerBehaviour> handle;
    return handle;
}

} // namespace

ManagerBehaviour* ManagerBehaviour::instance()
{
    auto& handle = InstanceHandle();
    // A cached host that is gone or being destroyed is passed over, and the present runtime is
    // asked for one instead.
    if (ManagerBehaviour* existing = handle.Get(); existing && !existing->IsDestroying())
        return existing;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return nullptr;
    ManagerBehaviour* created = runtime->EnsureSingleton<ManagerBehaviour>(ObjectName);
    handle = created;
    return created;
}

void ManagerBehaviour::Load() { instance(); }

void ManagerBehaviour::CallOnNextUpdate(std::function<void()> callback)
{
    if (!callback)
        return;
    ManagerBehaviour* host = instance();
    if (!host)
    {
        Engine::Log::Error(NoRuntimeError);
        return;
    }
    host->callback.push_back(std::move(callback));
}

void ManagerBehaviour::OnFrame()
{
    if (callback.empty())
        return;
    std::vector<std::function<void()>> pending;
    // The swap empties the member first, so a callback that registers another cannot invalidate
    // the vector being walked.
    pending.swap(callback);
    for (size_t i = 0; i < pending.size(); ++i)
    {
        // If the second of three callbacks throws, i is 1 and only the third is put back; the
        // thrower is not retried.
        try
        {
            pending[i]();
        }
        catch (...)
        {
            // The rest run next frame, before anything registered since.
            callback.insert(callback.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i) + 1, pending.end());
            throw;
        }
    }
}

} // namespace Kelvo::AssetSystem
