/*
 * Checks a clock that takes its time from the Date header of an HTTP answer and then moves on with
 * the unscaled time of the run. The fixture points it at a loopback server and steps frames until
 * the answer, or a failure with its retry pause, has come through the real sockets. Callers
 * waiting for the time are kept across failed attempts and called once it is known. The remaining
 * tests cover the device clock as a fallback, the addresses accepted and the behaviour with no
 * runtime. Clock state and server address are static, so tests reset them before they finish.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/services/MainThreadDispatcher.h"
#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/ServiceHooks.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/time/DeviceClock.h"
#include "support/LoopbackHttpServer.h"

namespace
{

using Engine::DateTime;
using Engine::DateTimeKind;
using Kelvo::NetworkDateTime;
using RavikTest::Reply;

constexpr const char* GoodDate = "Tue, 15 Nov 1994 08:12:31 GMT";
// The instant written in GoodDate, so a parsed header can be compared exactly.
const DateTime Answered(1994, 11, 15, 8, 12, 31, DateTimeKind::Utc);

class NetworkClockTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // State left by an earlier test is dropped before the new address is set. The default
        // reply answers straight away; tests that need a gap before the answer replace it with a
        // held one.
        NetworkDateTime::Reset();
        NetworkDateTime::SetTimeServerUrl(server.Url("/"));
        server.Set("/", Reply(200, "", {{"Date", GoodDate}}));
        runtime.Start();
    }
    void TearDown() override
    {
        NetworkDateTime::Reset();
        NetworkDateTime::SetTimeServerUrl("");
        // Some tests fix or move the device clock, which is shared by the whole process, so its
        // real source has to be restored.
        Engine::DeviceClock::ResetSource();
    }

    // Steps frames of `dt` (waiting for the loopback sockets between them) until
    // `done` holds; bounded by real time.
    template <typename Predicate> bool StepUntil(Predicate done, double dt = 0)
    {
        // The default dt of 0 lets frames pass without moving the run's time, so callers can
        // compare clock values exactly however many frames the sockets needed. The limit uses the
        // steady clock, which the tests' changes to the device clock do not touch.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Waiting up to 10 ms for socket activity keeps the loop from spinning while the
            // server thread works.
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(10));
            runtime.Step(dt);
        }
        return true;
    }

    // Declared before the runtime and so destroyed after it, as members are destroyed in reverse
    // order.
    RavikTest::LoopbackHttpServer server;
    Engine::Runtime runtime;
    std::vector<std::string> calls;
};

TEST_F(NetworkClockTest, CallersBeforeTheAnswerShareOneRequestAndAreCalledInOrder)
{
    Engine::LogCapture log;
    // Holding the reply guarantees that both calls are made before an answer exists; with an
    // immediate reply the second might find the clock already synchronised.
    server.Set("/", RavikTest::Held(Reply(200, "", {{"Date", GoodDate}})));
    NetworkDateTime::TrySyncNetworkTime([this] { calls.push_back("first"); });
    NetworkDateTime::TrySyncNetworkTime([this] { calls.push_back("second"); });
    ASSERT_TRUE(StepUntil([this] { return server.RequestCount("/") == 1; }));
    // The request has reached the server but is unanswered, so this extra frame must call nobody.
    runtime.Step(0);
    EXPECT_TRUE(calls.empty());
    server.Release("/");
    ASSERT_TRUE(StepUntil([] { return NetworkDateTime::Synchronized(); }));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(server.RequestCount("/"), 1u);
    EXPECT_EQ(server.Requests().front().method, "HEAD");
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Message, "GetNetworkTimeAsync.OnResult(True, 11/15/1994 08:12:31)"));

    NetworkDateTime::TrySyncNetworkTime([this] { calls.push_back("third"); });
    EXPECT_EQ(calls.back(), "third") << "answered before returning once synchronised";
    runtime.Step(0.1);
    EXPECT_EQ(server.RequestCount("/"), 1u) << "no further request";
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(NetworkClockTest, DateHeaderReadsAsUtcAndTheClockStartsAtTheAnswer)
{
    server.Set("/", RavikTest::Held(Reply(200, "", {{"Date", GoodDate}})));
    NetworkDateTime::TrySyncNetworkTime({});
    ASSERT_TRUE(StepUntil([this] { return server.RequestCount("/") == 1; }));
    for (int i = 0; i < 3; ++i)
        runtime.Step(2.0); // six seconds of the run pass before the answer
    EXPECT_FALSE(NetworkDateTime::Synchronized());
    server.Release("/");
    ASSERT_TRUE(StepUntil([] { return NetworkDateTime::Synchronized(); }));

    EXPECT_EQ(NetworkDateTime::UtcNow(), Answered) << "not ahead by the time before the answer";
    EXPECT_EQ(NetworkDateTime::UtcNow().Kind(), DateTimeKind::Utc);
    // The start of the run is derived backwards: the answer says 08:12:31 and three steps of 2.0 s
    // had passed, giving 08:12:25. Adding those six seconds to the answer itself would put the
    // clock ahead.
    EXPECT_EQ(NetworkDateTime::UTCInitial(), Answered.AddSeconds(-6));
    runtime.Step(1.5);
    EXPECT_EQ(NetworkDateTime::UtcNow(), Answered.AddSeconds(1.5));
    EXPECT_EQ(NetworkDateTime::Now(), Answered.AddSeconds(1.5).ToLocalTime());
}

TEST_F(NetworkClockTest, DeviceClockAndTimeScaleDoNotMoveTheClock)
{
    NetworkDateTime::TrySyncNetworkTime({});
    ASSERT_TRUE(StepUntil([] { return NetworkDateTime::Synchronized(); }));
    DateTime start = NetworkDateTime::UtcNow();
    Engine::DeviceClock::SetFixed(DateTime::UtcNow().AddDays(1));
    // The device clock has just been moved a day ahead, and a synchronised clock must not follow
    // it.
    EXPECT_EQ(NetworkDateTime::UtcNow(), start);
    Engine::Time::SetTimeScale(0);
    runtime.Step(0.5);
    Engine::Time::SetTimeScale(4);
    runtime.Step(0.5);
    // Two steps of 0.5 s give 1.0 s of unscaled time. Scaled time would have given 0.5 * 0 + 0.5 *
    // 4 = 2.0 s.
    EXPECT_EQ(NetworkDateTime::UtcNow(), start.AddSeconds(1.0));
}

TEST_F(NetworkClockTest, OtherDateLayoutsAndHttpErrorsFailAndAreAskedAgainAfterAPause)
{
    Engine::LogCapture log;
    // This header names the same instant as GoodDate but ends in "+0000" instead of "GMT", and the
    // clock treats the layout as a failure.
    server.Set("/", Reply(200, "", {{"Date", "Tue, 15 Nov 1994 08:12:31 +0000"}}));
    NetworkDateTime::TrySyncNetworkTime([this] { calls.push_back("synced"); });
    ASSERT_TRUE(StepUntil([] { return NetworkDateTime::PendingRetrySeconds() > 0; }));
    EXPECT_FALSE(NetworkDateTime::Synchronized());
    // The full second is still left because StepUntil passed no run time while waiting for the
    // failure.
    EXPECT_DOUBLE_EQ(NetworkDateTime::PendingRetrySeconds(), 1.0);
    EXPECT_EQ(server.RequestCount("/"), 1u);

    server.Set("/", Reply(503));
    NetworkDateTime::TrySyncNetworkTime({}); // a waiting retry is not skipped
    // Half the pause is used up and the count stays at 1, although TrySyncNetworkTime was called
    // again in between. The next half second completes the pause and lets the second request out.
    runtime.Step(0.5);
    EXPECT_EQ(server.RequestCount("/"), 1u);
    runtime.Step(0.5);
    ASSERT_TRUE(StepUntil([this] { return server.RequestCount("/") == 2; }));
    ASSERT_TRUE(StepUntil([] { return NetworkDateTime::PendingRetrySeconds() > 0; }));
    EXPECT_DOUBLE_EQ(NetworkDateTime::PendingRetrySeconds(), 2.0) << "the pause doubles";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Error: HTTP/1.1 503 Service Unavailable"));

    server.Set("/", Reply(200, "", {{"Date", GoodDate}}));
    runtime.Step(2.0);
    ASSERT_TRUE(StepUntil([] { return NetworkDateTime::Synchronized(); }));
    // The callback given before the first failure was kept through both failed attempts and ran
    // once, after the third request.
    EXPECT_EQ(calls, std::vector<std::string>{"synced"});
    EXPECT_EQ(server.RequestCount("/"), 3u);
}

TEST_F(NetworkClockTest, SecondAnswerIsAnError)
{
    NetworkDateTime::TrySyncNetworkTime({});
    ASSERT_TRUE(StepUntil([] { return NetworkDateTime::Synchronized(); }));
    Engine::LogCapture log;
    // Called directly while no request is under way, which the clock logs as an error.
    NetworkDateTime::instance()->OnResponse(true, Answered);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "GetNetworkTimeAsync.OnResponse(True, 11/15/1994 08:12:31) NOT in progress!"));
    EXPECT_EQ(NetworkDateTime::UtcNow(), Answered) << "the late answer changes nothing";
}

TEST_F(NetworkClockTest, RetryPauseStartsAtOneSecondAndDoublesUpToThirty)
{
    server.Set("/", Reply(503));
    NetworkDateTime::TrySyncNetworkTime({});
    std::vector<double> pauses;
    for (size_t attempt = 1; attempt <= 7; ++attempt)
    {
        ASSERT_TRUE(StepUntil([] { return NetworkDateTime::PendingRetrySeconds() > 0; }));
        double pause = NetworkDateTime::PendingRetrySeconds();
        pauses.push_back(pause);
        // Stops a quarter second short of the pause, for example at 3.75 s of 4, to show that no
        // request leaves early; the next step covers the rest. Quarters are exact in binary
        // floating point, so the two steps add up to the pause without rounding.
        runtime.Step(pause - 0.25);
        EXPECT_EQ(server.RequestCount("/"), attempt) << "not before the pause";
        runtime.Step(0.25);
    }
    // Doubling 16 would give 32, so the limit of 30 applies from the sixth pause on.
    EXPECT_EQ(pauses, (std::vector<double>{1, 2, 4, 8, 16, 30, 30}));
}

TEST_F(NetworkClockTest, TestsSetTheSynchronisedInstantWithoutAServer)
{
    // No server: an answer arriving during the steps below would set the clock
    // again, and when it arrives depends on the machine's load.
    NetworkDateTime::SetTimeServerUrl("");
    NetworkDateTime::TrySyncNetworkTime([this] { calls.push_back("waiting"); });
    runtime.Step(4.0);
    NetworkDateTime::SetSynchronizedUtc(Answered);
    EXPECT_TRUE(NetworkDateTime::Synchronized());
    // One entry only: setting the instant by hand does not call a callback a second time.
    EXPECT_EQ(calls, std::vector<std::string>{"waiting"});
    EXPECT_EQ(NetworkDateTime::UtcNow(), Answered);
    runtime.Step(1.5);
    EXPECT_EQ(NetworkDateTime::UtcNow(), Answered.AddSeconds(1.5));

    // The clock stood at Answered plus 1.5 s, so this also shows that a second setting replaces
    // the first. The argument is a local time and is converted, which the UTC kind checked below
    // confirms.
    NetworkDateTime::SetSynchronizedUtc(Answered.ToLocalTime());
    EXPECT_EQ(NetworkDateTime::UtcNow(), Answered);
    EXPECT_EQ(NetworkDateTime::UtcNow().Kind(), DateTimeKind::Utc);
    NetworkDateTime::TrySyncNetworkTime([this] { calls.push_back("after"); });
    EXPECT_EQ(calls.back(), "after");
    runtime.Step(0.1);
    EXPECT_EQ(NetworkDateTime::PendingRetrySeconds(), 0.0);
}

TEST(NetworkClockWithoutServer, DeviceClockIsTheSourceAndTheClockSaysItIsNotSynchronised)
{
    Engine::LogCapture log;
    NetworkDateTime::Reset();
    NetworkDateTime::SetTimeServerUrl("");
    const DateTime device(2026, 3, 4, 5, 6, 7, DateTimeKind::Utc);
    Engine::DeviceClock::SetFixed(device);
    Engine::Runtime runtime;
    runtime.Start();
    runtime.Step(3.0);
    int called = 0;
    NetworkDateTime::TrySyncNetworkTime([&] { ++called; });
    NetworkDateTime::TrySyncNetworkTime([&] { ++called; });
    // Without a server there is nothing to wait for, so callers are released during the call,
    // although Synchronized stays false. Being called back therefore does not prove that network
    // time was obtained.
    EXPECT_EQ(called, 2) << "answered at once";
    EXPECT_FALSE(NetworkDateTime::Synchronized());
    EXPECT_EQ(NetworkDateTime::UtcNow(), device);
    EXPECT_EQ(NetworkDateTime::UtcNow().Kind(), DateTimeKind::Utc);
    // The fixed device time is 05:06:07 and the run is three seconds old, so its start is reckoned
    // as 05:06:04.
    EXPECT_EQ(NetworkDateTime::UTCInitial(), device.AddSeconds(-3));
    Engine::DeviceClock::Advance(Engine::TimeSpan::FromSeconds(60));
    // Unlike a synchronised clock, this one reads the device clock anew, so moving the device by a
    // minute moves it as well.
    EXPECT_EQ(NetworkDateTime::UtcNow(), device.AddSeconds(60));
    runtime.Step(10.0);
    EXPECT_EQ(log.Count(NetworkDateTime::DeviceClockLog), 1u) << "logged once";
    EXPECT_EQ(log.Count(NetworkDateTime::NoServerLog), 0u) << "nothing asked";
    EXPECT_EQ(NetworkDateTime::PendingRetrySeconds(), 0.0);
    // There is no fixture here to undo the fixed device time, so the test does it itself.
    Engine::DeviceClock::ResetSource();
    NetworkDateTime::Reset();
}

TEST(NetworkClockServer, OnlyHttpsOrLoopbackHttpIsTaken)
{
    Engine::LogCapture log;
    struct Case
    {
        const char* url;
        bool taken;
    };
    // In the third address the text before the "@" is user information and the host is
    // time.example.org, so the loopback number in front does not count. Likewise
    // localhost.example.org merely begins with a loopback name, and ftp is refused even for a
    // loopback host.
    for (Case c : {Case{"https://time.example.org/", true}, Case{"http://127.0.0.1:8080/", true},
                   Case{"http://127.0.0.1:1@time.example.org:8080/", false},
                   Case{"http://localhost/", true}, Case{"", true}, Case{"http://time.example.org/", false},
                   Case{"http://localhost.example.org/", false}, Case{"ftp://127.0.0.1/", false}})
    {
        EXPECT_EQ(NetworkDateTime::SetTimeServerUrl(c.url), c.taken) << c.url;
        // A refused address does not leave the previously accepted one in place: after the third
        // case the loopback address taken by the second is gone.
        EXPECT_EQ(NetworkDateTime::TimeServerUrl(), c.taken ? c.url : "") << c.url;
    }
    // One error for each of the four refused addresses, and none for the accepted ones.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 4u);
    NetworkDateTime::SetTimeServerUrl("");
}

TEST(NetworkClockWithoutRuntime, CallsAreLoggedNotThrown)
{
    Engine::LogCapture log;
    NetworkDateTime::Reset();
    NetworkDateTime::SetTimeServerUrl("https://time.example.org/");
    int called = 0;
    // No Runtime has been constructed in this test, so there is no object to carry the clock, and
    // the calls below must return normally with a log entry.
    EXPECT_EQ(NetworkDateTime::instance(), nullptr);
    NetworkDateTime::TrySyncNetworkTime([&] { ++called; });
    Kelvo::MainThreadDispatcher::Initialize();
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(NetworkDateTime::Synchronized());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, NetworkDateTime::NoRuntimeLog));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Kelvo::MainThreadDispatcher::NoRuntimeLog));
    NetworkDateTime::SetTimeServerUrl("");
    NetworkDateTime::Reset();
}

TEST(ServiceHooksTest, EveryRuntimeStartsWithTheDispatcherAndTheClock)
{
    Kelvo::ServiceHooks::Install();
    // Installing twice must be harmless, and the single Uninstall below has to undo both.
    Kelvo::ServiceHooks::Install();
    {
        Engine::Runtime runtime;
        runtime.Start();
        for (const char* name : {Kelvo::MainThreadDispatcher::ObjectName, NetworkDateTime::ObjectName})
        {
            Engine::Object* object = runtime.FindObject(name);
            ASSERT_NE(object, nullptr) << name;
            // Objects in the persistent scene are not tied to a loaded scene, so the services stay
            // when scenes change.
            EXPECT_EQ(object->GetScene(), runtime.PersistentScene()) << name;
        }
        EXPECT_NE(Kelvo::MainThreadDispatcher::Instance(), nullptr);
        EXPECT_EQ(NetworkDateTime::instance(),
                  runtime.FindObject(NetworkDateTime::ObjectName)->GetComponent<NetworkDateTime>());
    }
    Kelvo::ServiceHooks::Uninstall();
    // The first runtime has ended with its scope before this one is built, and with the hooks
    // removed it starts without the dispatcher.
    Engine::Runtime plain;
    plain.Start();
    EXPECT_EQ(plain.FindObject(Kelvo::MainThreadDispatcher::ObjectName), nullptr);
}

} // namespace
