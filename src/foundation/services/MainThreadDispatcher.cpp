/*
 * Passes work to the main thread through two pairs of queues under one lock: the live dispatcher's
 * own, and a file-level pair for times without one. The instance pointer decides which pair
 * RunOnMainThread fills. OnCreate and OnDestroyed move the contents across under the same lock
 * that changes the pointer, so no item lands in a queue that was just left behind. OnFrame then
 * empties the dispatcher's pair.
 */
#include "foundation/services/MainThreadDispatcher.h"

#include <optional>
#include <utility>

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Kelvo
{

namespace
{
// Work handed over while no dispatcher lives; guarded by the dispatcher's lock.
std::deque<Engine::Routine>& WaitingRoutines()
{
    static std::deque<Engine::Routine> queue;
    return queue;
}
std::deque<std::function<void()>>& WaitingActions()
{
    static std::deque<std::function<void()>> queue;
    return queue;
}

// Appends behind what the target already holds, keeping the order. The caller must hold the lock.
// Moving leaves emptied items behind, hence the clear.
template <typename T> void MoveAll(std::deque<T>& from, std::deque<T>& to)
{
    for (auto& item : from)
        to.push_back(std::move(item));
    from.clear();
}
} // namespace

MainThreadDispatcher* MainThreadDispatcher::instance = nullptr;
std::mutex MainThreadDispatcher::_lock;

void MainThreadDispatcher::Initialize()
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
    {
        Engine::Log::Error(NoRuntimeLog);
        return;
    }
    Engine::Object* object = runtime->CreateObject(ObjectName);
    object->MarkSurviveSceneLoads();
    object->AddComponent<MainThreadDispatcher>();
}

MainThreadDispatcher* MainThreadDispatcher::Instance()
{
    std::lock_guard lock(_lock);
    return instance;
}

void MainThreadDispatcher::RunOnMainThread(Engine::Routine routine)
{
    std::lock_guard lock(_lock);
    (instance ? instance->_routineQueue : WaitingRoutines()).push_back(std::move(routine));
}

void MainThreadDispatcher::RunOnMainThread(std::function<void()> action)
{
    // Calling an empty std::function throws, so an empty action is never queued.
    if (!action) return;
    std::lock_guard lock(_lock);
    (instance ? instance->_delegateQueue : WaitingActions()).push_back(std::move(action));
}

size_t MainThreadDispatcher::WaitingCount()
{
    std::lock_guard lock(_lock);
    return WaitingRoutines().size() + WaitingActions().size();
}

void MainThreadDispatcher::DiscardWaiting()
{
    // The swapped-out work is destroyed after the lock is released. A captured object whose
    // destructor hands over more work would otherwise lock the same non-recursive mutex twice.
    std::deque<Engine::Routine> routines;
    std::deque<std::function<void()>> actions;
    {
        std::lock_guard lock(_lock);
        routines.swap(WaitingRoutines());
        actions.swap(WaitingActions());
    }
}

void MainThreadDispatcher::OnCreate()
{
    {
        std::lock_guard lock(_lock);
        if (!instance)
        {
            instance = this;
            MoveAll(WaitingRoutines(), _routineQueue);
            MoveAll(WaitingActions(), _delegateQueue);
        }
        else
        {
            Engine::Destroy(GetObject());
            return;
        }
    }
    // The lock is released by now because the receiver below takes it itself through
    // RunOnMainThread.
    GetObject()->MarkSurviveSceneLoads();
    // Posts to the main thread (worker results) now come through this dispatcher;
    // any that waited in the engine's default queue move over in order.
    Engine::MainThread::SetReceiver([](std::function<void()> action) { RunOnMainThread(std::move(action)); });
}

void MainThreadDispatcher::OnDestroyed()
{
    {
        std::lock_guard lock(_lock);
        // A duplicate that OnCreate turned away ends here, leaving the live dispatcher's receiver
        // and queues alone.
        if (instance != this) return;
    }
    Engine::MainThread::SetReceiver(nullptr);
    std::lock_guard lock(_lock);
    instance = nullptr;
    // Work not yet run is kept for the next dispatcher rather than lost.
    MoveAll(_routineQueue, WaitingRoutines());
    MoveAll(_delegateQueue, WaitingActions());
}

bool MainThreadDispatcher::TakeAction(std::function<void()>& out)
{
    std::lock_guard lock(_lock);
    if (_delegateQueue.empty()) return false;
    out = std::move(_delegateQueue.front());
    _delegateQueue.pop_front();
    return true;
}

void MainThreadDispatcher::OnFrame()
{
    for (;;)
    {
        std::optional<Engine::Routine> routine;
        {
            std::lock_guard lock(_lock);
            if (_routineQueue.empty()) break;
            routine.emplace(std::move(_routineQueue.front()));
            _routineQueue.pop_front();
        }
        // Started without the lock, so the routine may itself call RunOnMainThread.
        StartRoutine(std::move(*routine));
    }
    std::function<void()> action;
    while (TakeAction(action))
    {
        // Emptying action here means the captures die with call, outside the lock, and not when
        // TakeAction assigns the next item while holding it.
        auto call = std::exchange(action, {});
        call();
    }
}

void KeepAcrossScenes::OnCreate()
{
    GetObject()->MarkSurviveSceneLoads();
}

} // namespace Kelvo
