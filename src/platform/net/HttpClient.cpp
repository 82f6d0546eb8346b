#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/AsciiText.h"
#include "platform/MainThreadQueue.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/net/Url.h"

namespace Engine
{

namespace
{

constexpr const char* AlreadySentError = "HttpClient.Send({0}): the request was already sent.";
constexpr const char* NoRequestError = "HttpClient.Send: no request.";
constexpr const char* AbortedText = "Request aborted";
constexpr const char* SetupFailedText = "Could not start the request";
constexpr const char* WriteFailedText = "Cannot write the download file {0}: {1}";
constexpr const char* TooManyRedirectsText = "Too many redirects (more than {0})";
// The most memory an announced body length reserves up front.
constexpr curl_off_t MaxReservedBody = curl_off_t(256) << 20;
// The longest the network thread sleeps when no transfer has anything sooner;
// a new request, an abort or the client's end wakes it at once.
constexpr int IdleWaitMs = 1000;
// Local reads of packaged content use file addresses.
constexpr const char* AllowedProtocols = "http,https,file";

bool IsRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Scheme, host and port: credentials set for one origin are not sent to another.
bool SameOrigin(std::string_view a, std::string_view b)
{
    auto x = Url::Parse(a), y = Url::Parse(b);
    return x && y && x->Scheme() == y->Scheme() && Ascii::EqualsIgnoringCase(x->Host(), y->Host()) &&
           x->Port() == y->Port();
}

void GlobalInit()
{
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

std::string TrimLine(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    auto name = target.filename().string() + ".part" + std::to_string(++counter);
    return target.parent_path() / name;
}

} // namespace

// One request's transfer: what the network thread works with from the hand-over
// in Send() to the hand-back in Poll(). The request itself is only read here,
// and only what a sent request freezes (address, method, headers, body); the
// answer is gathered in the transfer and copied into the request on the main
// thread.
struct HttpTransfer
{
    std::shared_ptr<const HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::filesystem::path tempFile;
    std::FILE* file = nullptr;
    std::string localError;
    // The address of the current leg, and the redirects followed to reach it.
    std::string currentUrl;
    long redirects = 0;
    long maxRedirects = 0;
    bool sendsBody = false;
    bool bodyStarted = false;

    // The answer, the network thread's until the transfer is handed back.
    long status = 0;
    std::string statusLine;
    std::vector<HttpHeader> responseHeaders;
    std::vector<std::uint8_t> body;
    HttpResult result = HttpResult::InProgress;
    std::string error;
    // Read by the main thread for progress while the transfer runs.
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> announced{0};

    ~HttpTransfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
        DiscardFile();
    }

    void DiscardFile()
    {
        if (file)
        {
            std::fclose(file);
            file = nullptr;
        }
        if (!tempFile.empty())
        {
            std::error_code ec;
            std::filesystem::remove(tempFile, ec);
            tempFile.clear();
        }
    }

    // The download file written whole: everything flushed and closed. It takes
    // the target's name only on the main thread, when the request is delivered,
    // so an abort that comes first still leaves the target as it was.
    bool CloseFile()
    {
        std::FILE* f = file;
        file = nullptr;
        bool ok = std::fflush(f) == 0;
        int err = errno;
        ok = (std::fclose(f) == 0) && ok;
        if (!ok)
        {
            localError = Format(WriteFailedText, tempFile.string(), std::strerror(err));
            DiscardFile();
        }
        return ok;
    }

    bool RenameFile()
    {
        std::error_code ec;
        std::filesystem::rename(tempFile, request->DownloadFile(), ec);
        if (ec)
        {
            error = Format(WriteFailedText, request->DownloadFile().string(), ec.message());
            DiscardFile();
            return false;
        }
        tempFile.clear();
        return true;
    }

    bool AnswerHasLocation() const
    {
        return std::any_of(responseHeaders.begin(), responseHeaders.end(),
                           [](const HttpHeader& h) { return HeaderNameEquals(h.name, "Location"); });
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<HttpTransfer*>(user);
        size_t length = size * count;
        std::string_view line(data, length);
        if (line.starts_with("HTTP/"))
        {
            // A new response (after a redirect or an interim answer) starts afresh.
            self->statusLine = TrimLine(line);
            self->responseHeaders.clear();
            return length;
        }
        auto colon = line.find(':');
        if (colon != std::string_view::npos && colon > 0)
            self->responseHeaders.push_back({TrimLine(line.substr(0, colon)), TrimLine(line.substr(colon + 1))});
        return length;
    }

    // The request's headers for the current leg; `sameOrigin` false leaves out
    // the credentials and the host name meant for the first origin.
    void SetHeaders(bool sameOrigin)
    {
        if (headers)
        {
            curl_slist_free_all(headers);
            headers = nullptr;
        }
        bool hasExpect = false;
        for (const auto& header : request->RequestHeaders())
        {
            if (!sameOrigin && (HeaderNameEquals(header.name, "Authorization") || HeaderNameEquals(header.name, "Cookie") ||
                                HeaderNameEquals(header.name, "Host")))
                continue;
            hasExpect = hasExpect || HeaderNameEquals(header.name, "Expect");
            // "Name;" is how the header list says "send this header empty".
            std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            headers = curl_slist_append(headers, line.c_str());
        }
        // Bodies go out at once instead of waiting for an interim answer first.
        if (!hasExpect && sendsBody)
            headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<HttpTransfer*>(user);
        size_t length = size * count;
        long status = 0;
        curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
        // The body of an answer that sends the client elsewhere is no content.
        if (IsRedirectStatus(status) && self->AnswerHasLocation())
            return length;
        const bool toFile = self->file && status < 400;
        if (!self->bodyStarted)
        {
            self->bodyStarted = true;
            curl_off_t whole = -1;
            curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &whole);
            if (whole > 0)
            {
                self->announced.store(static_cast<std::uint64_t>(whole), std::memory_order_relaxed);
                // A body of announced length grows once, not by doubling copies.
                if (!toFile && whole <= MaxReservedBody)
                    self->body.reserve(static_cast<size_t>(whole));
            }
        }
        if (toFile)
        {
            if (std::fwrite(data, 1, length, self->file) != length)
            {
                self->localError = Format(WriteFailedText, self->tempFile.string(), std::strerror(errno));
                return 0;
            }
        }
        else
        {
            self->body.insert(self->body.end(), reinterpret_cast<std::uint8_t*>(data),
                              reinterpret_cast<std::uint8_t*>(data) + length);
        }
        self->received.fetch_add(length, std::memory_order_relaxed);
        return length;
    }

    // Network thread: sets the outcome once the last leg has ended.
    void Finish(CURLcode code)
    {
        if (easy)
        {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl_off_t length = -1;
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            announced.store(length > 0 ? static_cast<std::uint64_t>(length) : 0, std::memory_order_relaxed);
        }
        if (!localError.empty())
        {
            result = HttpResult::ConnectionError;
            error = localError;
        }
        else if (code != CURLE_OK)
        {
            result = HttpResult::ConnectionError;
            error = errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(code);
        }
        else if (status >= 400)
        {
            result = HttpResult::ProtocolError;
            error = statusLine.empty() ? Format("HTTP/1.1 {0}", status) : statusLine;
        }
        else if (file && !CloseFile())
        {
            result = HttpResult::ConnectionError;
            error = localError;
        }
        else
            result = HttpResult::Success;
        if (result != HttpResult::Success)
            DiscardFile();
        if (easy)
        {
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
    }

    // Network thread: starts the next leg when the finished one answered with
    // an allowed redirect; false when the transfer ends here (a refusal sets
    // its error).
    bool FollowRedirect(CURLM* multi)
    {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (!IsRedirectStatus(code) || !location)
            return false;
        const std::string target = location;
        if (redirects >= maxRedirects)
        {
            localError = Format(TooManyRedirectsText, maxRedirects);
            return false;
        }
        if (auto problem = RedirectProblem(currentUrl, target))
        {
            localError = *problem;
            return false;
        }
        curl_multi_remove_handle(multi, easy);
        // 303, and 301/302 after a POST, fetch the new address with GET, as browsers do.
        if (sendsBody && (code == 301 || code == 302 || code == 303))
        {
            sendsBody = false;
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        else if (code == 303 && request->Method() != HttpMethod::Head)
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        const bool sameOrigin = SameOrigin(currentUrl, target);
        currentUrl = target;
        ++redirects;
        curl_easy_setopt(easy, CURLOPT_URL, currentUrl.c_str());
        SetHeaders(sameOrigin);
        statusLine.clear();
        responseHeaders.clear();
        body.clear();
        bodyStarted = false;
        received.store(0, std::memory_order_relaxed);
        announced.store(0, std::memory_order_relaxed);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        {
            localError = SetupFailedText;
            return false;
        }
        return true;
    }
};

struct HttpClient::Impl
{
    // A request on the main thread's side: what it is, whom to tell, and its
    // transfer.
    struct Entry
    {
        std::shared_ptr<HttpRequest> request;
        Completion completion;
        std::shared_ptr<HttpTransfer> transfer;
    };

    CURLM* multi = nullptr;
    std::thread network;

    // Shared by the two threads, under `mutex`.
    std::mutex mutex;
    // The main thread's wait: a transfer handed back, or a post to the main thread.
    std::condition_variable activity;
    std::vector<std::shared_ptr<HttpTransfer>> toStart;
    std::vector<std::shared_ptr<HttpTransfer>> toAbort;
    std::vector<std::shared_ptr<HttpTransfer>> finished;
    bool stopping = false;
    bool woken = false;

    // Network thread only.
    std::vector<std::shared_ptr<HttpTransfer>> active;

    // Main thread only: sent and not yet ended, and ended with the completion
    // still to run.
    std::vector<Entry> inFlight;
    std::deque<Entry> ended;

    Impl()
    {
        GlobalInit();
        multi = curl_multi_init();
    }

    ~Impl()
    {
        if (network.joinable())
        {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            curl_multi_wakeup(multi);
            network.join();
        }
        for (auto& entry : inFlight)
            entry.request->client = nullptr;
        for (auto& entry : ended)
            entry.request->client = nullptr;
        // Transfers that never reached the network thread, or came back after
        // the last poll, end with the client (their files removed).
        toStart.clear();
        toAbort.clear();
        finished.clear();
        inFlight.clear();
        ended.clear();
        if (multi)
            curl_multi_cleanup(multi);
    }

    void Hand(std::shared_ptr<HttpTransfer> transfer, std::vector<std::shared_ptr<HttpTransfer>>& list)
    {
        {
            std::lock_guard lock(mutex);
            list.push_back(std::move(transfer));
        }
        if (!network.joinable())
            network = std::thread([this] { Run(); });
        else
            curl_multi_wakeup(multi);
    }

    void Wake()
    {
        {
            std::lock_guard lock(mutex);
            woken = true;
        }
        activity.notify_all();
    }

    // The network thread: takes what the main thread handed over, advances every
    // transfer, hands back those that ended, and sleeps until a socket, one of
    // libcurl's timers or the main thread has something for it.
    void Run()
    {
        std::vector<std::shared_ptr<HttpTransfer>> starts, aborts, ends;
        for (;;)
        {
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
                starts.swap(toStart);
                aborts.swap(toAbort);
            }
            // Starts first: an abort may follow its own start in one batch.
            for (auto& transfer : starts)
            {
                if (curl_multi_add_handle(multi, transfer->easy) == CURLM_OK)
                    active.push_back(std::move(transfer));
                else
                {
                    transfer->localError = SetupFailedText;
                    transfer->Finish(CURLE_OK);
                    ends.push_back(std::move(transfer));
                }
            }
            starts.clear();
            for (auto& transfer : aborts)
                if (auto owned = Detach(transfer.get()))
                    owned->DiscardFile();
            aborts.clear();

            if (!active.empty())
            {
                int running = 0;
                curl_multi_perform(multi, &running);
                int queued = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &queued))
                {
                    if (message->msg != CURLMSG_DONE)
                        continue;
                    HttpTransfer* t = nullptr;
                    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                    CURLcode code = message->data.result;
                    if (code == CURLE_OK && t && t->FollowRedirect(multi))
                        continue;
                    if (auto owned = Detach(t))
                    {
                        owned->Finish(code);
                        ends.push_back(std::move(owned));
                    }
                }
            }
            if (!ends.empty())
            {
                {
                    std::lock_guard lock(mutex);
                    for (auto& transfer : ends)
                        finished.push_back(std::move(transfer));
                }
                ends.clear();
                activity.notify_all();
            }
            curl_multi_poll(multi, nullptr, 0, IdleWaitMs, nullptr);
        }
        // The client is going: whatever is still running stops here.
        for (auto& transfer : active)
            curl_multi_remove_handle(multi, transfer->easy);
        active.clear();
    }

    std::shared_ptr<HttpTransfer> Detach(HttpTransfer* transfer)
    {
        auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t.get() == transfer; });
        if (it == active.end())
            return nullptr;
        auto owned = std::move(*it);
        active.erase(it);
        curl_multi_remove_handle(multi, owned->easy);
        return owned;
    }

    // Main thread: the answer goes into the request, which is done from here on.
    static void Deliver(Entry& entry)
    {
        auto& request = *entry.request;
        auto& transfer = *entry.transfer;
        if (transfer.result == HttpResult::Success && !transfer.tempFile.empty() && !transfer.RenameFile())
            transfer.result = HttpResult::ConnectionError;
        request.responseCode = transfer.status;
        request.statusLine = std::move(transfer.statusLine);
        request.responseHeaders = std::move(transfer.responseHeaders);
        request.responseBody = std::move(transfer.body);
        request.downloadedBytes = transfer.received.load(std::memory_order_relaxed);
        request.expectedBytes = transfer.announced.load(std::memory_order_relaxed);
        request.result = transfer.result;
        request.error = std::move(transfer.error);
        request.done = true;
    }

    // Main thread: a request that could not be handed over ends as it is.
    void EndAtOnce(Entry entry, std::string why)
    {
        entry.request->result = HttpResult::ConnectionError;
        entry.request->error = std::move(why);
        entry.request->done = true;
        ended.push_back(std::move(entry));
    }
};

HttpClient::HttpClient(HttpSettings settings) : settings(std::move(settings)), impl(std::make_unique<Impl>()) {}

namespace
{
HttpClient* mainClient = nullptr;
}

HttpClient::~HttpClient()
{
    if (this == mainClient) MainThread::SetWaker(nullptr);
}

HttpClient& HttpClient::Main()
{
    // The hand-over's state is made first so that it outlives the client, whose
    // destructor takes the waker out again.
    static const bool handOverFirst = (MainThread::SetWaker(nullptr), true);
    static HttpClient client;
    // Work handed to the main thread ends the frame loop's wait.
    static const bool waking = (MainThread::SetWaker([] { client.impl->Wake(); }), true);
    (void)handOverFirst;
    (void)waking;
    mainClient = &client;
    return client;
}

void HttpClient::PollMain()
{
    if (mainClient)
        mainClient->Poll();
}

bool HttpClient::Send(std::shared_ptr<HttpRequest> request, Completion completion)
{
    if (!request)
    {
        Log::Error(NoRequestError);
        return false;
    }
    if (request->sent)
    {
        Log::Error(Format(AlreadySentError, request->url));
        return false;
    }
    request->sent = true;
    request->client = this;

    auto transfer = std::make_shared<HttpTransfer>();
    transfer->request = request;
    Impl::Entry entry{request, std::move(completion), transfer};
    HttpTransfer* t = transfer.get();

    if (!request->downloadFile.empty())
    {
        t->tempFile = TemporaryPathFor(request->downloadFile);
        t->file = std::fopen(t->tempFile.string().c_str(), "wb");
        if (!t->file)
        {
            std::string why = Format(WriteFailedText, t->tempFile.string(), std::strerror(errno));
            t->tempFile.clear();
            impl->EndAtOnce(std::move(entry), std::move(why));
            return true;
        }
    }

    t->easy = curl_easy_init();
    if (!t->easy || !impl->multi)
    {
        impl->EndAtOnce(std::move(entry), SetupFailedText);
        return true;
    }

    // The handle is set up here, before the network thread ever sees it.
    CURL* e = t->easy;
    // A plain absolute path reads the local file, as packaged data is addressed;
    // escaped, so names with spaces and other signs read too.
    std::string address = request->url.starts_with('/') ? "file://" + EscapePath(request->url) : request->url;
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    // Redirects are followed here, one leg at a time, so each target is checked first.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caBundlePath.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, settings.caBundlePath.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max(1.0, std::ceil(settings.connectTimeoutSeconds * 1000.0))));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, settings.lowSpeedLimitBytesPerSecond));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1.0, std::ceil(settings.lowSpeedTimeSeconds))));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);

    switch (request->method)
    {
    case HttpMethod::Get: curl_easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Head: curl_easy_setopt(e, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::Post:
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body.size()));
        // The body is frozen once sent, and the transfer keeps the request alive.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request->body.empty() ? "" : reinterpret_cast<const char*>(request->body.data()));
        break;
    }

    t->currentUrl = address;
    t->maxRedirects = settings.maxRedirects;
    t->sendsBody = request->method == HttpMethod::Post;
    t->SetHeaders(true);

    impl->inFlight.push_back(std::move(entry));
    impl->Hand(std::move(transfer), impl->toStart);
    return true;
}

void HttpClient::Poll()
{
    std::vector<std::shared_ptr<HttpTransfer>> handedBack;
    {
        std::lock_guard lock(impl->mutex);
        handedBack.swap(impl->finished);
    }
    for (auto& transfer : handedBack)
    {
        auto it = std::find_if(impl->inFlight.begin(), impl->inFlight.end(),
                               [&](const Impl::Entry& e) { return e.transfer == transfer; });
        if (it == impl->inFlight.end())
        {
            // Aborted after it ended on the network thread: the abort stands.
            transfer->DiscardFile();
            continue;
        }
        Impl::Entry entry = std::move(*it);
        impl->inFlight.erase(it);
        Impl::Deliver(entry);
        impl->ended.push_back(std::move(entry));
    }
    for (auto& entry : impl->inFlight)
    {
        entry.request->downloadedBytes = entry.transfer->received.load(std::memory_order_relaxed);
        entry.request->expectedBytes = entry.transfer->announced.load(std::memory_order_relaxed);
    }

    // Only those ended so far: a completion that sends or aborts another
    // request sees that one complete in a later poll.
    size_t count = impl->ended.size();
    for (size_t i = 0; i < count && !impl->ended.empty(); ++i)
    {
        Impl::Entry entry = std::move(impl->ended.front());
        impl->ended.pop_front();
        entry.request->client = nullptr;
        if (entry.completion)
            entry.completion(entry.request);
    }
}

void HttpClient::WaitForActivity(std::chrono::milliseconds timeout)
{
    if (!impl->ended.empty())
        return;
    std::unique_lock lock(impl->mutex);
    if (impl->inFlight.empty() && MainThread::Awaited() == 0)
        return;
    impl->activity.wait_for(lock, timeout, [&] { return impl->woken || !impl->finished.empty(); });
    impl->woken = false;
}

std::size_t HttpClient::PendingCount() const { return impl->inFlight.size() + impl->ended.size(); }

void HttpClient::Abort(HttpRequest& request)
{
    auto it = std::find_if(impl->inFlight.begin(), impl->inFlight.end(),
                           [&](const Impl::Entry& e) { return e.request.get() == &request; });
    if (it == impl->inFlight.end())
        return;
    Impl::Entry entry = std::move(*it);
    impl->inFlight.erase(it);
    auto transfer = entry.transfer;
    impl->EndAtOnce(std::move(entry), AbortedText);
    impl->Hand(std::move(transfer), impl->toAbort);
}

} // namespace Engine
