#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <system_error>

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

struct HttpTransfer
{
    std::shared_ptr<HttpRequest> request;
    HttpClient::Completion completion;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::filesystem::path tempFile;
    std::FILE* file = nullptr;
    std::string localError;
    // The address of the current leg, and the redirects followed to reach it.
    std::string currentUrl;
    long redirects = 0;
    bool sendsBody = false;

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

    // Completes the download file: everything flushed, then renamed over the target.
    bool CommitFile()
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
            return false;
        }
        std::error_code ec;
        std::filesystem::rename(tempFile, request->downloadFile, ec);
        if (ec)
        {
            localError = Format(WriteFailedText, request->downloadFile.string(), ec.message());
            DiscardFile();
            return false;
        }
        tempFile.clear();
        return true;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<HttpTransfer*>(user);
        size_t length = size * count;
        std::string_view line(data, length);
        auto& request = *self->request;
        if (line.starts_with("HTTP/"))
        {
            // A new response (after a redirect or an interim answer) starts afresh.
            request.statusLine = TrimLine(line);
            request.responseHeaders.clear();
            return length;
        }
        auto colon = line.find(':');
        if (colon != std::string_view::npos && colon > 0)
            request.responseHeaders.push_back({TrimLine(line.substr(0, colon)), TrimLine(line.substr(colon + 1))});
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
        for (const auto& header : request->requestHeaders)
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
        auto& request = *self->request;
        long status = 0;
        curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
        // The body of an answer that sends the client elsewhere is no content.
        if (IsRedirectStatus(status) && request.ResponseHeader("Location"))
            return length;
        if (self->file && status < 400)
        {
            if (std::fwrite(data, 1, length, self->file) != length)
            {
                self->localError = Format(WriteFailedText, self->tempFile.string(), std::strerror(errno));
                return 0;
            }
        }
        else
        {
            // A body of announced length grows once, not by doubling copies.
            if (request.responseBody.empty())
            {
                curl_off_t announced = -1;
                curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
                if (announced > 0 && announced <= MaxReservedBody)
                    request.responseBody.reserve(static_cast<size_t>(announced));
            }
            request.responseBody.insert(request.responseBody.end(), reinterpret_cast<std::uint8_t*>(data),
                                        reinterpret_cast<std::uint8_t*>(data) + length);
        }
        request.downloadedBytes += length;
        return length;
    }
};

struct HttpClient::Impl
{
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<HttpTransfer>> active;
    std::deque<std::unique_ptr<HttpTransfer>> finished;

    Impl()
    {
        GlobalInit();
        multi = curl_multi_init();
    }

    ~Impl()
    {
        for (auto& transfer : active)
        {
            curl_multi_remove_handle(multi, transfer->easy);
            transfer->request->client = nullptr;
        }
        for (auto& transfer : finished)
            transfer->request->client = nullptr;
        active.clear();
        finished.clear();
        if (multi)
            curl_multi_cleanup(multi);
    }

    std::unique_ptr<HttpTransfer> Detach(HttpTransfer* transfer)
    {
        auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t.get() == transfer; });
        if (it == active.end())
            return nullptr;
        auto owned = std::move(*it);
        active.erase(it);
        if (owned->easy)
            curl_multi_remove_handle(multi, owned->easy);
        return owned;
    }

    void Finish(std::unique_ptr<HttpTransfer> transfer, CURLcode code, bool aborted)
    {
        auto& request = *transfer->request;
        if (transfer->easy)
        {
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            request.responseCode = status;
            curl_off_t length = -1;
            curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            request.expectedBytes = length > 0 ? static_cast<std::uint64_t>(length) : 0;
        }
        if (aborted)
        {
            request.result = HttpResult::ConnectionError;
            request.error = AbortedText;
        }
        else if (!transfer->localError.empty())
        {
            request.result = HttpResult::ConnectionError;
            request.error = transfer->localError;
        }
        else if (code != CURLE_OK)
        {
            request.result = HttpResult::ConnectionError;
            request.error = transfer->errorBuffer[0] ? std::string(transfer->errorBuffer) : curl_easy_strerror(code);
        }
        else if (request.responseCode >= 400)
        {
            request.result = HttpResult::ProtocolError;
            request.error = request.statusLine.empty() ? Format("HTTP/1.1 {0}", request.responseCode) : request.statusLine;
        }
        else if (transfer->file && !transfer->CommitFile())
        {
            request.result = HttpResult::ConnectionError;
            request.error = transfer->localError;
        }
        else
        {
            request.result = HttpResult::Success;
        }
        if (request.result != HttpResult::Success)
            transfer->DiscardFile();
        request.done = true;
        if (transfer->easy)
        {
            curl_easy_cleanup(transfer->easy);
            transfer->easy = nullptr;
        }
        finished.push_back(std::move(transfer));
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
    // Work handed to the main thread ends the frame loop's wait for sockets.
    static const bool waking = (MainThread::SetWaker([] { curl_multi_wakeup(client.impl->multi); }), true);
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

    auto transfer = std::make_unique<HttpTransfer>();
    transfer->request = request;
    transfer->completion = std::move(completion);
    HttpTransfer* t = transfer.get();

    if (!request->downloadFile.empty())
    {
        t->tempFile = TemporaryPathFor(request->downloadFile);
        t->file = std::fopen(t->tempFile.string().c_str(), "wb");
        if (!t->file)
        {
            t->localError = Format(WriteFailedText, t->tempFile.string(), std::strerror(errno));
            t->tempFile.clear();
            impl->Finish(std::move(transfer), CURLE_OK, false);
            return true;
        }
    }

    t->easy = curl_easy_init();
    if (!t->easy || !impl->multi)
    {
        t->localError = SetupFailedText;
        impl->Finish(std::move(transfer), CURLE_OK, false);
        return true;
    }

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
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request->body.empty() ? "" : reinterpret_cast<const char*>(request->body.data()));
        break;
    }

    t->currentUrl = address;
    t->sendsBody = request->method == HttpMethod::Post;
    t->SetHeaders(true);

    if (curl_multi_add_handle(impl->multi, e) != CURLM_OK)
    {
        t->localError = SetupFailedText;
        impl->Finish(std::move(transfer), CURLE_OK, false);
        return true;
    }
    impl->active.push_back(std::move(transfer));
    return true;
}

void HttpClient::Poll()
{
    if (!impl->active.empty())
    {
        int running = 0;
        curl_multi_perform(impl->multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(impl->multi, &queued))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            HttpTransfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            CURLcode code = message->data.result;
            if (code == CURLE_OK && t && FollowRedirect(*t))
                continue;
            if (auto owned = impl->Detach(t))
                impl->Finish(std::move(owned), code, false);
        }
        for (auto& transfer : impl->active)
        {
            curl_off_t length = -1;
            curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            transfer->request->expectedBytes = length > 0 ? static_cast<std::uint64_t>(length) : 0;
        }
    }

    // Only those finished so far: a completion that sends or aborts another
    // request sees that one complete in a later poll.
    size_t count = impl->finished.size();
    for (size_t i = 0; i < count && !impl->finished.empty(); ++i)
    {
        std::unique_ptr<HttpTransfer> transfer = std::move(impl->finished.front());
        impl->finished.pop_front();
        transfer->request->client = nullptr;
        if (transfer->completion)
            transfer->completion(transfer->request);
    }
}

bool HttpClient::FollowRedirect(HttpTransfer& t)
{
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (!IsRedirectStatus(status) || !location)
        return false;
    const std::string target = location;
    if (t.redirects >= settings.maxRedirects)
    {
        t.localError = Format(TooManyRedirectsText, settings.maxRedirects);
        return false;
    }
    if (auto problem = RedirectProblem(t.currentUrl, target))
    {
        t.localError = *problem;
        return false;
    }
    auto& request = *t.request;
    curl_multi_remove_handle(impl->multi, t.easy);
    // 303, and 301/302 after a POST, fetch the new address with GET, as browsers do.
    if (t.sendsBody && (status == 301 || status == 302 || status == 303))
    {
        t.sendsBody = false;
        curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    }
    else if (status == 303 && request.method != HttpMethod::Head)
        curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    const bool sameOrigin = SameOrigin(t.currentUrl, target);
    t.currentUrl = target;
    ++t.redirects;
    curl_easy_setopt(t.easy, CURLOPT_URL, t.currentUrl.c_str());
    t.SetHeaders(sameOrigin);
    request.statusLine.clear();
    request.responseHeaders.clear();
    request.responseBody.clear();
    request.downloadedBytes = 0;
    request.expectedBytes = 0;
    if (curl_multi_add_handle(impl->multi, t.easy) != CURLM_OK)
    {
        t.localError = SetupFailedText;
        return false;
    }
    return true;
}

void HttpClient::WaitForActivity(std::chrono::milliseconds timeout)
{
    if (!impl->finished.empty() || (impl->active.empty() && MainThread::Awaited() == 0))
        return;
    int events = 0;
    curl_multi_poll(impl->multi, nullptr, 0, static_cast<int>(timeout.count()), &events);
}

std::size_t HttpClient::PendingCount() const { return impl->active.size() + impl->finished.size(); }

void HttpClient::Abort(HttpRequest& request)
{
    auto it = std::find_if(impl->active.begin(), impl->active.end(),
                           [&](const auto& t) { return t->request.get() == &request; });
    if (it == impl->active.end())
        return;
    if (auto owned = impl->Detach(it->get()))
        impl->Finish(std::move(owned), CURLE_OK, true);
}

} // namespace Engine
