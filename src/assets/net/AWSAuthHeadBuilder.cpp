/*
 * Computes the Authorization header of AWS Signature Version 4. The method, address, headers and
 * payload hash are joined into a canonical request; its hash goes into a string to sign together
 * with the time and scope, and a key derived from the secret signs that string. The helpers split
 * the address, turn text into bytes and do the hashing. The server repeats the calculation from
 * what it receives, so the request must go out with the same address, headers, time and payload as
 * were passed in.
 */
#include "assets/net/AWSAuthHeadBuilder.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/Text.h"
#include "platform/net/Url.h"

namespace Kelvo::AssetSystem
{

namespace
{

constexpr const char* Algorithm = "AWS4-HMAC-SHA256";
constexpr const char* ScopeTerminator = "aws4_request";
constexpr const char* KeyPrefix = "AWS4";
constexpr const char* CanonicalHeadersLog = "Canonical Headers:\n{0}\n";
constexpr const char* CanonicalRequestLog = "Canonical Request:\n{0}\n";
constexpr const char* StringToSignLog = "StringToSign:\n{0}\n";
constexpr const char* SignatureLog = "Signature: [{0}]";
// The quoted T and Z are literal characters. Z means UTC, so the time passed in has to be UTC.
constexpr const char* RequestDateFormat = "yyyyMMdd'T'HHmmss'Z'";
constexpr const char* ShortDateFormat = "yyyyMMdd";

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Engine::Ascii::ToLower(c);
    return out;
}

// The authority of an address: between "//" and the path.
std::string_view Authority(std::string_view url, size_t* pathStart)
{
    // Without "://" the authority starts at the first character: "host:80/a?b" gives "host:80"
    // with the path starting at 7. The returned view points into url, which must outlive it.
    size_t scheme = url.find("://");
    size_t begin = scheme == std::string_view::npos ? 0 : scheme + 3;
    size_t end = url.find_first_of("/?#", begin);
    if (end == std::string_view::npos)
        end = url.size();
    if (pathStart)
        *pathStart = end;
    return url.substr(begin, end - begin);
}


} // namespace

// Shared by all callers. While it is empty, Lg drops the messages.
std::function<void(std::string_view)> AWSAuthHeadBuilder::OnLog;

const char* MethodName(AWSAuthHeadBuilder::Method method)
{
    switch (method)
    {
    case AWSAuthHeadBuilder::Method::GET: return "GET";
    case AWSAuthHeadBuilder::Method::POST: return "POST";
    case AWSAuthHeadBuilder::Method::PUT: return "PUT";
    }
    // Reached by a value outside the three cases above.
    return "GET";
}

std::string AWSAuthHeadBuilder::ShortDate(Engine::DateTime dateTime) { return dateTime.Format(ShortDateFormat); }

std::string AWSAuthHeadBuilder::RequestDate(Engine::DateTime dateTime) { return dateTime.Format(RequestDateFormat); }

std::string AWSAuthHeadBuilder::PathAndQuery(std::string_view url)
{
    size_t start = 0;
    Authority(url, &start);
    std::string_view rest = url.substr(start);
    // The fragment is cut because it is not sent to a server. Without '#', find gives npos and the
    // whole rest stays.
    rest = rest.substr(0, rest.find('#'));
    // A request path cannot be empty, so "host" gives "/" and "host?a=1" gives "/?a=1".
    if (rest.empty() || rest.front() == '?')
        return "/" + std::string(rest);
    return std::string(rest);
}

void AWSAuthHeadBuilder::AddSecurityToken(SignedHeaderList& headers, std::string_view token)
{
    if (token.empty())
        return;
    // Finds the first header whose name sorts after the token's, or the end. Inserting there keeps
    // a sorted list sorted, which matters because Authorization signs the headers in list order.
    // The list must be in order beforehand.
    auto place = std::find_if(headers.begin(), headers.end(),
                              [](const auto& header) { return Lower(header.first) > SecurityTokenHeader; });
    headers.insert(place, {SecurityTokenHeader, std::string(token)});
}

std::string AWSAuthHeadBuilder::CanonicalUri(std::string_view url, std::string_view serviceName)
{
    std::string pathAndQuery = PathAndQuery(url);
    if (serviceName == ObjectStorageService)
        return pathAndQuery;
    // Cuts the query, which CanonicalQuery supplies on its own line. The path is escaped as the
    // address carries it, whether or not it holds escapes already.
    return Engine::EscapePath(pathAndQuery.substr(0, pathAndQuery.find('?')));
}

std::string AWSAuthHeadBuilder::CanonicalQuery(std::string_view url, std::string_view serviceName)
{
    std::string pathAndQuery = PathAndQuery(url);
    size_t mark = pathAndQuery.find('?');
    if (serviceName == ObjectStorageService || mark == std::string::npos)
        return {};
    // Parameters as the address carries them (already escaped), by name then value.
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string_view query = std::string_view(pathAndQuery).substr(mark + 1);
    while (!query.empty())
    {
        std::string_view parameter = query.substr(0, query.find('&'));
        // The last parameter has no '&' behind it, so the length is capped. For "b=2&a=1" the
        // first round removes 4 of 7 characters and the second removes min(3, 4) = 3.
        query.remove_prefix(std::min(query.size(), parameter.size() + 1));
        // Skips the gap left by "&&" or a leading '&'.
        if (parameter.empty())
            continue;
        // A parameter without '=' gets an empty value, so "flag" is signed as "flag=", the form
        // Signature Version 4 expects.
        size_t equals = parameter.find('=');
        parameters.emplace_back(parameter.substr(0, equals),
                                equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1));
    }
    // Pairs compare by name first: "b=2&a=1&a=0" becomes "a=0&a=1&b=2".
    std::sort(parameters.begin(), parameters.end());
    std::string text;
    for (const auto& [name, value] : parameters)
        text += (text.empty() ? "" : "&") + name + "=" + value;
    return text;
}

std::string AWSAuthHeadBuilder::HostName(std::string_view url)
{
    std::string_view authority = Authority(url, nullptr);
    // Removes user information. The last '@' is taken, so one inside the password does not cut the
    // host short.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // An IPv6 address contains colons itself, so it is cut at its closing bracket and not at the
    // first colon: "[::1]:8080" gives "[::1]".
    if (!authority.empty() && authority.front() == '[')
    {
        size_t close = authority.find(']');
        return std::string(authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

std::vector<std::uint8_t> AWSAuthHeadBuilder::S2BArr(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    // A character outside ASCII is one '?' however many bytes it takes in UTF-8.
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned, so that bytes from 0x80 up do not turn negative in the comparison. For the two
        // bytes C3 A9, the first gives '?' and the second, a continuation byte, gives nothing.
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            bytes.push_back(c);
        else if ((c & 0xC0) != 0x80)
            bytes.push_back('?');
    }
    return bytes;
}

std::string AWSAuthHeadBuilder::BArr2S(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (auto b : bytes)
        text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    return text;
}

std::string AWSAuthHeadBuilder::Hex(const std::vector<std::uint8_t>& bytes)
{
    // Lower case is required: the hex text of the request hash is itself signed, and upper-case
    // digits would change the signature.
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (auto b : bytes)
    {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

std::vector<std::uint8_t> AWSAuthHeadBuilder::SHA256(const std::vector<std::uint8_t>& bytes)
{
    // Sized for the largest digest OpenSSL can produce, then cut to the length it reports, 32
    // bytes for SHA-256.
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    digest.resize(length);
    return digest;
}

std::vector<std::uint8_t> AWSAuthHeadBuilder::HMACSHA256(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> mac(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes.data(), bytes.size(), mac.data(), &length);
    mac.resize(length);
    return mac;
}

void AWSAuthHeadBuilder::Lg(std::string_view message)
{
    if (OnLog)
        OnLog(message);
}

// The payload travels as its UTF-8 bytes, so its hash is of those bytes.
std::string AWSAuthHeadBuilder::PayloadEncoded(std::string_view payload)
{
    return Hex(SHA256(std::vector<std::uint8_t>(payload.begin(), payload.end())));
}

std::string AWSAuthHeadBuilder::Authorization(std::string_view URL, Method method, std::string_view accessKey,
                                              std::string_view secretKey, std::string_view serviceName,
                                              std::string_view region, Engine::DateTime dateTime,
                                              const SignedHeaderList& encodeHeaders, std::string_view payload)
{
    std::string canonicalHeaders;
    std::string signedHeaders;
    // Nothing is sorted here, and signedHeaders takes the names as given, so the list must arrive
    // in name order with lower-case names. Values are trimmed, so " x " is signed as "x".
    for (const auto& [name, value] : encodeHeaders)
    {
        canonicalHeaders += Lower(name) + ":" + std::string(Engine::Ascii::Trim(value)) + "\n";
        if (!signedHeaders.empty())
            signedHeaders += ";";
        signedHeaders += name;
    }
    Lg(Engine::Format(CanonicalHeadersLog, canonicalHeaders));

    // The canonical headers already end in a line break, so the extra one makes the blank line the
    // format requires before the signed names. An empty query still keeps its own line.
    std::string canonicalRequest = std::string(MethodName(method)) + "\n" + CanonicalUri(URL, serviceName) + "\n" +
                                   CanonicalQuery(URL, serviceName) + "\n" + canonicalHeaders + "\n" +
                                   signedHeaders + "\n" + PayloadEncoded(payload);
    Lg(Engine::Format(CanonicalRequestLog, canonicalRequest));

    // The day and the full time come from the same dateTime, so the scope cannot name another day
    // than the request time.
    std::string date = ShortDate(dateTime);
    std::string scope = date + "/" + std::string(region) + "/" + std::string(serviceName) + "/" + ScopeTerminator;
    std::string stringToSign = std::string(Algorithm) + "\n" + RequestDate(dateTime) + "\n" + scope + "\n" +
                               Hex(SHA256(S2BArr(canonicalRequest)));
    Lg(Engine::Format(StringToSignLog, stringToSign));

    // Derives the signing key in a fixed order: date, region, service, terminator. Each result is
    // the key of the next step and is passed on as raw bytes; turning it into hex in between would
    // give another key. The outcome holds for that day, region and service.
    auto key = HMACSHA256(S2BArr(std::string(KeyPrefix) + std::string(secretKey)), S2BArr(date));
    key = HMACSHA256(key, S2BArr(region));
    key = HMACSHA256(key, S2BArr(serviceName));
    key = HMACSHA256(key, S2BArr(ScopeTerminator));
    std::string signature = Hex(HMACSHA256(key, S2BArr(stringToSign)));
    Lg(Engine::Format(SignatureLog, signature));

    // Repeats the very scope and header names that were signed, since the server reads them from
    // here to rebuild the string.
    return std::string(Algorithm) + " Credential=" + std::string(accessKey) + "/" + scope +
           ", SignedHeaders=" + signedHeaders + ", Signature=" + signature;
}

} // namespace Kelvo::AssetSystem
