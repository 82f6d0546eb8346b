#include "online/CloudSettings.h"

#include <cstdlib>
#include <optional>

#include "foundation/json/JSON.h"
#include "platform/Log.h"
#include "platform/net/Url.h"
#include "platform/Text.h"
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

std::optional<CloudSettingsValues>& Stored()
{
    static std::optional<CloudSettingsValues> values;
    return values;
}

CloudSettingsValues& Values()
{
    auto& values = Stored();
    if (!values)
    {
        values = CloudSettingsValues{};
        values->accessKey = Environment(CloudSettings::AccessKeyVariable);
        values->secretKey = Environment(CloudSettings::SecretKeyVariable);
        values->identityId = Environment(CloudSettings::IdentityIdVariable);
    }
    return *values;
}

} // namespace

const CloudSettingsValues& CloudSettings::Current()
{
    return Values();
}

bool CloudSettings::IsAllowedEndpoint(std::string_view url)
{
    // The one address check every outside server goes through: https, or plain
    // http on the real loopback host, never with user information.
    return !Engine::ServerAddressProblem(url);
}

bool CloudSettings::SetEndpoint(std::string_view endpoint)
{
    if (!endpoint.empty() && !IsAllowedEndpoint(endpoint))
    {
        Engine::Log::Error(Engine::Format(RefusedEndpointText, Engine::AddressForLog(endpoint)));
        Values().endpoint.clear();
        return false;
    }
    Values().endpoint = std::string(endpoint);
    return true;
}

void CloudSettings::SetRegion(std::string_view region)
{
    Values().region = region.empty() ? std::string(DefaultRegion) : std::string(region);
}

void CloudSettings::SetKeys(std::string accessKey, std::string secretKey)
{
    Values().accessKey = std::move(accessKey);
    Values().secretKey = std::move(secretKey);
}

void CloudSettings::SetIdentityId(std::string identityId)
{
    Values().identityId = std::move(identityId);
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
    if (!keys || !keys->ContainsKey("accessKey") || !keys->ContainsKey("secretKey"))
    {
        Engine::Log::Error(Engine::Format(KeyFileError, relativePath));
        return false;
    }
    SetKeys(keys["accessKey"]->AsString(), keys["secretKey"]->AsString());
    if (keys->ContainsKey("identityId")) SetIdentityId(keys["identityId"]->AsString());
    return true;
}

void CloudSettings::Reset()
{
    Stored().reset();
}

} // namespace Ravik::AWS
