/*
 * Answers credential requests from the held pair while it is fresh, and otherwise queues them in
 * `waiting` for one shared fetch. Fetch refreshes the identity, exchanges its token and ends in
 * Deliver on success and failure alike. It has to, because the queue is emptied only there, and a
 * queue that stays filled would keep new fetches from starting.
 */
#include "online/IdentityPoolCredentials.h"

#include "assets/net/AWSHelper.h"
#include "online/CloudSettings.h"
#include "online/CognitoIdentityClient.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik::AWS
{

// A pair without an expiry stays fresh. One that expires at 12:10:00 stops being fresh at
// 12:09:00.
bool IdentityPoolCredentials::HoldsFresh() const
{
    if (!held) return false;
    if (!held->expiration) return true;
    return Kelvo::AssetSystem::AWSHelper::SigningTime() +
               Engine::TimeSpan::FromSeconds(RefreshMarginSeconds) <
           *held->expiration;
}

void IdentityPoolCredentials::GetCredentials(Done done)
{
    if (HoldsFresh()) return done(*held);
    waiting.push_back(std::move(done));
    // Only the request that finds the queue empty starts a fetch.
    if (waiting.size() == 1) Fetch();
}

bool IdentityPoolCredentials::Expire(const AWSCredentials& used)
{
    // A late report about an older pair must not drop the newer one.
    if (held && *held == used) held.reset();
    return true;
}

void IdentityPoolCredentials::Fetch()
{
    RefreshIdentityAsync(
        [self = shared_from_this()](std::optional<IdentityState> state)
        {
            if (!state || state->identityId.empty() || state->token.empty())
            {
                Engine::Log::Error(RefreshFailedText);
                return self->Deliver(std::nullopt);
            }
            self->SetIdentityId(state->identityId);
            const CognitoIdentityClient client(
                {CloudSettings::Endpoint(CloudService::Identity), CloudSettings::Current().region, nullptr});
            client.GetCredentialsForIdentity(
                state->identityId, {{LoginKey, state->token}},
                [self](CognitoIdentityClient::CredentialsResult result)
                {
                    if (!result.answer.Succeeded())
                    {
                        Engine::Log::Error(Engine::Format(ExchangeFailedText, result.answer.Describe()));
                        return self->Deliver(std::nullopt);
                    }
                    self->Deliver(std::move(result.credentials));
                });
        });
}

void IdentityPoolCredentials::Deliver(std::optional<AWSCredentials> credentials)
{
    // A failure clears the held pair, so the next request fetches again.
    held = credentials;
    // Callers may ask again from inside their callback: they start a new round.
    std::vector<Done> ready;
    ready.swap(waiting);
    for (auto& done : ready)
        done(credentials);
}

} // namespace Ravik::AWS
