/*
 * Runs queued tasks on a fixed set of threads, each looping in Run. One mutex guards the queue,
 * the running count and the stop flag; wake signals new work or stopping, and idle signals that
 * nothing waits or runs. Tasks run outside the lock, so one may submit another.
 */
#include "platform/WorkerPool.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace Engine
{

namespace
{

constexpr const char* UnknownTaskError = "A worker task failed with an unknown exception.";

} // namespace

WorkerPool::WorkerPool(size_t count)
{
    // Without a thread, submitted tasks would never run and WaitIdle would never return.
    if (count == 0) count = 1;
    threads.reserve(count);
    for (size_t i = 0; i < count; ++i)
        threads.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool()
{
    Shutdown();
}

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool(2);
    return pool;
}

bool WorkerPool::Submit(std::function<void()> task)
{
    if (!task) return false;
    {
        std::lock_guard lock(mutex);
        if (stopping) return false;
        tasks.push_back(std::move(task));
    }
    wake.notify_one();
    return true;
}

void WorkerPool::WaitIdle()
{
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return tasks.empty() && running == 0; });
}

void WorkerPool::Shutdown()
{
    {
        std::lock_guard lock(mutex);
        if (stopping && threads.empty()) return;
        stopping = true;
    }
    // Every sleeping thread has to see the stop flag, so waking one is not enough.
    wake.notify_all();
    for (std::thread& thread : threads)
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    threads.clear();
}

void WorkerPool::Run()
{
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !tasks.empty(); });
            if (tasks.empty()) return; // stopping, and nothing left to finish
            task = std::move(tasks.front());
            tasks.pop_front();
            // Counted under the same lock that empties the queue, so WaitIdle can't take a task
            // just picked up for an idle pool.
            ++running;
        }
        std::string failure;
        try
        {
            task();
        }
        catch (const std::exception& e)
        {
            failure = e.what();
        }
        catch (...)
        {
            failure = UnknownTaskError;
        }
        // What the task holds goes before the pool counts it done.
        task = nullptr;
        // The log is main-thread state, so the failure is reported from there.
        if (!failure.empty()) MainThread::Post([failure] { Log::Exception(failure); });
        {
            std::lock_guard lock(mutex);
            --running;
            // A task still running elsewhere leaves the signal to whichever finishes last.
            if (tasks.empty() && running == 0) idle.notify_all();
        }
    }
}

} // namespace Engine
