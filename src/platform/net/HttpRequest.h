#pragma once
// One HTTP request and, once sent, its response. The address is an http, https
// or file address, or an absolute file path (read as a file address). A request is described first
// (method, address, headers, body, optional download file), handed to an
// HttpClient, and read back when IsDone(): the status, the headers and the body,
// or the error that ended it. Requests are shared objects: the client keeps one
// alive while it is in flight, the caller keeps it for as long as it reads it.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace Engine
{

class HttpClient;

enum class HttpMethod
{
    Get,
    Head,
    Post,
};

// "GET", "HEAD", "POST".
const char* HttpMethodName(HttpMethod method);

enum class HttpResult
{
    // Not sent yet, or still in flight.
    InProgress,
    // A response with a status below 400 arrived whole.
    Success,
    // No usable response: refused or lost connection, name not found, TLS
    // failure, a time-out, an aborted request, a download file that could not
    // be written. Error() holds the client's text.
    ConnectionError,
    // The server answered with a status of 400 or more. Error() holds the
    // status line (for example "HTTP/1.1 404 Not Found"); the body is kept.
    ProtocolError,
};

struct HttpHeader
{
    std::string name;
    std::string value;
};

class HttpRequest
{
public:
    HttpRequest(HttpMethod method, std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    static std::shared_ptr<HttpRequest> Get(std::string url);
    static std::shared_ptr<HttpRequest> Head(std::string url);
    static std::shared_ptr<HttpRequest> Post(std::string url, std::vector<std::uint8_t> body,
                                             std::string_view contentType);
    static std::shared_ptr<HttpRequest> Post(std::string url, std::string_view text,
                                             std::string_view contentType = "text/plain; charset=utf-8");

    HttpMethod Method() const { return method; }
    const std::string& Url() const { return url; }

    // Sets a request header, replacing an earlier one of the same name (names
    // compare without case) in its place; new names keep the order they were
    // set in. A "Host" header replaces the one the address would give. Ignored
    // (with an error logged) once the request has been sent.
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::optional<std::string> RequestHeader(std::string_view name) const;
    const std::vector<HttpHeader>& RequestHeaders() const { return requestHeaders; }

    // The body sent with a POST. Ignored (with an error logged) once sent.
    void SetBody(std::vector<std::uint8_t> bytes);
    void SetBody(std::string_view text);
    const std::vector<std::uint8_t>& Body() const { return body; }

    // Writes a successful response body to this file instead of memory: it goes
    // to a temporary file beside it, renamed over the target only when the
    // whole body arrived with a success status. Any failure leaves the target as
    // it was. Error bodies (status 400 and more) stay in memory.
    void SetDownloadFile(std::filesystem::path path);
    const std::filesystem::path& DownloadFile() const { return downloadFile; }

    // Whether the request has been handed to a client.
    bool IsSent() const { return sent; }
    bool IsDone() const { return done; }
    HttpResult Result() const { return result; }
    // 0 until a status line arrived.
    long ResponseCode() const { return responseCode; }
    const std::vector<HttpHeader>& ResponseHeaders() const { return responseHeaders; }
    // The last response header of that name (without case), if any.
    std::optional<std::string> ResponseHeader(std::string_view name) const;
    const std::vector<std::uint8_t>& ResponseBody() const { return responseBody; }
    std::string ResponseText() const;
    // Empty unless the request failed.
    const std::string& Error() const { return error; }
    // 0 to 1: the share of the response body received (0 while its length is
    // unknown); 1 once done successfully.
    float Progress() const;
    std::uint64_t DownloadedBytes() const { return downloadedBytes; }

    // Stops a request in flight; it ends as a connection error "Request aborted",
    // delivered by the client's next Poll(). Does nothing when not in flight.
    void Abort();

private:
    friend class HttpClient;

    HttpMethod method;
    std::string url;
    std::vector<HttpHeader> requestHeaders;
    std::vector<std::uint8_t> body;
    std::filesystem::path downloadFile;

    bool sent = false;
    bool done = false;
    HttpResult result = HttpResult::InProgress;
    long responseCode = 0;
    std::string statusLine;
    std::vector<HttpHeader> responseHeaders;
    std::vector<std::uint8_t> responseBody;
    std::string error;
    std::uint64_t downloadedBytes = 0;
    std::uint64_t expectedBytes = 0;

    HttpClient* client = nullptr;
};

// Case-insensitive comparison of header names.
bool HeaderNameEquals(std::string_view a, std::string_view b);

} // namespace Engine
