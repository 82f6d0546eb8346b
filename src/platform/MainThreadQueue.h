#pragma once
// The hand-over of work from other threads to the main thread. Any thread calls
// MainThread::Post; the main-thread dispatcher installs itself as the receiver
// (SetReceiver) and runs what it receives at its next frame. Until a receiver
// is installed, posted actions wait in a default queue that Drain runs on the
// main thread; installing a receiver passes the waiting actions to it in order.
//
// A frame loop that waits between frames (HttpClient::WaitForActivity) must
// neither miss nor spin for a worker's result: Awaited() counts the results
// still on their way (WorkerPool::SubmitThen holds an Awaiting for each), and
// every Post calls the waker the loop's wait installed, which ends that wait.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace Engine
{

// A thread-safe first-in first-out queue of actions. The lock is never held
// while an action runs, so an action may post further actions.
class MainThreadQueue
{
  public:
    void Post(std::function<void()> action);
    // Runs the waiting actions in order on the calling thread, including ones
    // posted while it runs; returns how many ran.
    size_t Drain();
    size_t Size() const;
    // Takes every waiting action out without running it.
    std::deque<std::function<void()>> TakeAll();

  private:
    mutable std::mutex mutex;
    std::deque<std::function<void()>> actions;
};

class MainThread
{
  public:
    using Receiver = std::function<void(std::function<void()>)>;

    // Any thread.
    static void Post(std::function<void()> action);
    // nullptr goes back to the default queue.
    static void SetReceiver(Receiver receiver);
    // The default queue (used while no receiver is installed).
    static MainThreadQueue& DefaultQueue();
    // Runs the default queue (the host's frame loop, tests).
    static size_t Drain() { return DefaultQueue().Drain(); }

    // Counts one result to be posted, from construction to destruction; a
    // worker lets go of it once it has posted. Any thread.
    class Awaiting
    {
      public:
        Awaiting();
        ~Awaiting();
        Awaiting(const Awaiting&) = delete;
        Awaiting& operator=(const Awaiting&) = delete;
    };
    // Results counted by an Awaiting and not yet posted. Any thread.
    static size_t Awaited();
    // Called (under a lock, so it must be short) after every Post; nullptr: none.
    static void SetWaker(std::function<void()> waker);
};

} // namespace Engine
