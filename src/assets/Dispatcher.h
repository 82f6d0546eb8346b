#pragma once
// Hands work from any thread to the main thread: Invoke queues a callback under
// a lock; each frame the queue taken so far runs once, in order, on the main
// thread. Work queued while the queue runs (from a callback or a worker) runs in
// the next frame; the lock is not held while callbacks run, so a worker waiting
// on the main thread cannot deadlock it. Lives on the persistent object
// "Dispatcher".

#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/Component.h"

namespace Kelvo
{

class Dispatcher : public Engine::Component
{
public:
    static constexpr const char* ObjectName = "Dispatcher";

    // Any thread; an empty callback is ignored.
    static void Invoke(std::function<void()> callback);
    // Creates the host object (start-up) and stores it in instance().
    static void Initialize();
    static Dispatcher* instance();
    // Callbacks queued and not yet run.
    static size_t PendingCount();

    void OnFrame() override;

private:
    static std::mutex& locker();
    static std::vector<std::function<void()>>& callback();
};

} // namespace Kelvo
