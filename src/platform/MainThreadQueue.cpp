/*
 * Moves actions from the posting threads to a receiver, or to a default queue while no receiver is
 * set. The receiver and the waker share one slot and its mutex, while the queue has its own; where
 * both are held, the slot's lock is taken first. The count of awaited results is a separate atomic
 * that needs neither.
 */
#include "platform/MainThreadQueue.h"

#include <atomic>
#include <memory>
#include <utility>

namespace Engine
{

void MainThreadQueue::Post(std::function<void()> action)
{
    // Calling an empty std::function throws, so one is dropped here instead of failing later in
    // Drain.
    if (!action) return;
    std::lock_guard lock(mutex);
    actions.push_back(std::move(action));
}

size_t MainThreadQueue::Drain()
{
    size_t ran = 0;
    for (;;)
    {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex);
            // Checked afresh before each action, so actions that keep posting keep this loop
            // going.
            if (actions.empty()) return ran;
            action = std::move(actions.front());
            actions.pop_front();
        }
        action();
        ++ran;
    }
}

size_t MainThreadQueue::Size() const
{
    std::lock_guard lock(mutex);
    return actions.size();
}

std::deque<std::function<void()>> MainThreadQueue::TakeAll()
{
    std::lock_guard lock(mutex);
    return std::exchange(actions, {});
}

namespace
{

struct ReceiverSlot
{
    std::mutex mutex;
    std::shared_ptr<MainThread::Receiver> receiver;
    std::function<void()> waker;
};

std::atomic<size_t>& AwaitedCount()
{
    static std::atomic<size_t> count{0};
    return count;
}

ReceiverSlot& Slot()
{
    static ReceiverSlot slot;
    return slot;
}

void Wake()
{
    std::lock_guard lock(Slot().mutex);
    if (Slot().waker) Slot().waker();
}

} // namespace

MainThreadQueue& MainThread::DefaultQueue()
{
    static MainThreadQueue queue;
    return queue;
}

void MainThread::Post(std::function<void()> action)
{
    // The shared copy keeps the receiver alive through the call below, even if SetReceiver
    // replaces it meanwhile.
    std::shared_ptr<Receiver> receiver;
    {
        std::lock_guard lock(Slot().mutex);
        receiver = Slot().receiver;
        if (!receiver)
        {
            // Queued under the slot lock so a receiver installed meanwhile cannot miss it.
            DefaultQueue().Post(std::move(action));
            if (Slot().waker) Slot().waker();
            return;
        }
    }
    (*receiver)(std::move(action));
    // Comes after the hand-over, so a loop that wakes finds the action already delivered.
    Wake();
}

MainThread::Awaiting::Awaiting()
{
    ++AwaitedCount();
}

MainThread::Awaiting::~Awaiting()
{
    --AwaitedCount();
}

size_t MainThread::Awaited()
{
    return AwaitedCount().load();
}

void MainThread::SetWaker(std::function<void()> waker)
{
    std::lock_guard lock(Slot().mutex);
    Slot().waker = std::move(waker);
}

void MainThread::SetReceiver(Receiver receiver)
{
    std::lock_guard lock(Slot().mutex);
    Slot().receiver = receiver ? std::make_shared<Receiver>(std::move(receiver)) : nullptr;
    // The slot lock is still held, so a concurrent Post waits and cannot overtake the older
    // actions. The receiver must therefore not call MainThread::Post from here, as it would wait
    // on this same lock.
    if (Slot().receiver)
        for (auto& action : DefaultQueue().TakeAll())
            (*Slot().receiver)(std::move(action));
}

} // namespace Engine
