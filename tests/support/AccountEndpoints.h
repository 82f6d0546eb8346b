#pragma once
// A stand-in for the game's four account endpoints (developer authentication,
// Google and Apple login-or-link, account deletion: the function records of
// modes 1, 9, 11 and 12, taken by POST on any path) and for the identity
// service's credential exchange (GetCredentialsForIdentity), on one loopback
// server beside the cloud emulator. Like the real service it gives an account
// key the same identity every time (the emulator would mint a new one per
// call): identities are minted in the emulator's identity pool once and kept in
// its own map. Each authentication mints a fresh login token; an exchange with
// a valid token answers session credentials of a role in the emulator, which
// the emulator checks on every signed request (security token included).

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

namespace RavikTest
{

class AccountEndpoints
{
  public:
    static constexpr const char* DeveloperProvider = "login.ravik.dev";

    // Makes the identity pool and the role in the emulator; see Ready().
    AccountEndpoints(MotoServer& moto, std::string region);

    bool Ready() const { return !pool.empty() && !roleArn.empty(); }
    // "http://127.0.0.1:<port>" and the path: the account endpoints and the identity endpoint.
    std::string Url(std::string_view path = "") const { return server.Url(path); }
    // The identity of an account key; empty when it has none yet.
    std::string IdentityOf(const std::string& udid) const;
    // Credential exchanges answered with credentials.
    size_t Exchanges() const;
    const LoopbackHttpServer& Server() const { return server; }

  private:
    ScriptedResponse Answer(const RecordedRequest& request);
    ScriptedResponse Authenticate(const std::string& uid);
    ScriptedResponse LoginOrLink(const std::string& defaultUdid, const std::string& platformToken);
    ScriptedResponse Delete(const std::string& udid);
    ScriptedResponse Exchange(const std::string& body);

    MotoServer& moto;
    std::string region;
    std::string pool;
    std::string roleArn;
    mutable std::mutex mutex;
    std::map<std::string, std::string> identities; // account key -> identity id
    std::map<std::string, std::string> tokens;     // login token -> identity id
    std::map<std::string, std::string> platforms;  // platform account -> account key
    size_t exchanges = 0;
    LoopbackHttpServer server;
};

} // namespace RavikTest
