#include "assets/net/AWSHelper.h"

#include "assets/net/AWSAuthHeadBuilder.h"
#include "platform/Log.h"
#include "platform/Text.h"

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

struct SigningClock
{
    AWSHelper::Clock device;
    std::chrono::milliseconds correction{0};
};

SigningClock& State()
{
    static SigningClock state;
    return state;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

void AWSHelper::SetClockCorrection(std::chrono::milliseconds correction) { State().correction = correction; }

std::chrono::milliseconds AWSHelper::ClockCorrection() { return State().correction; }

void AWSHelper::SetDeviceClock(Clock clock) { State().device = std::move(clock); }

std::chrono::system_clock::time_point AWSHelper::SigningTime()
{
    auto& state = State();
    auto now = state.device ? state.device() : std::chrono::system_clock::now();
    return now + state.correction;
}

std::shared_ptr<Engine::HttpRequest> AWSHelper::S3Signer(std::shared_ptr<Engine::HttpRequest> uwr,
                                                         std::string_view accessKey, std::string_view secretKey,
                                                         std::string_view region)
{
    if (!uwr)
        return uwr;
    const std::string& url = uwr->Url();
    if (!IsAscii(url))
        Engine::Log::Error(Engine::Format(NotAsciiError, url));
    auto time = SigningTime();
    SignedHeaderList headers = {
        {HostHeader, AWSAuthHeadBuilder::HostName(url)},
        {ContentHashHeader, AWSAuthHeadBuilder::PayloadEncoded("")},
        {DateHeader, AWSAuthHeadBuilder::RequestDate(time)},
    };
    uwr->SetRequestHeader(AuthorizationHeader,
                          AWSAuthHeadBuilder::Authorization(url, AWSAuthHeadBuilder::Method::GET, accessKey, secretKey,
                                                            ServiceName, region, time, headers, ""));
    for (const auto& [name, value] : headers)
        uwr->SetRequestHeader(name, value);
    return uwr;
}

} // namespace Kelvo::AssetSystem
