/*
 * Hands out a fixed key pair at once, or none when either half is empty.
 */
#include "online/CredentialsProvider.h"

namespace Ravik::AWS
{

void StaticCredentials::GetCredentials(Done done)
{
    if (credentials.accessKey.empty() || credentials.secretKey.empty())
        done(std::nullopt);
    else
        done(credentials);
}

} // namespace Ravik::AWS
