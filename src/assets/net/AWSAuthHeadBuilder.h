#pragma once
// AWS Signature Version 4: builds the value of the "Authorization" header from
// the request's address, the headers to sign (in the order given, which must
// already be alphabetical: the builder does not sort), the time and the key
// pair. The address, headers and keys become bytes as ASCII (every other
// character becomes '?'), so addresses must be ASCII (escaped) to be signed
// correctly; the payload is hashed as its UTF-8 bytes. The secret key never
// appears in any log text.
//
// Object storage ("s3") signs the path and query as the address carries them.
// Every other service signs its path escaped once more (so "%3A" signs as
// "%253A") and its query parameters sorted, as those services check them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/time/DateTime.h"

namespace Kelvo::AssetSystem
{

using SignedHeaderList = std::vector<std::pair<std::string, std::string>>;

class AWSAuthHeadBuilder
{
public:
    enum class Method
    {
        GET = 0,
        POST = 1,
        PUT = 2,
    };

    static constexpr const char* ObjectStorageService = "s3";
    static constexpr const char* SecurityTokenHeader = "x-amz-security-token";

    // Receives the intermediate texts of each signing when set; empty by default.
    static std::function<void(std::string_view)> OnLog;

    static std::string Authorization(std::string_view URL, Method method, std::string_view accessKey,
                                     std::string_view secretKey, std::string_view serviceName, std::string_view region,
                                     Engine::DateTime dateTime,
                                     const SignedHeaderList& encodeHeaders, std::string_view payload);

    // Adds the session token of temporary credentials to the headers to sign,
    // in its alphabetical place; an empty token adds nothing.
    static void AddSecurityToken(SignedHeaderList& headers, std::string_view token);

    // The path line and the query line of the canonical request.
    static std::string CanonicalUri(std::string_view url, std::string_view serviceName);
    static std::string CanonicalQuery(std::string_view url, std::string_view serviceName);

    // Lower-case hex SHA-256 of the payload's UTF-8 bytes (non-ASCII text included).
    static std::string PayloadEncoded(std::string_view payload);

    // "yyyyMMdd'T'HHmmss'Z'" and "yyyyMMdd" of a UTC time.
    static std::string RequestDate(Engine::DateTime dateTime);
    static std::string ShortDate(Engine::DateTime dateTime);

    // The path and query of an address as it is written ("/" when it has none).
    static std::string PathAndQuery(std::string_view url);
    // The host name of an address, without user information and port.
    static std::string HostName(std::string_view url);

private:
    static std::vector<std::uint8_t> S2BArr(std::string_view text);
    static std::string BArr2S(const std::vector<std::uint8_t>& bytes);
    static std::string Hex(const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> SHA256(const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> HMACSHA256(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& bytes);
    static void Lg(std::string_view message);
};

const char* MethodName(AWSAuthHeadBuilder::Method method);

} // namespace Kelvo::AssetSystem
