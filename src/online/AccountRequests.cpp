/*
 * Builds the account endpoints' HTTP calls and passes them to CloudCalls; the typed Send in the
 * header goes through Post and words its failures with FailureText.
 */
#include "online/AccountRequests.h"

#include "foundation/json/JSONData.h"
#include "foundation/services/R.h"
#include "online/Const.h"

namespace Ravik::AWS
{

void AccountRequests::Post(AccountEndpoint endpoint, Kelvo::JSON::JSONClassPtr body, std::string secret,
                           CloudCalls::Done done)
{
    CloudCall call;
    call.endpoint = CloudSettings::Current().accountHosts[static_cast<size_t>(endpoint)];
    call.path = Const::Path(endpoint, R::IsDebug);
    call.contentType = ContentType;
    if (!secret.empty())
    {
        // The body needs its copy before the move below empties secret, and before ToString fixes
        // the payload. An empty secret adds no member at all.
        body->Set(SecretKey, Kelvo::JSON::JSONData::Make(secret));
        call.secrets.push_back(std::move(secret));
    }
    call.payload = body->ToString();
    CloudCalls::Send(std::move(call), nullptr, std::move(done));
}

std::string AccountRequests::FailureText(const CloudAnswer& answer)
{
    // A refusal's message comes from its body: the status line says enough.
    if (answer.request && answer.request->Result() == Engine::HttpResult::ProtocolError)
        return answer.request->Error();
    return answer.message;
}

} // namespace Ravik::AWS
