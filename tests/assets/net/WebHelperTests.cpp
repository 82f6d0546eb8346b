/*
 * Drives WebHelper's request runs against a loopback HTTP server, one engine frame at a time. A
 * test sets the server's reply, wraps a request creator in an item, starts it with UWR or
 * DownloadJSONFile, and steps the runtime until a callback or the error hook has been seen. A run
 * ends in the callback on success, or on failure when no hook is set; with a hook set, a failure
 * goes there together with a retry. The fixture's counters record creator runs, callbacks and
 * progress. The hook is static, so it has to be cleared between tests.
 */
#include <gtest/gtest.h>

#include "assets/net/WebHelper.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

using namespace Kelvo::Networking;
using RavikTest::HeldAfterBodyBytes;
using RavikTest::LoopbackHttpServer;
using RavikTest::Reply;

namespace
{

// Gets a port that refuses connections by letting a server take one and then stopping it. The port
// is read before Stop, while the server still holds it. The result holds only as long as nothing
// else takes that port.
int ClosedPort()
{
    LoopbackHttpServer probe;
    int port = probe.Port();
    probe.Stop();
    return port;
}

// GoogleTest builds a new fixture for each test, so the counters start at zero. Members are
// destroyed in reverse order, which ends the runtime before the server its requests talk to.
struct WebHelperTest : ::testing::Test
{
    LoopbackHttpServer server;
    Engine::Runtime runtime;
    Engine::LogCapture log;
    int created = 0;
    int calls = 0;
    std::vector<float> progress;

    void SetUp() override { runtime.Start(); }
    // Hooks installed by the tests capture locals of the test body by reference. TearDown runs
    // after those locals are gone, so a hook left in place would reach dead variables in a later
    // run.
    void TearDown() override { WebHelper::SetOnErrorCallback(nullptr); }

    // An item whose creator makes a fresh GET of the path each time.
    std::shared_ptr<UWRItem> Item(const std::string& url)
    {
        // The url is captured by value because the creator runs again on a retry, long after Item
        // has returned.
        return std::make_shared<UWRItem>([this, url](UWRItem::RequestContinuation deliver) {
            ++created;
            deliver(Engine::HttpRequest::Get(url));
        });
    }
    // Steps frames of 1/60 s, letting the loopback sockets work in between.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000)
    {
        // The condition is tested before the frame is stepped, so one that already holds costs no
        // frame. The limit turns a request that never finishes into a failed assertion instead of
        // a hang.
        for (int i = 0; i < maxFrames && !done(); ++i)
        {
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(2));
            runtime.Step(1.0 / 60);
        }
        return done();
    }
    void Track(const std::shared_ptr<UWRTracker>& tracker)
    {
        // Tests attach this after UWR has returned, so a value reported inside that call is not
        // recorded.
        tracker->AddOnProgress([this](float p) { progress.push_back(p); });
    }
};

} // namespace

TEST_F(WebHelperTest, ASuccessfulRequestReportsChangedProgressAndCallsBackOnceWithTheBody)
{
    // The server holds the reply after 250 of its 1000 body bytes, so progress stands at 250 /
    // 1000 = 0.25 until Release.
    server.Set("/bundle", HeldAfterBodyBytes(Reply(200, std::string(1000, 'b')), 250));
    auto item = Item(server.Url("/bundle"));
    std::string body;
    auto tracker = WebHelper::UWR(item, [&](const std::shared_ptr<UWRItem>& done) {
        ++calls;
        body = done->UWR()->ResponseText();
    });
    Track(tracker);
    // Waiting for progress before Release is what makes the 0.25 visible; otherwise the whole body
    // could arrive within one frame.
    ASSERT_TRUE(StepUntil([&] { return tracker->Progress() > 0; }));
    EXPECT_FLOAT_EQ(tracker->Progress(), 0.25f);
    server.Release("/bundle");
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    // A few frames more, so that a second callback would be counted before the check for exactly
    // one.
    for (int i = 0; i < 3; ++i)
        runtime.Step(1.0 / 60);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body.size(), 1000u);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.front(), 0.25f);
    EXPECT_EQ(progress.back(), 1.0f);
    // No two neighbouring values are equal: the event reports changes, not frames.
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_NE(progress[i], progress[i - 1]);
    EXPECT_FALSE(item->Error());
    EXPECT_FALSE(item->UWR()); // let go after the callback
    EXPECT_NE(runtime.FindObject(WebHelper::ObjectName), nullptr);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

// With a hook set, the failure goes to the hook and the callback stays silent until a retry
// succeeds.
TEST_F(WebHelperTest, AnHttpErrorGoesToTheHookAndRetryRunsTheCreatorAgainOnTheSameTracker)
{
    server.Set("/manifest.json", Reply(404, "missing"));
    std::string url = server.Url("/manifest.json");
    auto item = Item(url);
    std::vector<std::shared_ptr<UWRItem>> failed;
    std::function<void()> retry;
    WebHelper::SetOnErrorCallback([&](const std::shared_ptr<UWRItem>& i, std::function<void()> r) {
        failed.push_back(i);
        // The retry is kept and called later from the test body, which shows that it outlives the
        // hook call that handed it over.
        retry = std::move(r);
    });
    auto tracker = WebHelper::UWR(item, [&](const std::shared_ptr<UWRItem>&) { ++calls; });
    Track(tracker);
    ASSERT_TRUE(StepUntil([&] { return !failed.empty(); }));

    EXPECT_EQ(failed[0], item);
    ASSERT_TRUE(item->Error());
    // NamesAndRetryability lists 16 as not retryable, yet the hook is still given a retry: the
    // choice is left to the hook.
    EXPECT_EQ(static_cast<int>(item->Error()->code), 16);
    EXPECT_EQ(item->Error()->message, "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "UWR.Send(" + url + ") HTTP Error : HTTP/1.1 404 Not Found"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(created, 1);
    // Progress has moved before the failure, so the drop back to zero after the retry is a real
    // change and gets reported.
    EXPECT_GT(tracker->Progress(), 0.0f);

    // The new reply must be in place before the retry sends. Clearing the record makes its front
    // the first value reported by the second attempt.
    server.Set("/manifest.json", Reply(200, "{}"));
    progress.clear();
    retry();
    // No frame has been stepped since the retry, so the creator run, the cleared error and the
    // zero progress all happen inside that call.
    EXPECT_EQ(created, 2);
    EXPECT_FALSE(item->Error());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0f); // reset on the same tracker
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tracker->Progress(), 1.0f);
    EXPECT_EQ(failed.size(), 1u);
}

TEST_F(WebHelperTest, ARefusedConnectionIsNoNetworkAndEndsInTheCallbackWithoutAHook)
{
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/bundles/a";
    auto item = Item(url);
    std::optional<UWRError> seen;
    auto tracker = WebHelper::UWR(item, [&](const std::shared_ptr<UWRItem>& done) {
        ++calls;
        // Copies the error during the callback, so the checks below don't depend on what the item
        // holds afterwards.
        seen = done->Error();
    });
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, WebErrorCode::NoNetwork);
    EXPECT_FALSE(seen->message.empty());
    // Exactly one error line is expected for the failed run, built from the url and the same
    // message the callback saw.
    auto errors = log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "UWR.Send(" + url + ") Network Error : " + seen->message);
    for (int i = 0; i < 5; ++i)
        runtime.Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    // A failed run ends without reporting completion, so progress alone can't tell a caller that
    // the run is over.
    EXPECT_LT(tracker->Progress(), 1.0f);
}

TEST_F(WebHelperTest, NothingIsSentBeforeTheCreatorDelivers)
{
    server.Set("/signed", Reply(200, "ok"));
    UWRItem::RequestContinuation deliver;
    // The creator only stores its continuation, as one that must wait for a signature would. The
    // run stays open across frames until someone calls it.
    auto item = std::make_shared<UWRItem>([&](UWRItem::RequestContinuation d) { deliver = std::move(d); });
    WebHelper::UWR(item, [&](const std::shared_ptr<UWRItem>&) { ++calls; });
    for (int i = 0; i < 10; ++i)
        runtime.Step(1.0 / 60);
    EXPECT_EQ(server.RequestCount(), 0u);
    // The creator itself has already run by now; only its answer is outstanding.
    ASSERT_TRUE(deliver);
    deliver(Engine::HttpRequest::Get(server.Url("/signed")));
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    EXPECT_EQ(server.RequestCount("/signed"), 1u);
}

TEST_F(WebHelperTest, ACreatorWithoutARequestEndsTheRunWithAnError)
{
    // Delivering null still counts as an answer: the run ends with an error instead of waiting on.
    auto item = std::make_shared<UWRItem>([](UWRItem::RequestContinuation deliver) { deliver(nullptr); });
    std::optional<UWRError> seen;
    WebHelper::UWR(item, [&](const std::shared_ptr<UWRItem>& done) {
        ++calls;
        seen = done->Error();
    });
    EXPECT_EQ(calls, 0); // at the end of the frame, not inside the call
    runtime.Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, WebErrorCode::Unknown);

    // A hook that retries at once repeats once per frame.
    int failures = 0;
    WebHelper::SetOnErrorCallback([&](const std::shared_ptr<UWRItem>&, std::function<void()> retry) {
        ++failures;
        retry();
    });
    // The same item serves a second run. A null callback is accepted here, since each failure goes
    // to the hook. Five frames give five failures because a retry ends at the end of a frame; if
    // it failed inside the retry call, this hook would recurse without end.
    WebHelper::UWR(item, nullptr);
    for (int i = 0; i < 5; ++i)
        runtime.Step(1.0 / 60);
    EXPECT_EQ(failures, 5);
}

TEST_F(WebHelperTest, DownloadJSONFileAsksForJSONAndHandsOverTheText)
{
    server.Set("/config.json", Reply(200, "{\"a\":1}"));
    server.Set("/gone.json", Reply(404));
    std::vector<std::optional<std::string>> texts;
    // The second download starts only after the first has ended. That fixes the order of the texts
    // and makes the first recorded request the one for config.json.
    WebHelper::DownloadJSONFile(server.Url("/config.json"), [&](std::optional<std::string> t) { texts.push_back(t); });
    ASSERT_TRUE(StepUntil([&] { return texts.size() == 1; }));
    WebHelper::DownloadJSONFile(server.Url("/gone.json"), [&](std::optional<std::string> t) { texts.push_back(t); });
    ASSERT_TRUE(StepUntil([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts[0], "{\"a\":1}");
    // A failed download hands over nullopt rather than an empty string, so a caller can tell it
    // from an empty file.
    EXPECT_EQ(texts[1], std::nullopt);
    EXPECT_EQ(server.Requests()[0].Header("Content-Type"), "application/json");
}

TEST(WebErrorCodeHelper, NamesAndRetryability)
{
    struct Case
    {
        // Codes are written as plain numbers so that the test pins the numeric values as well as
        // the names; renumbering the enum fails here.
        int code;
        const char* name;
        bool retryable;
    };
    const Case cases[] = {{0, "[None]", false},
                          {1, "[Server can't be reached]", true},
                          {2, "[No Network]", true},
                          {3, "[Unimplemented]", true},
                          {16, "[Problem uknown]", false}};
    for (const auto& c : cases)
    {
        auto code = static_cast<WebErrorCode>(c.code);
        // Names are compared character by character, brackets and spelling included. The code is
        // printed on failure to tell which row broke.
        EXPECT_STREQ(WebErrorCodeHelper::UserFriendlyName(code), c.name) << c.code;
        EXPECT_EQ(WebErrorCodeHelper::Retryable(code), c.retryable) << c.code;
    }
}
