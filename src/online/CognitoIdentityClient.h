#pragma once
// The cloud identity service's exchange of a login for temporary credentials
// (GetCredentialsForIdentity, JSON 1.1). The request is not signed: the login
// token is what proves the identity. The answer's four credential fields are
// read; an answer missing one is a bad answer, never half a pair.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "online/CloudCall.h"

namespace Ravik::AWS
{

class CognitoIdentityClient
{
  public:
    static constexpr const char* ServiceName = "cognito-identity";
    static constexpr const char* TargetPrefix = "AWSCognitoIdentityService.";
    static constexpr const char* ContentType = "application/x-amz-json-1.1";
    static constexpr const char* IncompleteText = "the answer holds no complete credentials";

    // Login provider name to login token.
    using Logins = std::vector<std::pair<std::string, std::string>>;

    struct CredentialsResult
    {
        CloudAnswer answer;
        std::string identityId;
        AWSCredentials credentials;
    };

    // The config's credentials are not used: the exchange is unsigned.
    explicit CognitoIdentityClient(CloudClientConfig config) : config(std::move(config)) {}

    // Any thread; `done` runs once on the main thread, never inside the call.
    void GetCredentialsForIdentity(std::string identityId, Logins logins,
                                   std::function<void(CredentialsResult)> done) const;

  private:
    CloudClientConfig config;
};

} // namespace Ravik::AWS
