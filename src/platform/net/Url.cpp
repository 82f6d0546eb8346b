/*
 * Reads web addresses through libcurl's URL parser and decides which may serve as a server address
 * or be followed as a redirect. Text is parsed into an owned libcurl handle, whose parts are
 * copied into a Url or put together again for a log line. The two checks build on both and return
 * a reason for refusal, so an empty result means the address is taken.
 */
#include "platform/net/Url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <memory>

#include "platform/AsciiText.h"
#include "platform/Text.h"

namespace Engine
{

namespace
{

constexpr const char* NotAnAddressText = "not an absolute web address";
constexpr const char* UserInfoText = "user information is not taken in an address";
constexpr const char* SchemeText = "only https addresses (or http on the loopback address) are taken";
constexpr const char* RedirectUserInfoText = "Redirect to an address with user information refused: {0}";
constexpr const char* RedirectSchemeText = "Redirect from {0} to a plain http address refused: {1}";
constexpr const char* RedirectUnreadableText = "Redirect to an unreadable address refused: {0}";
constexpr const char* UnreadableAddressText = "(unreadable address)";

struct UrlHandleDeleter
{
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

struct CurlTextDeleter
{
    void operator()(char* text) const { curl_free(text); }
};

// The part, or nothing when the address has none.
std::optional<std::string> Part(CURLU* handle, CURLUPart part, unsigned flags = 0)
{
    char* raw = nullptr;
    // libcurl reports an absent part as an error code, so it ends up as nothing here, like a real
    // failure. On success the string belongs to the caller and has to go back through curl_free.
    if (curl_url_get(handle, part, &raw, flags) != CURLUE_OK || !raw) return std::nullopt;
    std::unique_ptr<char, CurlTextDeleter> owned(raw);
    return std::string(raw);
}

std::unique_ptr<CURLU, UrlHandleDeleter> ParsedHandle(std::string_view text)
{
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    // The text goes in whole: an embedded NUL must not cut the address short.
    const std::string copy(text);
    // c_str() ends at the first NUL, so libcurl would judge only the text before it. With flags 0
    // it adds no missing scheme either, so a bare host name fails here.
    if (!handle || copy.find('\0') != std::string::npos ||
        curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK)
        return nullptr;
    return handle;
}

} // namespace

std::optional<Url> Url::Parse(std::string_view text)
{
    auto handle = ParsedHandle(text);
    if (!handle) return std::nullopt;
    auto scheme = Part(handle.get(), CURLUPART_SCHEME);
    auto host = Part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    Url url;
    url.scheme = *scheme;
    for (char& c : url.scheme)
        c = Ascii::ToLower(c);
    url.host = *host;
    // The scheme's own port stands in for a missing one, such as 443 for https; the text stays
    // empty when libcurl knows none.
    url.port = Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    url.userInfo = Part(handle.get(), CURLUPART_USER) || Part(handle.get(), CURLUPART_PASSWORD) ||
                   Part(handle.get(), CURLUPART_OPTIONS);
    return url;
}

bool Url::IsLoopbackHost() const
{
    if (Ascii::EqualsIgnoringCase(host, "localhost")) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    {
        const std::string inner = host.substr(1, host.size() - 2);
        in6_addr v6{};
        if (inet_pton(AF_INET6, inner.c_str(), &v6) != 1) return false;
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// Expects the raw path: '%' is escaped as well, so "%20" would become "%2520".
std::string EscapePath(std::string_view path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char c : path)
    {
        // char may be signed, and a negative value would index before digits. As unsigned, 0xC3
        // splits into 12 and 3 and gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (kept)
            out.push_back(c);
        else
        {
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 15]);
        }
    }
    return out;
}

std::string AddressForLog(std::string_view address)
{
    auto handle = ParsedHandle(address);
    if (!handle) return UnreadableAddressText;
    // Setting a part to null removes it from the handle, so the address built below comes out
    // without it.
    for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS})
        curl_url_set(handle.get(), part, nullptr, 0);
    return Part(handle.get(), CURLUPART_URL).value_or(UnreadableAddressText);
}

std::optional<std::string> ServerAddressProblem(std::string_view address)
{
    auto url = Url::Parse(address);
    if (!url) return std::string(NotAnAddressText);
    if (url->HasUserInfo()) return std::string(UserInfoText);
    if (url->Scheme() == "https") return std::nullopt;
    if (url->Scheme() == "http" && url->IsLoopbackHost()) return std::nullopt;
    return std::string(SchemeText);
}

std::optional<std::string> RedirectProblem(std::string_view from, std::string_view to)
{
    auto target = Url::Parse(to);
    if (!target) return Format(RedirectUnreadableText, AddressForLog(to));
    if (target->HasUserInfo()) return Format(RedirectUserInfoText, AddressForLog(to));
    if (target->Scheme() == "https") return std::nullopt;
    // The current address matters only once the target is not https. If it does not parse it does
    // not count as http, and the redirect is refused.
    auto current = Url::Parse(from);
    if (target->Scheme() == "http" && target->IsLoopbackHost() && current && current->Scheme() == "http")
        return std::nullopt;
    return Format(RedirectSchemeText, AddressForLog(from), AddressForLog(to));
}

} // namespace Engine
