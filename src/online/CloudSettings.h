#pragma once
// Where the cloud database is and how requests to it are signed: the endpoint
// (an https address; plain http only on the loopback address, for local
// emulators), the region ("eu-west-1" unless set), the key pair and the
// player's identity id. They are deployment settings kept outside the shipped
// content: read from the environment ("RAVIK_CLOUD_ACCESS_KEY",
// "RAVIK_CLOUD_SECRET_KEY", "RAVIK_CLOUD_IDENTITY_ID") on first use, or from a
// key file in the data folder ({"accessKey":..,"secretKey":..,"identityId":..}).
// No endpoint: no request is sent. The secret is never logged or shown.

#include <string>
#include <string_view>

namespace Ravik::AWS
{

struct CloudSettingsValues
{
    std::string endpoint;
    std::string region = "eu-west-1";
    std::string accessKey;
    std::string secretKey;
    std::string identityId;
};

class CloudSettings
{
  public:
    static constexpr const char* DefaultRegion = "eu-west-1";
    static constexpr const char* AccessKeyVariable = "RAVIK_CLOUD_ACCESS_KEY";
    static constexpr const char* SecretKeyVariable = "RAVIK_CLOUD_SECRET_KEY";
    static constexpr const char* IdentityIdVariable = "RAVIK_CLOUD_IDENTITY_ID";
    static constexpr const char* RefusedEndpointText =
        "CloudSettings: the endpoint {0} is refused: only https addresses (or http on the loopback address) are taken";
    static constexpr const char* KeyFileError = "CloudSettings: the key file {0} cannot be read.";

    static const CloudSettingsValues& Current();
    // Takes the endpoint when it is allowed (empty turns the cloud off); a
    // refused one is logged, leaves none set and returns false.
    static bool SetEndpoint(std::string_view endpoint);
    static void SetRegion(std::string_view region);
    static void SetKeys(std::string accessKey, std::string secretKey);
    static void SetIdentityId(std::string identityId);
    // Reads a key file from the data folder; a missing or unreadable file logs
    // an error naming only the file and changes nothing.
    static bool LoadKeyFile(std::string_view relativePath);
    static bool IsAllowedEndpoint(std::string_view endpoint);
    // Back to the environment's values and no endpoint.
    static void Reset();
};

} // namespace Ravik::AWS
