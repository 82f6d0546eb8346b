/*
 * Builds the JSON request that trades an identity id and login tokens for temporary credentials,
 * and turns the answer into a result. The request leaves through CloudCalls::Send with a null
 * credentials provider. An answer that succeeded but lacks a field is rewritten as a BadAnswer
 * error before the callback gets it, so the callback can judge the outcome by the answer alone.
 */
#include "online/CognitoIdentityClient.h"

#include <cmath>

#include "foundation/json/JSON.h"

namespace Ravik::AWS
{

using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;
using Kelvo::JSON::JSONData;

namespace
{

constexpr const char* Operation = "GetCredentialsForIdentity";

std::string Text(const JSONClassPtr& object, const char* name)
{
    // A missing object, a missing member, an object and an array all give the empty string, which
    // the caller counts as a missing field.
    auto node = object ? object->GetIfPresent(name) : nullptr;
    return node && !node->AsObject() && !node->AsArray() ? node->AsString() : std::string();
}

// The service writes times as seconds since 1970 (with a fraction).
std::optional<Engine::DateTime> EpochSeconds(const JSONClassPtr& object, const char* name)
{
    auto node = object ? object->GetIfPresent(name) : nullptr;
    if (!node || node->Type() != Kelvo::JSON::NodeType::Number) return std::nullopt;
    const double seconds = node->AsDouble();
    const double ticks =
        std::round(seconds * Engine::TimeSpan::TicksPerSecond) + Engine::DateTime::UnixEpochTicks;
    // The range is checked before the cast, because converting a non-finite or too large double to
    // int64_t is undefined behaviour.
    if (!std::isfinite(ticks) || ticks < Engine::DateTime::MinTicks || ticks > Engine::DateTime::MaxTicks)
        return std::nullopt;
    return Engine::DateTime(static_cast<int64_t>(ticks), Engine::DateTimeKind::Utc);
}

} // namespace

void CognitoIdentityClient::GetCredentialsForIdentity(std::string identityId, Logins logins,
                                                      std::function<void(CredentialsResult)> done) const
{
    auto body = std::make_shared<JSONClass>();
    body->Set("IdentityId", JSONData::Make(identityId));
    auto map = std::make_shared<JSONClass>();
    CloudCall call;
    for (const auto& [provider, token] : logins)
    {
        map->Set(provider, JSONData::Make(token));
        // The token also stands in the payload as plain text, so the call is told separately that
        // it is a secret.
        call.secrets.push_back(token);
    }
    body->Set("Logins", map);
    call.service = ServiceName;
    call.endpoint = config.endpoint;
    call.region = config.region;
    call.contentType = ContentType;
    call.target = std::string(TargetPrefix) + Operation;
    call.payload = body->ToString();
    CloudCalls::Send(
        std::move(call), nullptr,
        [done = std::move(done)](CloudAnswer answer)
        {
            CredentialsResult result;
            if (answer.Succeeded())
            {
                auto credentials = answer.json->GetIfPresent("Credentials");
                JSONClassPtr fields = credentials ? credentials->AsObject() : nullptr;
                result.identityId = Text(answer.json, "IdentityId");
                result.credentials = {Text(fields, "AccessKeyId"), Text(fields, "SecretKey"),
                                      Text(fields, "SessionToken"), EpochSeconds(fields, "Expiration")};
                const auto& c = result.credentials;
                // One missing field drops all four, so no caller can sign with part of a set. The
                // identity id read above stays.
                if (c.accessKey.empty() || c.secretKey.empty() || c.sessionToken.empty() || !c.expiration)
                {
                    result.credentials = {};
                    answer.error = CloudErrorKind::BadAnswer;
                    answer.message = IncompleteText;
                }
            }
            result.answer = std::move(answer);
            done(std::move(result));
        });
}

} // namespace Ravik::AWS
