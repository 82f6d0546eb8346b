/*
 * Checks the frame timing of the objects that run asset work on the main thread: the local bundle
 * loader, the next-update queue, the dispatcher and the update event. Work is queued first and
 * then frames are stepped one at a time, which shows what runs on a frame and what waits for the
 * next. The fixture installs fresh settings and starts a runtime for each of its tests. The last
 * test starts its own runtime, to see the host objects created by the start-up hooks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "assets/Dispatcher.h"
#include "assets/HostStartup.h"
#include "assets/LocalLoader.h"
#include "assets/Log.h"
#include "assets/MainThread.h"
#include "assets/ManagerBehaviour.h"
#include "assets/Settings.h"
#include "assets/SpriteAtlasLoader.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/content/BundleWriter.h"
#include "platform/engine/Runtime.h"
#include "support/TestSupport.h"

using namespace Kelvo::AssetSystem;
using Assets::LocalLoader;

namespace
{

// Settings and platform information are global, so they are set before the runtime starts and put
// back afterwards; otherwise a debug flag set by one test would change what the next one logs.
struct HostsTest : ::testing::Test
{
    Engine::Runtime runtime;
    Engine::LogCapture log;
    RavikTest::TempDir dir;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();

    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Settings::Set(settings);
        runtime.Start();
    }
    void TearDown() override
    {
        Settings::Set(nullptr);
        Engine::PlatformInfo::Reset();
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            runtime.Step(1.0 / 60);
    }
    // A bundle file named after its index, holding one asset.
    std::string Bundle(int index)
    {
        Engine::BundleWriter writer("b" + std::to_string(index));
        writer.AddAsset("Maelon/Data/x.json", {'{', '}'});
        auto bytes = writer.Finish();
        auto path = dir.Path() / ("b" + std::to_string(index));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                    static_cast<std::streamsize>(bytes->size()));
        return path.string();
    }
};

} // namespace

TEST_F(HostsTest, LocalLoadsRunAtMostTheConcurrentLimitAndStartTheRestInOrder)
{
    // The count is above the limit of 20 that default settings give, which leaves five loads
    // waiting.
    std::vector<std::string> paths;
    for (int i = 0; i < 25; ++i)
        paths.push_back(Bundle(i));
    std::vector<std::string> completed;
    std::vector<size_t> pendingAtCompletion;
    for (const auto& p : paths)
        LocalLoader::LoadAsync(p, [&, p](std::shared_ptr<Engine::BundleFile> bundle) {
            EXPECT_TRUE(bundle);
            completed.push_back(p);
            // A waiting load is started before the callback of the finished one runs, so the first
            // completion already reads 4 and the fifth reads 0.
            pendingAtCompletion.push_back(LocalLoader::PendingCount());
        });
    EXPECT_EQ(LocalLoader::RunningCount(), 20u);
    EXPECT_EQ(LocalLoader::PendingCount(), 5u);
    EXPECT_TRUE(completed.empty());

    Step();
    ASSERT_EQ(completed.size(), 20u);
    // Each of the first five completions started one waiting load.
    EXPECT_EQ(std::vector<size_t>(pendingAtCompletion.begin(), pendingAtCompletion.begin() + 6),
              (std::vector<size_t>{4, 3, 2, 1, 0, 0}));
    // The five loads started during that frame do not finish within it; they need a step of their
    // own.
    EXPECT_EQ(LocalLoader::RunningCount(), 5u);
    Step();
    EXPECT_EQ(completed, paths);
    EXPECT_EQ(LocalLoader::AllCount(), 0u);
}

TEST_F(HostsTest, ADuplicateLoadIsReportedAndSharesTheFirstLoad)
{
    std::string path = Bundle(1);
    int first = 0, second = 0;
    // Adds 1 for a bundle and 100 for null, so a total of 1 means exactly one call, with a bundle.
    auto a = LocalLoader::LoadAsync(path, [&](auto bundle) { first += bundle ? 1 : 100; });
    auto b = LocalLoader::LoadAsync(path, [&](auto bundle) { second += bundle ? 1 : 100; });
    // The error is only a report: the second caller gets the same request and its callback still
    // runs.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[AssetSystem]Error: Load(" + path + ") already queued!"));
    Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(HostsTest, AMissingFileCompletesWithNullAndTheNextLoadStarts)
{
    // With a limit of one, the second load can start only once the failed one gives up its place.
    settings->concurrentLoads = 1;
    // The message about the null bundle is logged at a level that is written in debug builds
    // alone.
    Engine::PlatformInfo::SetDebugBuild(true);
    std::string missing = (dir.Path() / "gone").string();
    std::vector<bool> results;
    LocalLoader::LoadAsync(missing, [&](auto bundle) { results.push_back(bundle != nullptr); });
    LocalLoader::LoadAsync(Bundle(2), [&](auto bundle) { results.push_back(bundle != nullptr); });
    EXPECT_EQ(LocalLoader::PendingCount(), 1u);
    Step();
    EXPECT_EQ(results, std::vector<bool>{false});
    // The missing file has completed with null and the waiting load has taken its place, to finish
    // on the next frame.
    EXPECT_EQ(LocalLoader::RunningCount(), 1u);
    Step();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message,
                             "[AssetSystem]Null object returned on bundle load with name[" + missing + "]"));
}

TEST_F(HostsTest, CallOnNextUpdateRunsNextFrameInOrderOnce)
{
    std::vector<std::string> calls;
    ManagerBehaviour::CallOnNextUpdate([&] { calls.push_back("a"); });
    ManagerBehaviour::CallOnNextUpdate([&] {
        calls.push_back("b");
        // Added while the queue is being run, so it waits for the next frame. A callback that
        // keeps queueing itself therefore runs once a frame and cannot hold up the current one.
        ManagerBehaviour::CallOnNextUpdate([&] { calls.push_back("later"); });
    });
    // An empty callback is accepted and has no effect; "c", queued after it, still runs.
    ManagerBehaviour::CallOnNextUpdate(nullptr);
    ManagerBehaviour::CallOnNextUpdate([&] { calls.push_back("c"); });
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(runtime.FindObject(ManagerBehaviour::ObjectName), nullptr);
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "later"}));
    Step();
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(HostsTest, AThrowingCallbackLeavesTheRestForTheNextFrame)
{
    std::vector<int> calls;
    ManagerBehaviour::CallOnNextUpdate([&] { calls.push_back(1); });
    // The exception ends this frame's run but does not escape from Step. The callback that threw
    // is not tried again, and the one behind it runs on the next frame.
    ManagerBehaviour::CallOnNextUpdate([&] { throw std::runtime_error("boom"); });
    ManagerBehaviour::CallOnNextUpdate([&] { calls.push_back(3); });
    Step();
    EXPECT_EQ(calls, std::vector<int>{1});
    Step();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(HostsTest, TheAssetSystemLogWritesMessagesAndWarningsInDebugBuildsOnly)
{
    // Debug is off after the fixture's reset, so of these three calls only the error reaches the
    // log.
    Log::Message("m {0}", 1);
    Log::Warning("w {0}", 2);
    Log::Error("e {0}", 3);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"[AssetSystem]e 3"});
    Engine::PlatformInfo::SetDebugBuild(true);
    log.Clear();
    Log::Message("m {0}", 1);
    Log::Warning("w {0}", 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "[AssetSystem]m 1"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "[AssetSystem]w 2"));
}

TEST_F(HostsTest, TheDispatcherRunsWorkFromAnyThreadOnTheMainThreadOnce)
{
    Kelvo::Dispatcher::Initialize();
    ASSERT_NE(Kelvo::Dispatcher::instance(), nullptr);
    EXPECT_NE(runtime.FindObject(Kelvo::Dispatcher::ObjectName), nullptr);
    std::vector<int> seen;
    auto mainThread = std::this_thread::get_id();
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                Kelvo::Dispatcher::Invoke([&, t, i] {
                    EXPECT_EQ(std::this_thread::get_id(), mainThread);
                    // Gives each item its own number: thread 3, item 7 becomes 3007. The list
                    // needs no lock, since it is written on the main thread alone.
                    seen.push_back(t * 1000 + i);
                });
        });
    // Joining first makes sure all 400 items are queued before the step, so one frame must run
    // them together with the item added below.
    for (auto& w : workers)
        w.join();
    Kelvo::Dispatcher::Invoke([&] {
        seen.push_back(-1);
        Kelvo::Dispatcher::Invoke([&] { seen.push_back(-2); }); // queued while running: next frame
    });
    Step();
    // 4 times 100 items plus the -1 make 401; the -2 is still waiting.
    EXPECT_EQ(seen.size(), 401u);
    // Sorting puts equal numbers side by side, so finding no equal neighbours means that no item
    // ran twice.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    Step();
    EXPECT_EQ(seen.size(), 402u);
    EXPECT_EQ(Kelvo::Dispatcher::PendingCount(), 0u);
}

TEST_F(HostsTest, MainThreadRaisesOnUpdateWhilePlaying)
{
    MainThread::RuntimeInitialize();
    int frames = 0;
    // The id is kept because removal goes by it; once removed, a further step leaves the count at
    // 2.
    auto id = MainThread::AddOnUpdate([&] { ++frames; });
    Step(2);
    EXPECT_EQ(frames, 2);
    MainThread::EditorUpdate(); // playing: the editor's tick does nothing
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(MainThread::RemoveOnUpdate(id));
    Step();
    EXPECT_EQ(frames, 2);
}

TEST(AssetSystemHosts, StartUpHooksCreateTheHosts)
{
    // Registered before the runtime starts, since the hooks act during Start. The second call
    // shows that registering again does no harm.
    RegisterHostStartupHooks();
    RegisterHostStartupHooks();
    Engine::Runtime runtime;
    runtime.Start();
    EXPECT_NE(runtime.FindObject(ManagerBehaviour::ObjectName), nullptr);
    EXPECT_NE(runtime.FindObject(MainThread::ObjectName), nullptr);
    EXPECT_NE(runtime.FindObject(Kelvo::Dispatcher::ObjectName), nullptr);
    EXPECT_NE(runtime.FindObject(SpriteAtlasLoader::ObjectName), nullptr);
}
