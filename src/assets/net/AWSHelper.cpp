/*
 * Signs one request in place: S3Signer reads the address from the request, takes the time from
 * SigningTime, has AWSAuthHeadBuilder compute the authorization value, and writes it back along
 * with the headers it covers. The clock correction is the only shared state, and a change to it
 * affects later signatures only.
 */
#include "assets/net/AWSHelper.h"

#include "assets/net/AWSAuthHeadBuilder.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/time/DeviceClock.h"

namespace Kelvo::AssetSystem
{

namespace
{

constexpr const char* HostHeader = "host";
constexpr const char* ContentHashHeader = "x-amz-content-sha256";
constexpr const char* DateHeader = "x-amz-date";
constexpr const char* AuthorizationHeader = "Authorization";
constexpr const char* NotAsciiError =
    "AWSHelper.S3Signer({0}): the address is not ASCII and cannot be signed as sent; bundle names must be ASCII.";

Engine::TimeSpan& Correction()
{
    static Engine::TimeSpan correction;
    return correction;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

void AWSHelper::SetClockCorrection(Engine::TimeSpan correction) { Correction() = correction; }

Engine::TimeSpan AWSHelper::ClockCorrection() { return Correction(); }

Engine::DateTime AWSHelper::SigningTime() { return Engine::DeviceClock::UtcNow() + Correction(); }

std::shared_ptr<Engine::HttpRequest> AWSHelper::S3Signer(std::shared_ptr<Engine::HttpRequest> uwr,
                                                         std::string_view accessKey, std::string_view secretKey,
                                                         std::string_view region)
{
    if (!uwr)
        return uwr;
    const std::string& url = uwr->Url();
    if (!IsAscii(url))
        Engine::Log::Error(Engine::Format(NotAsciiError, url));
    // Read once, because the date header and the signature must carry the same time; two reads
    // could fall in different seconds.
    auto time = SigningTime();
    // The builder signs these in the order listed, so a further header must go in its alphabetical
    // place.
    SignedHeaderList headers = {
        {HostHeader, AWSAuthHeadBuilder::HostName(url)},
        {ContentHashHeader, AWSAuthHeadBuilder::PayloadEncoded("")},
        {DateHeader, AWSAuthHeadBuilder::RequestDate(time)},
    };
    uwr->SetRequestHeader(AuthorizationHeader,
                          AWSAuthHeadBuilder::Authorization(url, AWSAuthHeadBuilder::Method::GET, accessKey, secretKey,
                                                            ServiceName, region, time, headers, ""));
    // The signature covers these exact values, so the request is filled from the same list that
    // was signed.
    for (const auto& [name, value] : headers)
        uwr->SetRequestHeader(name, value);
    return uwr;
}

} // namespace Kelvo::AssetSystem
