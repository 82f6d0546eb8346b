#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for client tests. It runs on its own
// threads on a free port, answers each path with a scripted response, can hold
// an answer until the test releases it, and records every request it got. It
// speaks plain http, or https with TestCertificate::Loopback().

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace RavikTest
{

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct ScriptedResponse
{
    int status = 200;
    // Empty: the usual phrase of the status.
    std::string reason;
    // Sent as given; Content-Length is added unless listed here.
    HeaderList headers;
    std::string body;
    // Answer nothing until Release(path) (an answer made by a handler: until Stop).
    bool hold = false;
    // Send the status, the headers and this many body bytes, then wait for
    // Release(path) before the rest.
    std::optional<std::size_t> holdAfterBodyBytes;
    // Close the connection after the answer.
    bool closeConnection = false;
    // Above zero: the body goes out one byte per interval (an answer that
    // trickles in), until it is whole or the server stops.
    std::chrono::milliseconds trickle{0};
};

// Shorthands for scripts: an answer, and the same answer held back.
ScriptedResponse Reply(int status, std::string body = {}, HeaderList headers = {});
ScriptedResponse Held(ScriptedResponse response);
ScriptedResponse HeldAfterBodyBytes(ScriptedResponse response, std::size_t bytes);

struct RecordedRequest
{
    std::string method;
    // The request target as sent (path and query).
    std::string target;
    HeaderList headers;
    std::string body;

    std::optional<std::string> Header(std::string_view name) const;
};

class LoopbackHttpServer
{
public:
    enum class Transport
    {
        Plain,
        Tls,
    };

    // Starts listening at once; throws std::runtime_error when no socket can be had.
    explicit LoopbackHttpServer(Transport transport = Transport::Plain);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port; }
    // "http://127.0.0.1:<port>" (https with Tls) followed by the path.
    std::string Url(std::string_view path = "") const;

    // The answer for a path (the target without its query, or the whole target
    // when that is set). Paths without a script get 404.
    void Set(std::string path, ScriptedResponse response);
    // Answers the path by calling `handler` on the server's thread, for answers
    // that depend on the request; with an empty path, every path without a
    // script or handler of its own.
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;
    void SetHandler(std::string path, Handler handler);
    // Lets held answers of the path go on, now and for later requests.
    void Release(const std::string& path);

    std::size_t RequestCount() const;
    std::size_t RequestCount(std::string_view path) const;
    std::vector<RecordedRequest> Requests() const;
    // Waits (bounded) until the server has got `count` requests of the path.
    bool WaitForRequests(std::string_view path, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Ends every connection and the listener; held answers are dropped.
    void Stop();

private:
    void AcceptLoop();
    void Serve(int socket);
    bool WaitForRelease(const std::string& key, bool afterBody);
    // False once the server stops.
    bool WaitForStop();
    std::string KeyFor(const std::string& target) const;

    int listener = -1;
    int port = 0;
    SSL_CTX* tls = nullptr;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    struct Route
    {
        ScriptedResponse response;
        Handler handler;
    };
    std::map<std::string, Route> routes;
    std::vector<RecordedRequest> requests;
    std::vector<std::thread> connections;
    std::vector<int> sockets;
    std::thread acceptor;
};

// Path of a request target: the part before '?'.
std::string TargetPath(std::string_view target);

} // namespace RavikTest

namespace RavikTest
{

// Polls the client (waiting for its sockets between polls) until `done` holds,
// at most `timeout` of real time. False when it timed out.
template <typename Predicate>
bool PumpUntil(Engine::HttpClient& client, Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    client.Poll();
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.WaitForActivity(std::chrono::milliseconds(10));
        client.Poll();
    }
    return true;
}

} // namespace RavikTest
