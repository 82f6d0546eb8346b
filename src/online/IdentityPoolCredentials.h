#pragma once
// Temporary credentials of the player's cloud identity. A refresh (what a
// derived class provides: the game's developer-authentication endpoint) yields
// the identity id and a login token of the developer provider; the token is
// exchanged with the identity service (GetCredentialsForIdentity, under the
// login key "cognito-identity.amazonaws.com", at the identity endpoint of
// CloudSettings) for a key pair with a session token and an expiry. The pair is
// kept and handed out until shortly before it expires, judged by the signing
// clock (the network time), then refreshed and exchanged again. Requests that
// ask while a fetch runs wait for that fetch.
//
// Main thread. Make instances with std::make_shared: a fetch in flight keeps
// its provider alive until it answered.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/CredentialsProvider.h"

namespace Ravik::AWS
{

struct IdentityState
{
    std::string identityId;
    // The developer provider's login token.
    std::string token;
};

class IdentityPoolCredentials : public CredentialsProvider,
                                public std::enable_shared_from_this<IdentityPoolCredentials>
{
  public:
    static constexpr const char* LoginKey = "cognito-identity.amazonaws.com";
    // Credentials with less than this left of their life are fetched anew.
    static constexpr int64_t RefreshMarginSeconds = 60;
    static constexpr const char* RefreshFailedText =
        "IdentityPoolCredentials: the identity could not be refreshed";
    static constexpr const char* ExchangeFailedText =
        "IdentityPoolCredentials: GetCredentialsForIdentity failed: {0}";

    using RefreshDone = std::function<void(std::optional<IdentityState>)>;

    // The identity id of the last successful refresh; empty before the first.
    const std::string& IdentityId() const { return identityId; }

    void GetCredentials(Done done) override;
    bool Expire(const AWSCredentials& used) override;

    // Obtains the identity id and a fresh login token: calls `done` once on the
    // main thread, with none on failure (logged by the implementation). What a
    // derived class provides; a sign-in may also call it to learn the identity.
    virtual void RefreshIdentityAsync(RefreshDone done) = 0;

  protected:
    void SetIdentityId(std::string value) { identityId = std::move(value); }

  private:
    bool HoldsFresh() const;
    void Fetch();
    void Deliver(std::optional<AWSCredentials> credentials);

    std::string identityId;
    std::optional<AWSCredentials> held;
    std::vector<Done> waiting;
};

} // namespace Ravik::AWS
