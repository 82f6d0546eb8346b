/*
 * Keeps one process-wide update event and raises it from two drivers, the component's frame
 * callback and the editor's tick. Both test the same playing flag with opposite outcomes, so only
 * one of them raises the event in a given state.
 */
#include "assets/MainThread.h"

#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"

namespace Kelvo::AssetSystem
{

bool MainThread::editorInitialized = false;

// Recursive because listeners run with the lock held: one that subscribes or unsubscribes from
// inside the event locks again on the same thread, which would deadlock a plain mutex.
std::recursive_mutex& MainThread::locker()
{
    static std::recursive_mutex mutex;
    return mutex;
}

Engine::Event<>& MainThread::onUpdate()
{
    static Engine::Event<> event;
    return event;
}

Engine::ListenerId MainThread::AddOnUpdate(std::function<void()> listener)
{
    std::lock_guard lock(locker());
    return onUpdate().Add(std::move(listener));
}

bool MainThread::RemoveOnUpdate(Engine::ListenerId id)
{
    std::lock_guard lock(locker());
    return onUpdate().Remove(id);
}

void MainThread::RuntimeInitialize()
{
    // Without a current runtime this does nothing.
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        runtime->EnsureSingleton<MainThread>(ObjectName);
}

void MainThread::EditorUpdate()
{
    std::lock_guard lock(locker());
    if (!Engine::PlatformInfo::IsPlaying())
        onUpdate().Raise();
}

void MainThread::OnFrame()
{
    std::lock_guard lock(locker());
    if (Engine::PlatformInfo::IsPlaying())
        onUpdate().Raise();
}

} // namespace Kelvo::AssetSystem
