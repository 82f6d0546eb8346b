#pragma once
// Signs object-storage GET requests (AWS Signature Version 4, empty payload,
// headers "host", "x-amz-content-sha256", "x-amz-date") before they are sent.
// The signing time is the device's UTC time plus the clock correction that
// start-up sets from the network clock, so a device whose clock is off still
// gets its bundles. Main thread.

#include <memory>
#include <string_view>

#include "assets/net/AWSAuthHeadBuilder.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/DateTime.h"
#include "platform/time/TimeSpan.h"

namespace Kelvo::AssetSystem
{

class AWSHelper
{
public:
    static constexpr const char* ServiceName = AWSAuthHeadBuilder::ObjectStorageService;

    // Sets "Authorization", then "host", "x-amz-content-sha256" and "x-amz-date"
    // on the request and returns it. An address that is not ASCII cannot be
    // signed as sent: it is logged as an error (the server will refuse it).
    static std::shared_ptr<Engine::HttpRequest> S3Signer(std::shared_ptr<Engine::HttpRequest> uwr,
                                                         std::string_view accessKey, std::string_view secretKey,
                                                         std::string_view region);

    // Network UTC minus device UTC; zero until start-up has synchronised the clock.
    static void SetClockCorrection(Engine::TimeSpan correction);
    static Engine::TimeSpan ClockCorrection();
    // The device clock's UTC time plus the correction.
    static Engine::DateTime SigningTime();
};

} // namespace Kelvo::AssetSystem
