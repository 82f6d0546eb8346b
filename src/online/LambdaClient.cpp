/*
 * Builds the request for a function invocation, sends it through CloudCalls and repacks the answer
 * for the caller. MakeCall is separate from sending, and Invoke adds the credentials.
 */
#include "online/LambdaClient.h"

#include "platform/Text.h"
#include "platform/net/Url.h"

namespace Ravik::AWS
{

CloudCall LambdaClient::MakeCall(const std::string& functionName, std::string payload) const
{
    CloudCall call;
    call.service = ServiceName;
    call.endpoint = config.endpoint;
    call.region = config.region;
    call.path = Engine::Format(PathPattern, Engine::EscapePath(functionName));
    call.contentType = ContentType;
    call.headers = {{InvocationTypeHeader, RequestResponse}};
    call.payload = std::move(payload);
    call.jsonAnswer = false;
    return call;
}

void LambdaClient::Invoke(const std::string& functionName, std::string payload,
                          std::function<void(InvokeResult)> done) const
{
    CloudCalls::Send(MakeCall(functionName, std::move(payload)), config.credentials,
                     [done = std::move(done)](CloudAnswer answer)
                     {
                         InvokeResult result;
                         result.statusCode = answer.status;
                         if (answer.Succeeded())
                         {
                             result.payload = answer.request->ResponseBody();
                             // A missing header becomes "", which callers read as the function
                             // having run without failing.
                             result.functionError =
                                 answer.request->ResponseHeader(FunctionErrorHeader).value_or("");
                         }
                         // Moved last: the status, the success test, the body and the header above
                         // are all read from `answer`, and the move may leave it without its
                         // request.
                         result.answer = std::move(answer);
                         done(std::move(result));
                     });
}

} // namespace Ravik::AWS
