/*
 * Holds what a caller describes before sending and answers questions about the response
 * afterwards; no transfer happens here. The setters write only while the sent flag is clear, since
 * the network thread reads the method, headers and body without a copy of its own being made here.
 * Response fields are only read in this code, and stopping a transfer is passed on to the client.
 */
#include "platform/net/HttpRequest.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/net/HttpClient.h"

namespace Engine
{

namespace
{

constexpr const char* ChangeAfterSendError = "HttpRequest({0}): cannot change a request after it was sent.";

// Folds only ASCII A to Z, whatever the locale: 'H' becomes 'h', while digits, '-' and bytes above
// 127 stay as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool HeaderNameEquals(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

const char* HttpMethodName(HttpMethod method)
{
    switch (method)
    {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Head: return "HEAD";
    case HttpMethod::Post: return "POST";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "GET";
}

HttpRequest::HttpRequest(HttpMethod method, std::string url) : method(method), url(std::move(url)) {}

HttpRequest::~HttpRequest() = default;

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url)
{
    return std::make_shared<HttpRequest>(HttpMethod::Get, std::move(url));
}

std::shared_ptr<HttpRequest> HttpRequest::Head(std::string url)
{
    return std::make_shared<HttpRequest>(HttpMethod::Head, std::move(url));
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::vector<std::uint8_t> body, std::string_view contentType)
{
    auto request = std::make_shared<HttpRequest>(HttpMethod::Post, std::move(url));
    request->SetBody(std::move(body));
    if (!contentType.empty())
        request->SetRequestHeader("Content-Type", contentType);
    return request;
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string_view text, std::string_view contentType)
{
    // The bytes are copied unconverted and without a terminator, so the text must already be in
    // the charset that contentType names.
    return Post(std::move(url), std::vector<std::uint8_t>(text.begin(), text.end()), contentType);
}

void HttpRequest::SetRequestHeader(std::string_view name, std::string_view value)
{
    if (sent)
    {
        Log::Error(Format(ChangeAfterSendError, url));
        return;
    }
    // Replacing on a match keeps names unique, which is why RequestHeader can stop at its first
    // hit.
    for (auto& header : requestHeaders)
        if (HeaderNameEquals(header.name, name))
        {
            header.value = std::string(value);
            return;
        }
    requestHeaders.push_back({std::string(name), std::string(value)});
}

std::optional<std::string> HttpRequest::RequestHeader(std::string_view name) const
{
    for (const auto& header : requestHeaders)
        if (HeaderNameEquals(header.name, name))
            return header.value;
    return std::nullopt;
}

void HttpRequest::SetBody(std::vector<std::uint8_t> bytes)
{
    if (sent)
    {
        Log::Error(Format(ChangeAfterSendError, url));
        return;
    }
    body = std::move(bytes);
}

void HttpRequest::SetBody(std::string_view text) { SetBody(std::vector<std::uint8_t>(text.begin(), text.end())); }

void HttpRequest::SetDownloadFile(std::filesystem::path path)
{
    if (sent)
    {
        Log::Error(Format(ChangeAfterSendError, url));
        return;
    }
    downloadFile = std::move(path);
}

std::optional<std::string> HttpRequest::ResponseHeader(std::string_view name) const
{
    // Response names may repeat, so the search runs from the back.
    for (auto it = responseHeaders.rbegin(); it != responseHeaders.rend(); ++it)
        if (HeaderNameEquals(it->name, name))
            return it->value;
    return std::nullopt;
}

std::string HttpRequest::ResponseText() const { return std::string(responseBody.begin(), responseBody.end()); }

float HttpRequest::Progress() const
{
    // Tested before the length, so a success with an empty body or unknown length gives 1, not 0.
    if (done && result == HttpResult::Success)
        return 1.0f;
    if (expectedBytes == 0)
        return 0.0f;
    // 750 of 1000 bytes gives 0.75; 1000 of 1000 gives 0.999, also when the request then ends in
    // failure.
    double share = static_cast<double>(downloadedBytes) / static_cast<double>(expectedBytes);
    // Short of 1 until the request is done: the last bytes are not the end.
    return static_cast<float>(std::clamp(share, 0.0, 0.999));
}

void HttpRequest::Abort()
{
    if (client && !done)
        client->Abort(*this);
}

} // namespace Engine
