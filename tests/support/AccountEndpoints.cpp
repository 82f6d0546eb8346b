/*
 * Serves account calls and credential exchanges as JSON through one handler on the loopback
 * server, while the emulator issues the identities, tokens and credentials behind them. Answer
 * tells an exchange by its X-Amz-Target header and sorts the other requests by their mode. The
 * maps link the steps: Authenticate stores an identity and a token, and Exchange accepts only a
 * token stored for the identity it is given. The server calls the handler on its connection
 * threads, so maps and counter are used under the mutex, which is not held during emulator calls.
 */
#include "support/AccountEndpoints.h"

#include <nlohmann/json.hpp>

namespace RavikTest
{

namespace
{

using nlohmann::json;

constexpr const char* ExchangeTarget = "AWSCognitoIdentityService.GetCredentialsForIdentity";
// The entry of Logins in which an exchange carries the token from Authenticate; DeveloperProvider
// is used only when that token is requested.
constexpr const char* LoginKey = "cognito-identity.amazonaws.com";

ScriptedResponse Json(int status, const json& body)
{
    return Reply(status, body.dump(), {{"Content-Type", "application/json"}});
}

ScriptedResponse Refused(int status, const char* type, const char* message)
{
    return Reply(status, json{{"__type", type}, {"message", message}}.dump(),
                 {{"Content-Type", "application/x-amz-json-1.1"}});
}

// A missing member and one that is not a string both read as empty, so callers need a single
// empty() test.
std::string Text(const json& object, const char* name)
{
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

AccountEndpoints::AccountEndpoints(MotoServer& moto, std::string region)
    : moto(moto), region(std::move(region))
{
    // Without a running emulator no handler is set and pool and roleArn stay empty, which makes
    // Ready() false. A failed creation below shows the same way through value_or.
    if (!moto.Running()) return;
    pool = moto.CreateIdentityPool("ravik-players", DeveloperProvider, this->region).value_or("");
    roleArn = moto.CreateFullAccessRole("ravik-player").value_or("");
    // Set last: from here on a connection thread may call Answer, which needs pool and roleArn
    // filled in.
    server.SetHandler("", [this](const RecordedRequest& request) { return Answer(request); });
}

std::string AccountEndpoints::IdentityOf(const std::string& udid) const
{
    std::lock_guard lock(mutex);
    auto it = identities.find(udid);
    return it == identities.end() ? std::string() : it->second;
}

size_t AccountEndpoints::Exchanges() const
{
    std::lock_guard lock(mutex);
    return exchanges;
}

ScriptedResponse AccountEndpoints::Answer(const RecordedRequest& request)
{
    if (request.method != "POST") return Reply(405);
    if (request.Header("X-Amz-Target").value_or("") == ExchangeTarget) return Exchange(request.body);
    // Parsing with exceptions off turns malformed text into a discarded value, which is no object
    // and so gets the 400 below instead of throwing on a server thread.
    json input = json::parse(request.body, nullptr, false);
    if (!input.is_object() || !input.contains("mode") || !input["mode"].is_number_integer())
        return Json(400, {{"error", "the body is no function record"}});
    switch (input["mode"].get<int>())
    {
    case 1:
        return Authenticate(Text(input, "uid"));
    case 9:
        return LoginOrLink(Text(input, "defaultUDID"), Text(input, "googleUserIdToken"));
    case 11:
        return LoginOrLink(Text(input, "defaultUDID"), Text(input, "appleUserIdentifier"));
    case 12:
        return Delete(Text(input, "udid"));
    default:
        return Json(400, {{"error", "mode not served here"}});
    }
}

ScriptedResponse AccountEndpoints::Authenticate(const std::string& uid)
{
    if (uid.empty()) return Json(200, {{"error", "uid missing"}});
    // IdentityOf takes the mutex itself, and the mutex is not recursive, so it must not be held
    // here.
    const std::string known = IdentityOf(uid);
    json request = {{"IdentityPoolId", pool}, {"Logins", {{DeveloperProvider, uid}}}};
    if (!known.empty()) request["IdentityId"] = known;
    json answer = json::parse(moto.ServiceCall("cognito-identity",
                                               "AWSCognitoIdentityService.GetOpenIdTokenForDeveloperIdentity",
                                               "application/x-amz-json-1.1", request.dump(), region),
                              nullptr, false);
    const std::string identity = answer.is_object() ? Text(answer, "IdentityId") : std::string();
    const std::string token = answer.is_object() ? Text(answer, "Token") : std::string();
    if (identity.empty() || token.empty()) return Json(500, {{"error", "the identity pool did not answer"}});
    std::lock_guard lock(mutex);
    // emplace keeps an identity that is already there. If two first calls for one uid run at once
    // and receive A and B, the first to arrive stores A; the second then binds its token to A and
    // answers A too.
    identities.emplace(uid, identity);
    tokens[token] = identities[uid];
    return Json(200, {{"error", ""}, {"identityId", identities[uid]}, {"token", token}});
}

ScriptedResponse AccountEndpoints::LoginOrLink(const std::string& defaultUdid,
                                               const std::string& platformToken)
{
    if (platformToken.empty()) return Json(200, {{"error", "no platform account"}});
    std::lock_guard lock(mutex);
    auto owner = platforms.find(platformToken);
    // Only an unknown platform account is linked; a known one keeps its owner. After "g" came with
    // default key "a", a later call with "g" and "b" still answers "a".
    if (owner == platforms.end())
    {
        if (defaultUdid.empty())
            return Json(200, {{"error", "the platform account is linked to no account"}});
        owner = platforms.emplace(platformToken, defaultUdid).first;
    }
    return Json(200, {{"error", ""}, {"udid", owner->second}});
}

ScriptedResponse AccountEndpoints::Delete(const std::string& udid)
{
    std::lock_guard lock(mutex);
    if (identities.erase(udid) == 0) return Json(200, {{"error", "no such account"}});
    // Several platform accounts may point to the same key, so the links are searched by value.
    std::erase_if(platforms, [&](const auto& entry) { return entry.second == udid; });
    return Json(200, json{{"error", ""}});
}

ScriptedResponse AccountEndpoints::Exchange(const std::string& body)
{
    json input = json::parse(body, nullptr, false);
    if (!input.is_object() || !input.contains("Logins") || !input["Logins"].is_object())
        return Refused(400, "ValidationException", "IdentityId and Logins are required");
    const std::string identity = Text(input, "IdentityId");
    // A missing token reads as empty and is refused below, since Authenticate never stores an
    // empty token.
    const std::string token = Text(input["Logins"], LoginKey);
    {
        // The block ends the lock before AssumeRole, and before the mutex is locked again further
        // down.
        std::lock_guard lock(mutex);
        auto known = tokens.find(token);
        if (identity.empty() || known == tokens.end() || known->second != identity)
            return Refused(400, "NotAuthorizedException", "Invalid login token.");
    }
    auto credentials = moto.AssumeRole(roleArn, "player");
    if (!credentials) return Refused(500, "InternalErrorException", "no credentials could be made");
    std::lock_guard lock(mutex);
    // Counted only once credentials exist, so refused exchanges leave the number unchanged.
    ++exchanges;
    return Reply(200,
                 json{{"IdentityId", identity},
                      {"Credentials",
                       {{"AccessKeyId", credentials->accessKey},
                        {"SecretKey", credentials->secretKey},
                        {"SessionToken", credentials->sessionToken},
                        {"Expiration", credentials->expiration}}}}
                     .dump(),
                 {{"Content-Type", "application/x-amz-json-1.1"}});
}

} // namespace RavikTest
