#pragma once
// What the cloud clients sign their requests with. A provider hands out a key
// pair (with the session token of temporary credentials, and their expiry when
// they have one) on the main thread; the clients ask it before every request
// and tell it when the service called the credentials expired or unknown, so
// that a provider able to fetch fresh ones does so before the one retry.
//
// StaticCredentials is a fixed pair (the deployment's pair, the read-only pair
// of the configuration table); IdentityPoolCredentials fetches temporary
// credentials for the player's cloud identity.

#include <functional>
#include <optional>
#include <string>

#include "platform/time/DateTime.h"

namespace Ravik::AWS
{

struct AWSCredentials
{
    std::string accessKey;
    std::string secretKey;
    // Empty for a long-term pair.
    std::string sessionToken;
    // When temporary credentials stop being accepted (UTC); none for a long-term pair.
    std::optional<Engine::DateTime> expiration;

    bool operator==(const AWSCredentials&) const = default;
};

class CredentialsProvider
{
  public:
    // The credentials, or none when none can be had (nothing is then sent).
    using Done = std::function<void(std::optional<AWSCredentials>)>;

    virtual ~CredentialsProvider() = default;
    // Main thread. Calls `done` exactly once on the main thread: at once when
    // credentials are held, later when they must be fetched.
    virtual void GetCredentials(Done done) = 0;
    // Main thread. The service refused `used` as expired or unknown: forget
    // them when they are still the ones held. True when the next
    // GetCredentials fetches fresh ones (worth one retry), false for a fixed pair.
    virtual bool Expire(const AWSCredentials& used) = 0;
};

// A fixed key pair; an incomplete pair gives no credentials.
class StaticCredentials final : public CredentialsProvider
{
  public:
    explicit StaticCredentials(AWSCredentials credentials) : credentials(std::move(credentials)) {}

    void GetCredentials(Done done) override;
    bool Expire(const AWSCredentials&) override { return false; }

  private:
    AWSCredentials credentials;
};

} // namespace Ravik::AWS
