/*
 * Checks how work moves from worker threads back to the main thread. A pool runs tasks on its own
 * threads and posts their results, or the text of an exception, as actions for the main thread;
 * these run when that thread drains the queue or when a receiver takes them over. The receiver and
 * the default queue are shared by the whole program, so the fixture clears both around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/WorkerPool.h"
#include "platform/net/HttpClient.h"

using namespace Engine;

namespace
{

class WorkerPoolTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The receiver is removed first, so posts go to the default queue again before that is
        // emptied.
        MainThread::SetReceiver(nullptr);
        MainThread::DefaultQueue().TakeAll();
    }
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(WorkerPoolTest, ResultsReachTheMainThreadOnlyThroughTheQueue)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    WorkerPool pool(3);
    EXPECT_EQ(pool.ThreadCount(), 3u);
    std::atomic<int> ranOnWorkers{0};
    std::vector<int> results;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(pool.SubmitThen(
            [i, &ranOnWorkers, mainThread]
            {
                if (std::this_thread::get_id() != mainThread) ++ranOnWorkers;
                return i * i;
            },
            [&results, mainThread](int square)
            {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                results.push_back(square);
            }));
    bool voidDone = false;
    ASSERT_TRUE(pool.SubmitThen([] {}, [&] { voidDone = true; }));
    // Waits for the tasks only. Their follow-up actions are queued by now but have not run.
    pool.WaitIdle();
    EXPECT_EQ(ranOnWorkers.load(), 20);
    EXPECT_TRUE(results.empty()); // nothing runs on the main thread until it drains
    // Twenty squares and the task without a result: 21 actions.
    EXPECT_EQ(MainThread::Drain(), 21u);
    ASSERT_EQ(results.size(), 20u);
    // Three workers finish in no fixed order, so the results are sorted before the largest, 19 *
    // 19 = 361, is checked.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results[19], 361);
    EXPECT_TRUE(voidDone);
}

TEST_F(WorkerPoolTest, FailingTaskIsLoggedOnTheMainThreadAndThePoolGoesOn)
{
    LogCapture log;
    // With one worker, the second task runs on the same thread that saw the exception.
    WorkerPool pool(1);
    pool.Submit([] { throw std::runtime_error("conversion failed"); });
    std::atomic<bool> after{false};
    pool.Submit([&] { after = true; });
    pool.WaitIdle();
    EXPECT_TRUE(after.load());
    // The error is handed over like a result, so nothing is logged before the drain.
    EXPECT_TRUE(log.Entries().empty());
    MainThread::Drain();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "conversion failed"));
}

TEST_F(WorkerPoolTest, ShutdownFinishesWaitingTasksAndRefusesNewOnes)
{
    // Declared outside the block because tasks refer to it until the pool is gone.
    std::atomic<int> done{0};
    {
        WorkerPool pool(2);
        for (int i = 0; i < 50; ++i)
            pool.Submit([&] { ++done; });
        pool.Shutdown();
        EXPECT_EQ(done.load(), 50);
        EXPECT_FALSE(pool.Submit([&] { ++done; }));
        // A second shutdown must do nothing, as the destructor follows an explicit one.
        pool.Shutdown();
    }
    EXPECT_EQ(done.load(), 50);
}

TEST_F(WorkerPoolTest, ReceiverGetsWaitingAndLaterActionsInOrder)
{
    std::vector<int> order;
    MainThread::Post([&] { order.push_back(1); });
    MainThread::Post([&] { order.push_back(2); });
    MainThreadQueue dispatcher;
    // Setting the receiver also passes on the two actions already waiting, ahead of later ones.
    MainThread::SetReceiver([&](std::function<void()> action) { dispatcher.Post(std::move(action)); });
    EXPECT_EQ(MainThread::DefaultQueue().Size(), 0u);
    MainThread::Post(
        [&]
        {
            order.push_back(3);
            MainThread::Post([&] { order.push_back(4); }); // posted while draining: same drain
        });
    EXPECT_EQ(dispatcher.Drain(), 4u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(WorkerPoolTest, AWaitBetweenFramesLastsWhileAResultIsAwaitedAndEndsWhenItIsPosted)
{
    using namespace std::chrono_literals;
    // The start time is taken once, when the lambda is made, so later calls measure from here.
    auto elapsed = [start = std::chrono::steady_clock::now()] { return std::chrono::steady_clock::now() - start; };
    HttpClient& client = HttpClient::Main();
    client.WaitForActivity(10s); // nothing in flight, nothing awaited: returns at once
    EXPECT_LT(elapsed(), 5s);

    WorkerPool pool(1);
    std::atomic<bool> release{false};
    bool done = false;
    ASSERT_TRUE(pool.SubmitThen(
        [&release]
        {
            while (!release)
                std::this_thread::sleep_for(1ms);
        },
        [&done] { done = true; }));
    // A result counts as awaited from the moment it is submitted, before the worker has finished.
    EXPECT_EQ(MainThread::Awaited(), 1u);
    client.WaitForActivity(0ms); // takes any wake-up left by earlier posts
    std::thread releaser([&release] {
        std::this_thread::sleep_for(50ms);
        release = true;
    });
    auto waitStart = elapsed();
    client.WaitForActivity(20s);
    // The limit is below 50 ms because the releasing thread may begin its sleep before waitStart
    // is taken.
    EXPECT_GE(elapsed() - waitStart, 40ms);
    EXPECT_LT(elapsed() - waitStart, 15s); // ended by the post, not the time-out
    releaser.join();
    pool.WaitIdle();
    // Posted and not yet handled: still awaited, until the main thread ran it.
    EXPECT_EQ(MainThread::Awaited(), 1u);
    EXPECT_EQ(MainThread::Drain(), 1u);
    EXPECT_TRUE(done);
    EXPECT_EQ(MainThread::Awaited(), 0u);
    client.WaitForActivity(20s); // nothing left to wait for: returns at once
    EXPECT_LT(elapsed() - waitStart, 15s);
}
