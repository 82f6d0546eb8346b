#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "support/TestCertificate.h"

namespace RavikTest
{

namespace
{

bool SameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads b as far as a reaches. The casts are
    // needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    // With nothing but blanks, the first loop has already moved b up to e, so this one stops at
    // once and the result is empty.
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

const char* Reason(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // A code not listed still gets a reason word: 405 goes out as "HTTP/1.1 405 Status" unless the
    // response brings its own reason.
    default: return "Status";
    }
}

// One accepted connection, plain or through TLS.
struct Connection
{
    int socket = -1;
    SSL* ssl = nullptr;

    // Only the TLS state is freed here. Serve closes the socket itself, and a descriptor given
    // through SSL_set_fd is not closed by SSL_free.
    ~Connection()
    {
        if (ssl)
            SSL_free(ssl);
    }

    bool SendAll(std::string_view data)
    {
        while (!data.empty())
        {
            // send may take only part of the data, so the loop drops what was sent and goes on.
            // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE.
            long n = ssl ? SSL_write(ssl, data.data(), static_cast<int>(data.size()))
                         : ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // Bytes already decrypted wait inside the TLS layer, not on the socket.
    bool HasBuffered() const { return ssl && SSL_pending(ssl) > 0; }

    long Receive(char* buffer, size_t size)
    {
        return ssl ? SSL_read(ssl, buffer, static_cast<int>(size)) : ::recv(socket, buffer, size, 0);
    }
};

SSL_CTX* MakeServerContext()
{
    // TLS writes go through write(2), which would raise SIGPIPE on a
    // connection the client has already closed.
    std::signal(SIGPIPE, SIG_IGN);
    const TestCertificate& certificate = TestCertificate::Loopback();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context)
        throw std::runtime_error("LoopbackHttpServer: no TLS context");
    // The memory BIOs read the PEM text in place without copying it, so it must outlive the
    // parsing below.
    BIO* certBio = BIO_new_mem_buf(certificate.certificatePem.data(), static_cast<int>(certificate.certificatePem.size()));
    BIO* keyBio = BIO_new_mem_buf(certificate.privateKeyPem.data(), static_cast<int>(certificate.privateKeyPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    bool ok = cert && key && SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1;
    // The context holds its own references to certificate and key, so these are released on
    // success and failure alike; the free functions accept null.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ok)
    {
        SSL_CTX_free(context);
        throw std::runtime_error("LoopbackHttpServer: cannot load the test certificate");
    }
    return context;
}

} // namespace

ScriptedResponse Reply(int status, std::string body, HeaderList headers)
{
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

// Holds the whole response back, status line included, whereas HeldAfterBodyBytes lets the headers
// and the first body bytes through. Both change a copy and return it, so they can wrap a Reply
// call.
ScriptedResponse Held(ScriptedResponse response)
{
    response.hold = true;
    return response;
}

ScriptedResponse HeldAfterBodyBytes(ScriptedResponse response, std::size_t bytes)
{
    response.holdAfterBodyBytes = bytes;
    return response;
}

std::string TargetPath(std::string_view target)
{
    // Without a '?' find gives npos and the whole target is kept; "/a?b=1" becomes "/a".
    return std::string(target.substr(0, target.find('?')));
}

std::optional<std::string> RecordedRequest::Header(std::string_view name) const
{
    // When a header is repeated, the first one received wins.
    for (const auto& [n, v] : headers)
        if (SameName(n, name))
            return v;
    return std::nullopt;
}

LoopbackHttpServer::LoopbackHttpServer(Transport transport)
{
    if (transport == Transport::Tls)
        tls = MakeServerContext();
    // SOCK_CLOEXEC keeps programs executed by the test process from inheriting the listener and
    // holding the port open.
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        throw std::runtime_error("LoopbackHttpServer: no socket");
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so servers running side by side do not collide;
    // getsockname reads the choice back below.
    address.sin_port = 0;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0)
    {
        ::close(listener);
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    // Started last, because the thread uses the listener and the TLS context at once.
    acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Must come before the context is freed: connection threads create their TLS state from it
    // until they are joined.
    Stop();
    if (tls)
        SSL_CTX_free(tls);
}

std::string LoopbackHttpServer::Url(std::string_view path) const
{
    return (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port) + std::string(path);
}

void LoopbackHttpServer::Set(std::string path, ScriptedResponse response)
{
    std::lock_guard lock(mutex);
    // Only the response is replaced. A handler already set on the path stays, and Serve prefers
    // its answer.
    routes[std::move(path)].response = std::move(response);
}

void LoopbackHttpServer::SetHandler(std::string path, Handler handler)
{
    std::lock_guard lock(mutex);
    routes[std::move(path)].handler = std::move(handler);
}

void LoopbackHttpServer::Release(const std::string& path)
{
    std::lock_guard lock(mutex);
    auto it = routes.find(path);
    if (it != routes.end())
    {
        // The hold is cleared in the route itself, so later requests to this path are not held
        // either until Set installs a held response again.
        it->second.response.hold = false;
        it->second.response.holdAfterBodyBytes.reset();
    }
    changed.notify_all();
}

std::size_t LoopbackHttpServer::RequestCount() const
{
    std::lock_guard lock(mutex);
    return requests.size();
}

std::size_t LoopbackHttpServer::RequestCount(std::string_view path) const
{
    std::lock_guard lock(mutex);
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const RecordedRequest& r) {
        // A bare path counts requests with any query, a full target only its exact match: "/a"
        // counts both "/a" and "/a?b=1", while "/a?b=1" does not count "/a".
        return r.target == path || TargetPath(r.target) == path;
    }));
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard lock(mutex);
    return requests;
}

bool LoopbackHttpServer::WaitForRequests(std::string_view path, std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex);
    // Requests recorded before the call count as well. The result is false only if the timeout
    // passes with fewer than count.
    return changed.wait_for(lock, timeout, [&] {
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const RecordedRequest& r) {
                   return r.target == path || TargetPath(r.target) == path;
               })) >= count;
    });
}

void LoopbackHttpServer::Stop()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex);
        // Makes a second call harmless, such as the destructor's after an explicit Stop.
        if (stopping)
            return;
        stopping = true;
        // shutdown wakes a thread blocked on its socket but leaves the descriptor open. Serve
        // closes it and removes it from this list under the same mutex, so no number in the list
        // can already belong to another file.
        for (int s : sockets)
            ::shutdown(s, SHUT_RDWR);
        changed.notify_all();
    }
    // Only the accept thread adds connections, so the list is final once it is joined.
    if (acceptor.joinable())
        acceptor.join();
    {
        std::lock_guard lock(mutex);
        threads.swap(connections);
    }
    // Joined without the mutex, because each Serve thread needs it for its own clean-up.
    for (auto& t : threads)
        t.join();
    if (listener >= 0)
        ::close(listener);
    listener = -1;
}

void LoopbackHttpServer::AcceptLoop()
{
    for (;;)
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        pollfd p{listener, POLLIN, 0};
        // Stop does not touch the listener, so the wait is cut into 20 ms slices to notice the
        // flag.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int s = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0)
            continue;
        std::lock_guard lock(mutex);
        // Stop may have run since the check at the top of the loop. Its shutdown pass would have
        // missed this socket, and the new thread could then block unseen.
        if (stopping)
        {
            ::close(s);
            return;
        }
        sockets.push_back(s);
        connections.emplace_back([this, s] { Serve(s); });
    }
}

std::string LoopbackHttpServer::KeyFor(const std::string& target) const
{
    // Called with the mutex held. A route with the query beats the bare path: if "/a?b=1" and "/a"
    // are both set, "/a?b=1" takes the first and "/a?b=2" the second.
    if (routes.count(target))
        return target;
    return TargetPath(target);
}

bool LoopbackHttpServer::WaitForRelease(const std::string& key, bool afterBody)
{
    std::unique_lock lock(mutex);
    // Looks at the stored route on every wake-up, not at the copy Serve holds, so both Release and
    // a new Set can end the wait. A missing route counts as released.
    changed.wait(lock, [&] {
        if (stopping)
            return true;
        auto it = routes.find(key);
        if (it == routes.end())
            return true;
        return afterBody ? !it->second.response.holdAfterBodyBytes.has_value() : !it->second.response.hold;
    });
    return !stopping;
}

bool LoopbackHttpServer::WaitForStop()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopping; });
    // False has the same meaning as in WaitForRelease: the server is stopping and Serve must drop
    // the connection unanswered.
    return false;
}

void LoopbackHttpServer::Serve(int socket)
{
    std::string buffer;
    char chunk[8192];
    Connection connection{socket, nullptr};
    // The handshake blocks; Stop() shuts the socket down, which ends it.
    if (tls)
    {
        connection.ssl = SSL_new(tls);
        if (!connection.ssl || SSL_set_fd(connection.ssl, socket) != 1 || SSL_accept(connection.ssl) != 1)
        {
            ERR_clear_error();
            std::lock_guard lock(mutex);
            ::close(socket);
            sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
            return;
        }
    }
    // Adds at least one byte to buffer, or returns false when the client has closed, an error
    // occurred or the server is stopping.
    auto readMore = [&]() -> bool {
        for (;;)
        {
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return false;
            }
            if (!connection.HasBuffered())
            {
                pollfd p{socket, POLLIN, 0};
                // The short timeout brings an idle connection back to the stop check above.
                int ready = ::poll(&p, 1, 20);
                if (ready < 0)
                    return false;
                if (ready == 0)
                    continue;
            }
            long n = connection.Receive(chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
            return true;
        }
    };

    // One turn per request. buffer outlives the turn, since a read may already have brought in the
    // start of the next request.
    for (bool open = true; open;)
    {
        size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!readMore())
                goto done;
        {
            RecordedRequest request;
            std::string head = buffer.substr(0, end);
            buffer.erase(0, end + 4);
            size_t lineEnd = head.find("\r\n");
            std::string first = head.substr(0, lineEnd);
            // The target lies between the first and the last space. In "GET /a HTTP/1.1" these are
            // at 3 and 6, which gives the 2 characters from 4 on, "/a". A line with fewer than two
            // spaces ends the connection.
            size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
            if (sp1 == std::string::npos || sp2 == sp1)
                goto done;
            request.method = first.substr(0, sp1);
            request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
            size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
            while (pos < head.size())
            {
                size_t next = head.find("\r\n", pos);
                // The last header line has no line end left, because head was cut before the blank
                // line.
                if (next == std::string::npos)
                    next = head.size();
                std::string_view line(head.data() + pos, next - pos);
                auto colon = line.find(':');
                if (colon != std::string_view::npos)
                    request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
                pos = next + 2;
            }
            // A client that sends this header may hold back its body until it sees the interim
            // answer, so it must go out before the body is read.
            if (auto expect = request.Header("Expect"); expect && SameName(*expect, "100-continue"))
                connection.SendAll("HTTP/1.1 100 Continue\r\n\r\n");
            size_t length = 0;
            if (auto cl = request.Header("Content-Length"))
                length = static_cast<size_t>(std::stoull(*cl));
            while (buffer.size() < length)
                if (!readMore())
                    goto done;
            request.body = buffer.substr(0, length);
            buffer.erase(0, length);
            bool clientCloses = request.Header("Connection") && SameName(*request.Header("Connection"), "close");
            bool isHead = request.method == "HEAD";

            ScriptedResponse response;
            std::string key;
            Handler handler;
            {
                std::lock_guard lock(mutex);
                key = KeyFor(request.target);
                auto it = routes.find(key);
                if (it == routes.end())
                    it = routes.find("");
                if (it != routes.end())
                {
                    // Copied under the lock, so that waiting, handling and sending run without it
                    // and Set may change the route meanwhile.
                    response = it->second.response;
                    handler = it->second.handler;
                }
                else
                    response.status = 404;
                // Recorded before the answer is made, so a test can wait for the request with
                // WaitForRequests and only then release its held response.
                requests.push_back(request);
                changed.notify_all();
            }
            // Runs without the mutex, so a handler may call the server's own methods. Handlers of
            // different connections can run at the same time.
            if (handler)
                response = handler(request);
            // A handler's answer has no route of its own to release: held, it waits for Stop.
            if (response.hold && !(handler ? WaitForStop() : WaitForRelease(key, false)))
                goto done;

            std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " +
                               (response.reason.empty() ? Reason(response.status) : response.reason) + "\r\n";
            bool hasLength = false;
            for (const auto& [n, v] : response.headers)
            {
                // A scripted Content-Length is sent as it stands and suppresses the computed one,
                // so a test can announce a length that differs from the body.
                hasLength = hasLength || SameName(n, "Content-Length");
                text += n + ": " + v + "\r\n";
            }
            if (!hasLength)
                text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
            open = !(clientCloses || response.closeConnection);
            if (!open)
                text += "Connection: close\r\n";
            text += "\r\n";
            // A HEAD answer carries no body, yet its computed Content-Length above still gives the
            // size of the scripted one.
            std::string_view body = isHead ? std::string_view() : std::string_view(response.body);
            if (response.holdAfterBodyBytes)
            {
                // Capped at the body's size. With 10 bytes and a hold after 4, the headers and 4
                // bytes go out now and the other 6 after the release.
                size_t first = std::min(*response.holdAfterBodyBytes, body.size());
                if (!connection.SendAll(text + std::string(body.substr(0, first))) || !WaitForRelease(key, true))
                    goto done;
                body.remove_prefix(first);
                // The headers are already sent; clearing them keeps the sends below from repeating
                // them.
                text.clear();
            }
            if (response.trickle.count() > 0)
            {
                if (!connection.SendAll(text))
                    goto done;
                text.clear();
                for (; !body.empty(); body.remove_prefix(1))
                {
                    {
                        std::unique_lock lock(mutex);
                        // Waits one interval per byte on the condition variable instead of
                        // sleeping, so Stop can interrupt it. Other notifications do not shorten
                        // the interval, as the predicate looks only at stopping.
                        if (changed.wait_for(lock, response.trickle, [this] { return stopping; }))
                            goto done;
                    }
                    if (!connection.SendAll(body.substr(0, 1)))
                        goto done;
                }
            }
            // Sends whatever is left: the whole response in the plain case, the rest of the body
            // after a hold, and nothing after a trickle.
            if (!connection.SendAll(text + std::string(body)))
                goto done;
        }
    }
done:
    // Closing and removing happen under one lock, so Stop never shuts down a descriptor number
    // that has been given out again.
    std::lock_guard lock(mutex);
    ::close(socket);
    sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
}

} // namespace RavikTest
