#pragma once
// Where the cloud services are and what the player's requests sign with: one
// endpoint per service (the regional endpoint of the region unless set; an
// https address, plain http only on the loopback address, for local emulators;
// set empty, that service is off and nothing is sent to it), the region
// ("eu-west-1" unless set), the deployment's key pair, the read-only key pair
// of the configuration table and the player's identity id. They are deployment
// settings kept outside the shipped content: read from the environment
// ("RAVIK_CLOUD_ACCESS_KEY", "RAVIK_CLOUD_SECRET_KEY",
// "RAVIK_CLOUD_READONLY_ACCESS_KEY", "RAVIK_CLOUD_READONLY_SECRET_KEY",
// "RAVIK_CLOUD_IDENTITY_ID") on first use, or from a key file in the data folder
// ({"accessKey":..,"secretKey":..,"readOnlyAccessKey":..,"readOnlySecretKey":..,
// "identityId":..}). No secret is ever logged or shown. Main thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "online/CredentialsProvider.h"

namespace Ravik::AWS
{

enum class CloudService
{
    Database,
    Function,
    Identity,
};

struct CloudSettingsValues
{
    // By CloudService; none set: the regional endpoint.
    std::array<std::optional<std::string>, 3> endpoints;
    std::string region = "eu-west-1";
    std::string accessKey;
    std::string secretKey;
    std::string readOnlyAccessKey;
    std::string readOnlySecretKey;
    std::string identityId;
};

class CloudSettings
{
  public:
    static constexpr const char* DefaultRegion = "eu-west-1";
    static constexpr const char* AccessKeyVariable = "RAVIK_CLOUD_ACCESS_KEY";
    static constexpr const char* SecretKeyVariable = "RAVIK_CLOUD_SECRET_KEY";
    static constexpr const char* ReadOnlyAccessKeyVariable = "RAVIK_CLOUD_READONLY_ACCESS_KEY";
    static constexpr const char* ReadOnlySecretKeyVariable = "RAVIK_CLOUD_READONLY_SECRET_KEY";
    static constexpr const char* IdentityIdVariable = "RAVIK_CLOUD_IDENTITY_ID";
    static constexpr const char* RegionalEndpointPattern = "https://{0}.{1}.amazonaws.com";
    static constexpr const char* RefusedEndpointText =
        "CloudSettings: the endpoint {0} is refused: only https addresses (or http on the loopback address) are taken";
    static constexpr const char* KeyFileError = "CloudSettings: the key file {0} cannot be read.";

    static const CloudSettingsValues& Current();
    // Rises with every change, so a client built from the settings knows when it is stale.
    static uint64_t Version();

    // The signing name of a service ("dynamodb", "lambda", "cognito-identity").
    static const char* ServiceName(CloudService service);
    // The endpoint set for the service, or its regional endpoint; empty: off.
    static std::string Endpoint(CloudService service);
    // Takes the endpoint when it is allowed (empty turns the service off); a
    // refused one is logged, turns the service off and returns false.
    static bool SetEndpoint(CloudService service, std::string_view endpoint);
    static void SetRegion(std::string_view region);
    static void SetKeys(std::string accessKey, std::string secretKey);
    static void SetReadOnlyKeys(std::string accessKey, std::string secretKey);
    static void SetIdentityId(std::string identityId);
    // Reads a key file from the data folder; a missing or unreadable file, or
    // one without a complete pair, logs an error naming only the file and
    // changes nothing.
    static bool LoadKeyFile(std::string_view relativePath);
    static bool IsAllowedEndpoint(std::string_view endpoint);

    // What the player's requests sign with: the provider installed by the
    // identity service, else the deployment's key pair.
    static std::shared_ptr<CredentialsProvider> PlayerCredentials();
    // nullptr goes back to the deployment's key pair.
    static void SetPlayerCredentials(std::shared_ptr<CredentialsProvider> provider);
    // The read-only pair of the configuration table.
    static std::shared_ptr<CredentialsProvider> ReadOnlyCredentials();

    // Back to the environment's values and the regional endpoints; no provider installed.
    static void Reset();
};

} // namespace Ravik::AWS
