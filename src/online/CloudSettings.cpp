/*
 * Holds the process-wide settings the cloud clients sign and send with. The values are created on
 * first use, with keys and identity id read from environment variables, and setters or a key file
 * replace them afterwards. Changes raise a version number, by which a holder of something built
 * from the settings can tell that it is out of date. An installed player provider takes precedence
 * over the key pair. There is no lock, so callers must not change and read from different threads
 * at once.
 */
#include "online/CloudSettings.h"

#include <cstdlib>

#include "foundation/json/JSON.h"
#include "online/CognitoIdentityClient.h"
#include "online/DynamoDBClient.h"
#include "online/LambdaClient.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/net/Url.h"
#include "platform/storage/AppStorage.h"

namespace Ravik::AWS
{

namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

struct State
{
    // Empty until the first read or change, and again after Reset, which makes Values read the
    // environment anew.
    std::optional<CloudSettingsValues> values;
    std::shared_ptr<CredentialsProvider> player;
    uint64_t version = 0;
};

State& Stored()
{
    // Built at the first call, so the settings can be used by other static initialisers whatever
    // their order.
    static State state;
    return state;
}

CloudSettingsValues& Values()
{
    auto& values = Stored().values;
    if (!values)
    {
        values = CloudSettingsValues{};
        values->accessKey = Environment(CloudSettings::AccessKeyVariable);
        values->secretKey = Environment(CloudSettings::SecretKeyVariable);
        values->readOnlyAccessKey = Environment(CloudSettings::ReadOnlyAccessKeyVariable);
        values->readOnlySecretKey = Environment(CloudSettings::ReadOnlySecretKeyVariable);
        values->identityId = Environment(CloudSettings::IdentityIdVariable);
    }
    return *values;
}

// The values, for a change.
CloudSettingsValues& Change()
{
    // Counts before the caller writes, and whether or not the new value differs from the old.
    ++Stored().version;
    return Values();
}

std::string Member(const Kelvo::JSON::JSONClassPtr& keys, const char* name)
{
    return keys->ContainsKey(name) ? keys[name]->AsString() : std::string();
}

} // namespace

const CloudSettingsValues& CloudSettings::Current()
{
    return Values();
}

uint64_t CloudSettings::Version()
{
    return Stored().version;
}

const char* CloudSettings::ServiceName(CloudService service)
{
    switch (service)
    {
    case CloudService::Database: return DynamoDBClient::ServiceName;
    case CloudService::Function: return LambdaClient::ServiceName;
    case CloudService::Identity: return CognitoIdentityClient::ServiceName;
    }
    return "";
}

std::string CloudSettings::Endpoint(CloudService service)
{
    // Three cases: never set gives the regional address, set gives that text, and set to empty
    // gives an empty endpoint, which CloudCalls answers with NoEndpoint.
    const auto& set = Values().endpoints[static_cast<size_t>(service)];
    return set ? *set : Engine::Format(RegionalEndpointPattern, ServiceName(service), Values().region);
}

bool CloudSettings::IsAllowedEndpoint(std::string_view url)
{
    // The one address check every outside server goes through: https, or plain
    // http on the real loopback host, never with user information.
    return !Engine::ServerAddressProblem(url);
}

bool CloudSettings::SetEndpoint(CloudService service, std::string_view endpoint)
{
    auto& slot = Change().endpoints[static_cast<size_t>(service)];
    if (!endpoint.empty() && !IsAllowedEndpoint(endpoint))
    {
        Engine::Log::Error(Engine::Format(RefusedEndpointText, Engine::AddressForLog(endpoint)));
        // An empty text, not an unset slot: calls then fail instead of going to the regional
        // address in place of the one asked for.
        slot = std::string();
        return false;
    }
    slot = std::string(endpoint);
    return true;
}

void CloudSettings::SetRegion(std::string_view region)
{
    Change().region = region.empty() ? std::string(DefaultRegion) : std::string(region);
}

void CloudSettings::SetKeys(std::string accessKey, std::string secretKey)
{
    auto& values = Change();
    values.accessKey = std::move(accessKey);
    values.secretKey = std::move(secretKey);
}

void CloudSettings::SetReadOnlyKeys(std::string accessKey, std::string secretKey)
{
    auto& values = Change();
    values.readOnlyAccessKey = std::move(accessKey);
    values.readOnlySecretKey = std::move(secretKey);
}

void CloudSettings::SetIdentityId(std::string identityId)
{
    Change().identityId = std::move(identityId);
}

bool CloudSettings::LoadKeyFile(std::string_view relativePath)
{
    Kelvo::JSON::JSONClassPtr keys;
    if (auto text = Engine::AppStorage::Data().ReadText(relativePath))
    {
        try
        {
            auto parsed = Kelvo::JSON::JSONNode::Parse(*text);
            keys = parsed ? parsed->AsObject() : nullptr;
        }
        catch (const std::exception&)
        {
            // The parser's message may quote the secret: name the file only.
            keys = nullptr;
        }
    }
    // A pair counts only when both halves are present. A file with just accessKey, secretKey and
    // readOnlyAccessKey sets the player's pair and leaves the read-only one; an identityId without
    // a pair is refused.
    const bool pair = keys && keys->ContainsKey("accessKey") && keys->ContainsKey("secretKey");
    const bool readOnlyPair = keys && keys->ContainsKey("readOnlyAccessKey") && keys->ContainsKey("readOnlySecretKey");
    if (!pair && !readOnlyPair)
    {
        Engine::Log::Error(Engine::Format(KeyFileError, relativePath));
        return false;
    }
    if (pair) SetKeys(Member(keys, "accessKey"), Member(keys, "secretKey"));
    if (readOnlyPair) SetReadOnlyKeys(Member(keys, "readOnlyAccessKey"), Member(keys, "readOnlySecretKey"));
    if (keys->ContainsKey("identityId")) SetIdentityId(Member(keys, "identityId"));
    return true;
}

std::shared_ptr<CredentialsProvider> CloudSettings::PlayerCredentials()
{
    if (Stored().player) return Stored().player;
    // A fresh provider with copies of the current keys; one obtained before SetKeys keeps the old
    // pair.
    return std::make_shared<StaticCredentials>(AWSCredentials{Values().accessKey, Values().secretKey, {}, {}});
}

void CloudSettings::SetPlayerCredentials(std::shared_ptr<CredentialsProvider> provider)
{
    ++Stored().version;
    // Null takes the provider away and brings the key pair back into use.
    Stored().player = std::move(provider);
}

std::shared_ptr<CredentialsProvider> CloudSettings::ReadOnlyCredentials()
{
    return std::make_shared<StaticCredentials>(
        AWSCredentials{Values().readOnlyAccessKey, Values().readOnlySecretKey, {}, {}});
}

void CloudSettings::Reset()
{
    auto& state = Stored();
    state.values.reset();
    state.player.reset();
    // Goes on counting, from 5 to 6 say: returning to 0 could match a number someone noted
    // earlier.
    ++state.version;
}

} // namespace Ravik::AWS
