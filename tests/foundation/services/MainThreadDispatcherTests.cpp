/*
 * Hands actions and coroutine routines to the dispatcher from worker threads and from the main
 * thread, then checks in what order and in which frame they ran. Work leaves a tag and the frame
 * count in a shared journal, and a test steps the runtime by hand before comparing the journal
 * with an expected list. The queue of waiting work is reached through static calls and outlives a
 * dispatcher object, so work can be handed over before one exists, and tests clear what is left
 * when they end. Frame numbers in the expectations count the calls to Step from 1.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/services/MainThreadDispatcher.h"
#include "platform/MainThreadQueue.h"
#include "platform/WorkerPool.h"
#include "platform/engine/Runtime.h"

namespace
{

using Kelvo::MainThreadDispatcher;
using Journal = std::vector<std::string>;

// Both parameters are taken by value because the coroutine is suspended after its caller has
// returned, when references could dangle. Started in frame 1 with tag R, it writes "R@1" and then,
// one frame later, "R.resumed@2".
Engine::Routine Note(std::shared_ptr<Journal> journal, std::string tag)
{
    journal->push_back(tag + "@" + std::to_string(Engine::Time::FrameCount()));
    co_await Engine::NextFrame{};
    journal->push_back(tag + ".resumed@" + std::to_string(Engine::Time::FrameCount()));
}

std::function<void()> NoteAction(std::shared_ptr<Journal> journal, std::string tag)
{
    // The frame count is read when the action runs, not when it is made, so the entry shows the
    // frame of execution. The closure shares ownership of the journal and can therefore outlive
    // the test body.
    return [journal, tag] { journal->push_back(tag + "@" + std::to_string(Engine::Time::FrameCount())); };
}

class DispatcherTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Initialize needs an existing runtime, and without one it logs an error; the runtime
        // member is already constructed when SetUp runs.
        MainThreadDispatcher::Initialize();
        runtime.Start();
    }
    // Waiting work is not tied to a fixture instance, so leftovers would otherwise run in the next
    // test's first frame.
    void TearDown() override { MainThreadDispatcher::DiscardWaiting(); }

    Engine::Runtime runtime;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(DispatcherTest, ActionsFromAWorkerRunInOrderInOneFrame)
{
    std::thread worker(
        [this]
        {
            for (int i = 1; i <= 10; ++i)
                MainThreadDispatcher::RunOnMainThread(NoteAction(journal, "A" + std::to_string(i)));
        });
    // Joining first makes sure all ten hand-overs have happened, and that an empty journal means
    // the actions are waiting rather than not yet posted.
    worker.join();
    EXPECT_TRUE(journal->empty()) << "nothing runs off the main thread";
    runtime.Step(0.1);
    Journal expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back("A" + std::to_string(i) + "@1");
    EXPECT_EQ(*journal, expected);
}

TEST_F(DispatcherTest, RoutinesStartBeforeActionsAndWorkHandedOverByWorkJoinsAsDescribed)
{
    // X is handed over before R, yet R starts first, because a frame starts its routines before it
    // runs its actions. The inner action joins the actions being drained and still runs in frame
    // 1. The late routine has missed that frame's start, so it begins in frame 2, ahead of the
    // resumption of R. Its own resumption would fall in frame 3, which is not stepped.
    MainThreadDispatcher::RunOnMainThread(
        [this]
        {
            journal->push_back("X@" + std::to_string(Engine::Time::FrameCount()));
            MainThreadDispatcher::RunOnMainThread(NoteAction(journal, "inner-action"));
            MainThreadDispatcher::RunOnMainThread(Note(journal, "late-routine"));
        });
    MainThreadDispatcher::RunOnMainThread(Note(journal, "R"));
    runtime.Step(0.1);
    runtime.Step(0.1);
    EXPECT_EQ(*journal, (Journal{"R@1", "X@1", "inner-action@1", "late-routine@2", "R.resumed@2"}));
}

TEST_F(DispatcherTest, ManyThreadsHandOverWhileTheMainThreadDrainsNothingLostOrDoubled)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 10000;
    // One slot for each hand-over: thread 2 with i = 5 owns index 2 * 10000 + 5 = 20005. Plain
    // ints are enough because the increments run on the main thread.
    auto counts = std::make_shared<std::vector<int>>(Threads * PerThread, 0);
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back(
            [t, counts, &finished]
            {
                for (int i = 0; i < PerThread; ++i)
                    MainThreadDispatcher::RunOnMainThread([counts, index = t * PerThread + i]
                                                          { ++(*counts)[index]; });
                ++finished;
            });
    while (finished.load() < Threads)
        runtime.Step(0.01);
    for (auto& w : workers)
        w.join();
    // The last worker may finish after the loop's final drain began, so one more step after the
    // joins picks up what was still waiting.
    runtime.Step(0.01);
    int wrong = 0;
    // A lost action leaves 0 and a doubled one leaves 2, and both count as wrong.
    for (int c : *counts)
        wrong += c != 1;
    EXPECT_EQ(wrong, 0);
}

TEST_F(DispatcherTest, SecondDispatcherDestroysItsOwnObject)
{
    MainThreadDispatcher* first = MainThreadDispatcher::Instance();
    ASSERT_NE(first, nullptr);
    Engine::Object* extra = runtime.CreateObject("Placed");
    extra->AddComponent<MainThreadDispatcher>();
    // The object is marked as soon as the second component is added, but it can be looked up until
    // a step removes it. That step is frame 1, which is why the later action reads "A@2".
    EXPECT_TRUE(extra->IsDestroying());
    runtime.Step(0.1);
    EXPECT_EQ(runtime.FindObject("Placed"), nullptr);
    EXPECT_EQ(MainThreadDispatcher::Instance(), first);
    MainThreadDispatcher::RunOnMainThread(NoteAction(journal, "A"));
    runtime.Step(0.1);
    EXPECT_EQ(*journal, Journal{"A@2"});
}

TEST_F(DispatcherTest, WorkerPoolResultsArriveThroughTheDispatcher)
{
    Engine::WorkerPool pool(2);
    pool.SubmitThen([] { return 41 + 1; },
                    [this](int v) { journal->push_back("result " + std::to_string(v)); });
    pool.WaitIdle();
    // The empty default queue shows that the result waits with the dispatcher instead, until the
    // next step delivers it.
    EXPECT_EQ(Engine::MainThread::DefaultQueue().Size(), 0u);
    runtime.Step(0.1);
    EXPECT_EQ(*journal, Journal{"result 42"});
}

TEST(DispatcherLifetime, HandOverWithoutADispatcherWaitsForTheNextOne)
{
    auto journal = std::make_shared<Journal>();
    MainThreadDispatcher::RunOnMainThread(NoteAction(journal, "early"));
    MainThreadDispatcher::RunOnMainThread(Note(journal, "R"));
    EXPECT_EQ(MainThreadDispatcher::WaitingCount(), 2u);
    {
        Engine::Runtime runtime;
        MainThreadDispatcher::Initialize();
        runtime.Start();
        runtime.Step(0.1);
        EXPECT_EQ(*journal, (Journal{"R@1", "early@1"}));
        // Destruction takes effect in the step that follows, frame 2. R was suspended until that
        // frame and leaves no resumed entry, so the journal stays at two entries.
        Engine::Destroy(runtime.FindObject(MainThreadDispatcher::ObjectName));
        runtime.Step(0.1);
        EXPECT_EQ(MainThreadDispatcher::Instance(), nullptr);
        MainThreadDispatcher::RunOnMainThread(NoteAction(journal, "orphan"));
        Engine::MainThread::Post(NoteAction(journal, "posted"));
        runtime.Step(0.1);
        EXPECT_EQ(journal->size(), 2u) << "nothing runs without a dispatcher";
        MainThreadDispatcher::Initialize();
        runtime.Step(0.1);
        // Frame 3 passed without a dispatcher, so both leftovers run in frame 4. Work posted
        // through MainThread::Post waits in the same order as work handed over directly.
        EXPECT_EQ(*journal, (Journal{"R@1", "early@1", "orphan@4", "posted@4"}));
    }
    EXPECT_EQ(MainThreadDispatcher::WaitingCount(), 0u);
    MainThreadDispatcher::DiscardWaiting();
}

TEST(KeepAcrossScenesTest, PlacedObjectSurvivesASingleSceneLoad)
{
    Engine::Runtime runtime;
    runtime.RegisterScene("Scenes/A",
                          [](Engine::Scene&)
                          {
                              Engine::CreateObject("Kept")->AddComponent<Kelvo::KeepAcrossScenes>();
                              Engine::CreateObject("Dropped");
                          });
    runtime.RegisterScene("Scenes/B", [](Engine::Scene&) {});
    runtime.Start("Scenes/A");
    // The short name "B" finds the scene registered as "Scenes/B", and the step completes the load
    // that drops the objects of the first scene.
    runtime.LoadScene("B");
    runtime.Step(0.1);
    EXPECT_NE(runtime.FindObject("Kept"), nullptr);
    EXPECT_EQ(runtime.FindObject("Dropped"), nullptr);
}

} // namespace
