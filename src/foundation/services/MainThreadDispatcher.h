#pragma once
// The one bridge from other threads back to the main thread. Any thread hands
// over an action, or a routine that resumes on later frames; the dispatcher's
// frame on the main thread first starts the waiting routines, then calls the
// waiting actions, each in the order handed over. Work handed over while a
// drain step runs joins that step (routines handed over by actions wait a frame).
//
// The dispatcher also receives Engine::MainThread::Post (the worker pool's
// results) while it lives. Work handed over while no dispatcher lives (before
// start-up, or after its object was destroyed) is kept, in order, and run by the
// next dispatcher; nothing is dropped or run on the wrong thread.
//
// One lock guards the queues; it is never held while work runs.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Kelvo
{

class MainThreadDispatcher final : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "MainThreadDispatcher";
    static constexpr const char* NoRuntimeLog =
        "MainThreadDispatcher.Initialize: no engine runtime is running";

    MainThreadDispatcher() = default;
    // One per run: never copied by an instantiation.
    MainThreadDispatcher(const MainThreadDispatcher&) = delete;

    // Start-up hook: creates the persistent object "MainThreadDispatcher" with
    // the dispatcher. A second one destroys itself (see OnCreate). Without an
    // engine runtime nothing is created (logged).
    static void Initialize();
    // The live dispatcher, or null.
    static MainThreadDispatcher* Instance();

    // Any thread.
    static void RunOnMainThread(Engine::Routine routine);
    static void RunOnMainThread(std::function<void()> action);

    // Work waiting for a dispatcher to exist (tests, diagnostics).
    static size_t WaitingCount();
    // Drops work waiting for a dispatcher (tests simulating a new run).
    static void DiscardWaiting();

    void OnCreate() override;
    void OnDestroyed() override;
    void OnFrame() override;

  private:
    bool TakeAction(std::function<void()>& out);

    static MainThreadDispatcher* instance;
    static std::mutex _lock;
    std::deque<Engine::Routine> _routineQueue;
    std::deque<std::function<void()>> _delegateQueue;
};

// Keeps a scene object placed by hand alive across scene loads.
class KeepAcrossScenes final : public Engine::Component
{
  public:
    void OnCreate() override;
};

} // namespace Kelvo
