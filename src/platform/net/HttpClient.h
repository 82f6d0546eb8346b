#pragma once
// The engine layer's HTTP client. Requests are made on the main thread and run
// side by side on a network thread of the client's own (started with its first
// request), which drives every transfer continuously, whatever the frame rate:
// a slow frame holds up no transfer, and no transfer costs the main thread
// more than handing it over. What a request answers comes back on the main
// thread: the frame loop calls Poll() once per frame, which calls the
// completions of the requests that ended since, in the order they ended. A
// completion never runs inside Send(). TLS peer and host verification are
// always on. Redirects are followed up to a limit, each target checked first:
// from https only to https, from plain http to https or to plain http on the
// loopback interface (Engine::RedirectProblem); a refused one ends the request
// as a connection error naming both addresses. Credentials and a set Host
// header are not carried to another origin.
// Main thread only: the network thread is the client's own; of a request it
// only reads what sending froze (method, headers, body) and never touches its
// answer, a completion or anything of the game's.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace Engine
{

struct HttpSettings
{
    // A connection not made within this time ends as a connection error.
    double connectTimeoutSeconds = 15.0;
    // A transfer slower than lowSpeedLimitBytesPerSecond for this long (waiting
    // for an answer included) ends as a connection error.
    double lowSpeedTimeSeconds = 30.0;
    long lowSpeedLimitBytesPerSecond = 1;
    // Redirects followed before the request ends as a connection error.
    long maxRedirects = 10;
    // Certificate authorities trusted instead of the system's store (a PEM
    // file, for instance a test server's own certificate); empty, the default:
    // the system's store.
    std::string caBundlePath;
};

class HttpClient
{
public:
    using Completion = std::function<void(const std::shared_ptr<HttpRequest>&)>;

    explicit HttpClient(HttpSettings settings = {});
    // Stops the network thread; requests still in flight are dropped without
    // their completions and their download files are removed.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the frame loop polls.
    static HttpClient& Main();
    // Polls Main() when it has been used; the frame driver calls this once per
    // frame, early in the frame.
    static void PollMain();

    // Applies to requests sent afterwards.
    void SetSettings(HttpSettings value) { settings = std::move(value); }
    const HttpSettings& Settings() const { return settings; }

    // Starts the request. Its completion runs in a later Poll() with the request
    // done, whatever the outcome. A request already sent, or none, is refused:
    // an error is logged and false returned; the completion is not kept.
    bool Send(std::shared_ptr<HttpRequest> request, Completion completion = {});

    // Takes what the network thread has finished, refreshes the progress of the
    // requests in flight, then calls the completions. Never waits.
    void Poll();

    // Waits up to `timeout` until a request has ended or, while workers have
    // results to post (MainThread::Awaited), a post to the main thread; returns
    // at once when nothing is in flight or awaited. For hosts idling between
    // frames and for tests pumping a real loopback server; the frame loop never
    // calls it. The main client is woken by every post.
    void WaitForActivity(std::chrono::milliseconds timeout);

    // Requests sent and not yet completed (their completion not yet run).
    std::size_t PendingCount() const;

private:
    friend class HttpRequest;
    struct Impl;
    void Abort(HttpRequest& request);

    HttpSettings settings;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
