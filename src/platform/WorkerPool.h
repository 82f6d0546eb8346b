#pragma once
// A small pool of worker threads for the few operations that run off the main
// thread (text conversion of saves, cloud calls). Tasks run in submission order
// as threads come free. Results never touch game state from a worker: they go
// back through MainThread::Post, which SubmitThen does for the caller.
// A task that throws is logged on the main thread as an exception; the pool goes on.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/MainThreadQueue.h"

namespace Engine
{

class WorkerPool
{
  public:
    explicit WorkerPool(size_t threads = 2);
    // Finishes the waiting tasks, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The application's pool (two threads, created on first use).
    static WorkerPool& Shared();

    // Any thread. False (nothing queued) once shut down.
    bool Submit(std::function<void()> task);
    // Runs `work` on a worker and then `done(result)` on the main thread; the
    // result counts in MainThread::Awaited() until `done` has run (the count
    // travels with the posted action, so a result already handled never keeps
    // a waiting main thread asleep).
    template <typename Work, typename Done> bool SubmitThen(Work work, Done done)
    {
        return Submit(
            [work = std::move(work), done = std::move(done),
             awaiting = std::make_shared<MainThread::Awaiting>()]() mutable
            {
                if constexpr (std::is_void_v<std::invoke_result_t<Work&>>)
                {
                    work();
                    MainThread::Post([done = std::move(done), awaiting = std::move(awaiting)]() mutable { done(); });
                }
                else
                {
                    auto result = std::make_shared<std::invoke_result_t<Work&>>(work());
                    MainThread::Post([done = std::move(done), result, awaiting = std::move(awaiting)]() mutable
                                     { done(std::move(*result)); });
                }
            });
    }

    // Blocks until no task waits or runs (tests, shutdown paths).
    void WaitIdle();
    // Stops taking tasks, finishes the waiting ones and joins. Idempotent.
    void Shutdown();
    size_t ThreadCount() const { return threads.size(); }

  private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    size_t running = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace Engine
