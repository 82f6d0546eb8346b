#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"

using namespace Engine;
using RavikTest::LoopbackHttpServer;
using RavikTest::PumpUntil;
using RavikTest::Held;
using RavikTest::HeldAfterBodyBytes;
using RavikTest::Reply;

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A port on which nothing listens: bound once, then released.
int ClosedPort()
{
    LoopbackHttpServer server;
    int port = server.Port();
    server.Stop();
    return port;
}

struct HttpClientTest : ::testing::Test
{
    LoopbackHttpServer server;
    HttpClient client;
    std::vector<std::shared_ptr<HttpRequest>> completed;

    HttpClient::Completion Record()
    {
        return [this](const std::shared_ptr<HttpRequest>& r) { completed.push_back(r); };
    }
    void RunToEnd(size_t count = 1)
    {
        ASSERT_TRUE(PumpUntil(client, [&] { return completed.size() >= count; }));
    }
};

} // namespace

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyInALaterPoll)
{
    server.Set("/data/a.txt", Reply(200, "hello", {{"X-Kind", "text"}, {"Content-Type", "text/plain"}}));
    auto request = HttpRequest::Get(server.Url("/data/a.txt?v=1"));
    request->SetRequestHeader("X-Custom", "one");
    request->SetRequestHeader("x-custom", "two"); // replaces, names compare without case
    request->SetRequestHeader("Host", "content.example.test");
    ASSERT_TRUE(client.Send(request, Record()));
    EXPECT_TRUE(request->IsSent());
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(completed.empty());

    RunToEnd();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], request);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->ResponseText(), "hello");
    EXPECT_EQ(request->ResponseHeader("x-kind"), "text");
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Progress(), 1.0f);
    EXPECT_EQ(client.PendingCount(), 0u);

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/data/a.txt?v=1");
    EXPECT_EQ(seen[0].Header("X-Custom"), "two");
    EXPECT_EQ(seen[0].Header("Host"), "content.example.test");

    // Nothing more arrives later.
    client.Poll();
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(HttpClientTest, HeadAndPostCarryTheirParts)
{
    server.Set("/clock", Reply(200, "ignored body", {{"Date", "Tue, 15 Nov 1994 08:12:31 GMT"}}));
    server.Set("/submit", Reply(201, "stored"));
    auto head = HttpRequest::Head(server.Url("/clock"));
    auto postText = HttpRequest::Post(server.Url("/submit"), std::string_view("{\"a\":1}"), "application/json");
    auto postBytes = HttpRequest::Post(server.Url("/submit"), std::vector<std::uint8_t>{0, 1, 2, 255}, "application/octet-stream");
    client.Send(head, Record());
    client.Send(postText, Record());
    client.Send(postBytes, Record());
    RunToEnd(3);

    EXPECT_EQ(head->Result(), HttpResult::Success);
    EXPECT_EQ(head->ResponseHeader("Date"), "Tue, 15 Nov 1994 08:12:31 GMT");
    EXPECT_TRUE(head->ResponseBody().empty());
    EXPECT_EQ(postText->ResponseCode(), 201);
    EXPECT_EQ(postText->ResponseText(), "stored");

    std::vector<RavikTest::RecordedRequest> posts;
    for (auto& r : server.Requests())
        if (r.method == "POST")
            posts.push_back(r);
    ASSERT_EQ(posts.size(), 2u);
    std::sort(posts.begin(), posts.end(), [](auto& a, auto& b) { return a.body.size() > b.body.size(); });
    EXPECT_EQ(posts[0].body, "{\"a\":1}");
    EXPECT_EQ(posts[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(posts[1].body, std::string("\0\1\2\xff", 4));
    EXPECT_EQ(posts[1].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(server.RequestCount("/clock"), 1u);
}

TEST_F(HttpClientTest, ErrorStatusesAreProtocolErrorsWithTheStatusLineAndTheBody)
{
    struct Case
    {
        int status;
        const char* error;
    };
    const Case cases[] = {{400, "HTTP/1.1 400 Bad Request"}, {403, "HTTP/1.1 403 Forbidden"},
                          {404, "HTTP/1.1 404 Not Found"}, {503, "HTTP/1.1 503 Service Unavailable"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        std::string path = "/status/" + std::to_string(c.status);
        server.Set(path, Reply(c.status, "<Error/>"));
        auto request = HttpRequest::Get(server.Url(path));
        completed.clear();
        client.Send(request, Record());
        RunToEnd();
        EXPECT_EQ(request->Result(), HttpResult::ProtocolError);
        EXPECT_EQ(request->ResponseCode(), c.status);
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_EQ(request->ResponseText(), "<Error/>");
        EXPECT_LT(request->Progress(), 1.0f);
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionErrorWithTheClientsText)
{
    auto request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x");
    client.Send(request, Record());
    RunToEnd();
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_NE(request->Error().find("127.0.0.1"), std::string::npos) << request->Error();
}

TEST_F(HttpClientTest, ProgressFollowsTheBodyAndReachesOneAtTheEnd)
{
    server.Set("/big", HeldAfterBodyBytes(Reply(200, std::string(1000, 'x')), 250));
    auto request = HttpRequest::Get(server.Url("/big"));
    client.Send(request, Record());
    EXPECT_EQ(request->Progress(), 0.0f);
    ASSERT_TRUE(PumpUntil(client, [&] { return request->DownloadedBytes() == 250; }));
    client.Poll();
    EXPECT_FLOAT_EQ(request->Progress(), 0.25f);
    EXPECT_FALSE(request->IsDone());
    server.Release("/big");
    RunToEnd();
    EXPECT_EQ(request->Progress(), 1.0f);
    EXPECT_EQ(request->ResponseBody().size(), 1000u);
}

TEST_F(HttpClientTest, AStalledAnswerEndsAsAConnectionErrorAfterTheLowSpeedTime)
{
    HttpSettings settings;
    settings.lowSpeedTimeSeconds = 1;
    client.SetSettings(settings);
    server.Set("/stall", Held(Reply(200)));
    auto request = HttpRequest::Get(server.Url("/stall"));
    client.Send(request, Record());
    ASSERT_TRUE(PumpUntil(client, [&] { return !completed.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_FALSE(request->Error().empty());
}

TEST_F(HttpClientTest, AbortEndsTheRequestInTheNextPoll)
{
    server.Set("/held", Held(Reply(200)));
    auto request = HttpRequest::Get(server.Url("/held"));
    client.Send(request, Record());
    ASSERT_TRUE(PumpUntil(client, [&] { return server.RequestCount("/held") == 1; }));
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(completed.empty());
    client.Poll();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    request->Abort(); // no longer in flight: nothing happens
    client.Poll();
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(HttpClientTest, CompletionsMaySendFurtherRequests)
{
    server.Set("/first", Reply(200, "1"));
    server.Set("/second", Reply(200, "2"));
    std::vector<std::string> bodies;
    client.Send(HttpRequest::Get(server.Url("/first")), [&](const std::shared_ptr<HttpRequest>& r) {
        bodies.push_back(r->ResponseText());
        client.Send(HttpRequest::Get(server.Url("/second")),
                    [&](const std::shared_ptr<HttpRequest>& s) { bodies.push_back(s->ResponseText()); });
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2"}));
}

TEST_F(HttpClientTest, ARequestIsSentOnceAndFrozenAfterwards)
{
    LogCapture log;
    server.Set("/once", Reply(200, "x"));
    auto request = HttpRequest::Get(server.Url("/once"));
    EXPECT_TRUE(client.Send(request, Record()));
    EXPECT_FALSE(client.Send(request, Record()));
    EXPECT_FALSE(client.Send(nullptr));
    request->SetRequestHeader("X-Late", "1");
    EXPECT_FALSE(request->RequestHeader("X-Late"));
    RunToEnd();
    client.Poll();
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
    EXPECT_EQ(server.RequestCount("/once"), 1u);
}

TEST_F(HttpClientTest, DownloadToFileReplacesTheTargetOnlyOnSuccess)
{
    RavikTest::TempDir dir;
    auto target = dir.Path() / "bundle.bin";
    {
        std::ofstream(target) << "old";
    }
    server.Set("/missing", Reply(404, "not here"));
    server.Set("/bundle", Reply(200, std::string(5000, 'b')));

    auto failed = HttpRequest::Get(server.Url("/missing"));
    failed->SetDownloadFile(target);
    client.Send(failed, Record());
    RunToEnd();
    EXPECT_EQ(failed->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(failed->ResponseText(), "not here");
    EXPECT_EQ(ReadFile(target), "old");

    auto refused = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/bundle");
    refused->SetDownloadFile(target);
    client.Send(refused, Record());
    RunToEnd(2);
    EXPECT_EQ(refused->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(ReadFile(target), "old");

    auto good = HttpRequest::Get(server.Url("/bundle"));
    good->SetDownloadFile(target);
    client.Send(good, Record());
    RunToEnd(3);
    EXPECT_EQ(good->Result(), HttpResult::Success);
    EXPECT_TRUE(good->ResponseBody().empty());
    EXPECT_EQ(good->DownloadedBytes(), 5000u);
    EXPECT_EQ(ReadFile(target), std::string(5000, 'b'));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    auto unwritable = HttpRequest::Get(server.Url("/bundle"));
    unwritable->SetDownloadFile(dir.Path() / "no-such-folder" / "b.bin");
    client.Send(unwritable, Record());
    RunToEnd(4);
    EXPECT_EQ(unwritable->Result(), HttpResult::ConnectionError);
    EXPECT_NE(unwritable->Error().find("no-such-folder"), std::string::npos);
}

TEST_F(HttpClientTest, FileAddressesReadLocalFiles)
{
    RavikTest::TempDir dir;
    auto file = dir.Path() / "latestVersion.txt";
    std::ofstream(file) << "20230315143005123";
    auto present = HttpRequest::Get("file://" + file.string());
    auto plainPath = HttpRequest::Get(file.string());
    auto missing = HttpRequest::Get("file://" + (dir.Path() / "none.txt").string());
    // A plain path is read as it is named, spaces and signs included.
    std::filesystem::create_directories(dir.Path() / "My Games");
    std::ofstream(dir.Path() / "My Games" / "a b+c%.txt") << "odd name";
    auto oddPath = HttpRequest::Get((dir.Path() / "My Games" / "a b+c%.txt").string());
    client.Send(present, Record());
    client.Send(missing, Record());
    client.Send(plainPath, Record());
    client.Send(oddPath, Record());
    RunToEnd(4);
    EXPECT_EQ(plainPath->ResponseText(), "20230315143005123");
    EXPECT_EQ(oddPath->ResponseText(), "odd name") << oddPath->Error();
    EXPECT_EQ(present->Result(), HttpResult::Success);
    EXPECT_EQ(present->ResponseText(), "20230315143005123");
    EXPECT_EQ(missing->Result(), HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, TransfersGoOnBetweenPollsAndEachCompletesOnce)
{
    // Bodies far larger than what the sockets buffer: they arrive whole only
    // when the client reads on its own, while the main thread does not poll.
    constexpr size_t Count = 6;
    constexpr size_t Size = 4 << 20;
    RavikTest::TempDir dir;
    server.Set("/blob", Reply(200, std::string(Size, 'z')));
    std::vector<std::shared_ptr<HttpRequest>> sent;
    for (size_t i = 0; i < Count; ++i)
    {
        sent.push_back(HttpRequest::Get(server.Url("/blob")));
        sent.back()->SetDownloadFile(dir.Path() / ("blob" + std::to_string(i)));
        ASSERT_TRUE(client.Send(sent.back(), Record()));
    }
    auto allWritten = [&] {
        size_t whole = 0;
        for (const auto& file : std::filesystem::directory_iterator(dir.Path()))
            whole += file.file_size() == Size;
        return whole == Count;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!allWritten() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(allWritten());
    // The last write and the hand-back are a moment apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(completed.empty());
    client.Poll();
    ASSERT_EQ(completed.size(), Count);
    std::sort(completed.begin(), completed.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(completed, sent);
    for (const auto& request : sent)
    {
        EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
        EXPECT_EQ(std::filesystem::file_size(request->DownloadFile()), Size);
    }
    EXPECT_EQ(client.PendingCount(), 0u);
    client.Poll();
    EXPECT_EQ(completed.size(), Count);
}

TEST_F(HttpClientTest, AClientEndsWithTransfersInFlightWithoutCompletionsOrFiles)
{
    RavikTest::TempDir dir;
    auto target = dir.Path() / "bundle.bin";
    {
        std::ofstream(target) << "old";
    }
    server.Set("/held", Held(Reply(200, "never")));
    server.Set("/half", HeldAfterBodyBytes(Reply(200, std::string(4000, 'h')), 1000));
    auto held = HttpRequest::Get(server.Url("/held"));
    auto half = HttpRequest::Get(server.Url("/half"));
    half->SetDownloadFile(target);
    {
        HttpClient ending;
        ASSERT_TRUE(ending.Send(held, Record()));
        ASSERT_TRUE(ending.Send(half, Record()));
        ASSERT_TRUE(server.WaitForRequests("/held", 1));
        ASSERT_TRUE(server.WaitForRequests("/half", 1));
        ending.Poll();
    }
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(half->IsDone());
    held->Abort(); // the client is gone: nothing happens
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(HttpClientFrames, TheFrameDriverCompletesRequestsOfTheMainClient)
{
    LoopbackHttpServer server;
    server.Set("/ping", Reply(200, "pong"));
    Runtime runtime;
    runtime.Start();
    bool inFrame = false;
    std::string body;
    HttpClient::Main().Send(HttpRequest::Get(server.Url("/ping")), [&](const std::shared_ptr<HttpRequest>& r) {
        inFrame = runtime.InFrame();
        body = r->ResponseText();
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (body.empty() && std::chrono::steady_clock::now() < deadline)
    {
        HttpClient::Main().WaitForActivity(std::chrono::milliseconds(10));
        runtime.Step(0.016);
    }
    EXPECT_EQ(body, "pong");
    EXPECT_TRUE(inFrame);
}

namespace
{

// Two https servers and a plain one, with a client that trusts the test certificate.
struct HttpClientRedirectTest : ::testing::Test
{
    LoopbackHttpServer secure{LoopbackHttpServer::Transport::Tls};
    LoopbackHttpServer otherSecure{LoopbackHttpServer::Transport::Tls};
    LoopbackHttpServer plain;
    HttpClient client{TrustingTestCertificate()};

    static HttpSettings TrustingTestCertificate()
    {
        HttpSettings settings;
        settings.caBundlePath = RavikTest::TestCertificate::Loopback().certificateFile.string();
        settings.maxRedirects = 3;
        return settings;
    }

    std::shared_ptr<HttpRequest> Run(std::shared_ptr<HttpRequest> request, HttpClient& with)
    {
        bool done = false;
        EXPECT_TRUE(with.Send(request, [&](const std::shared_ptr<HttpRequest>&) { done = true; }));
        EXPECT_TRUE(PumpUntil(with, [&] { return done; }));
        return request;
    }
    std::shared_ptr<HttpRequest> Get(const std::string& url) { return Run(HttpRequest::Get(url), client); }
};

} // namespace

TEST_F(HttpClientRedirectTest, TheTestCertificateIsTrustedOnlyWhenSet)
{
    secure.Set("/a", Reply(200, "secret"));
    HttpClient defaults;
    EXPECT_TRUE(defaults.Settings().caBundlePath.empty());
    auto refused = Run(HttpRequest::Get(secure.Url("/a")), defaults);
    EXPECT_EQ(refused->Result(), HttpResult::ConnectionError);
    EXPECT_TRUE(refused->ResponseBody().empty());

    auto taken = Get(secure.Url("/a"));
    EXPECT_EQ(taken->Result(), HttpResult::Success);
    EXPECT_EQ(taken->ResponseText(), "secret");
}

TEST_F(HttpClientRedirectTest, HttpsIsFollowedToHttpsButNeverDownToPlainHttp)
{
    secure.Set("/moved", Reply(302, "moved", {{"Location", otherSecure.Url("/final")}}));
    otherSecure.Set("/final", Reply(200, "safe"));
    RavikTest::TempDir dir;
    auto request = HttpRequest::Get(secure.Url("/moved"));
    request->SetRequestHeader("Authorization", "token");
    request->SetRequestHeader("X-Kind", "kept");
    request->SetDownloadFile(dir.Path() / "final.txt");
    Run(request, client);
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    // Only the final answer's body is the content.
    EXPECT_EQ(ReadFile(dir.Path() / "final.txt"), "safe");
    ASSERT_EQ(otherSecure.Requests().size(), 1u);
    // Credentials stay with the origin they were meant for; other headers travel on.
    EXPECT_EQ(secure.Requests().at(0).Header("Authorization"), "token");
    EXPECT_EQ(otherSecure.Requests()[0].Header("Authorization"), std::nullopt);
    EXPECT_EQ(otherSecure.Requests()[0].Header("X-Kind"), "kept");

    // To plain http, even on this machine: refused before anything is asked there.
    secure.Set("/down", Reply(302, "", {{"Location", plain.Url("/final")}}));
    plain.Set("/final", Reply(200, "unprotected"));
    auto down = Get(secure.Url("/down"));
    EXPECT_EQ(down->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(down->Error(), "Redirect from " + secure.Url("/down") + " to a plain http address refused: " +
                                 plain.Url("/final"));
    EXPECT_TRUE(down->ResponseBody().empty());
    EXPECT_EQ(plain.RequestCount(), 0u);

    // Plain loopback http may still move to plain loopback http (local servers).
    plain.Set("/local", Reply(301, "", {{"Location", "/final"}}));
    auto local = Get(plain.Url("/local"));
    EXPECT_EQ(local->Result(), HttpResult::Success);
    EXPECT_EQ(local->ResponseText(), "unprotected");
}

TEST_F(HttpClientRedirectTest, RedirectsAreCapped)
{
    secure.Set("/loop", Reply(302, "", {{"Location", "/loop"}}));
    auto request = Get(secure.Url("/loop"));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Too many redirects (more than 3)");
    EXPECT_EQ(secure.RequestCount("/loop"), 4u);
}
