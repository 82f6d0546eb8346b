#pragma once
// A thin client of the serverless function service: a request-response
// invocation (POST /2015-03-31/functions/{name}/invocations, with
// "X-Amz-Invocation-Type: RequestResponse") over the one request path of
// CloudCall. A name may carry a version alias after a colon
// ("FunctionRavikUnified:v3"); it is escaped into the path. The answer gives
// the status, the payload bytes as the function returned them and the
// function-error header, which is set when the function itself failed (the
// call then still succeeded).
//
// Any thread; the answer reaches its callback exactly once on the main thread,
// never inside the call.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/CloudCall.h"

namespace Ravik::AWS
{

class LambdaClient
{
  public:
    static constexpr const char* ServiceName = "lambda";
    static constexpr const char* PathPattern = "/2015-03-31/functions/{0}/invocations";
    static constexpr const char* ContentType = "application/json";
    static constexpr const char* InvocationTypeHeader = "x-amz-invocation-type";
    static constexpr const char* RequestResponse = "RequestResponse";
    static constexpr const char* FunctionErrorHeader = "X-Amz-Function-Error";

    struct InvokeResult
    {
        CloudAnswer answer;
        long statusCode = 0;
        std::vector<uint8_t> payload;
        // "Unhandled" or "Handled" when the function failed; empty otherwise.
        std::string functionError;

        std::string PayloadText() const { return std::string(payload.begin(), payload.end()); }
    };

    explicit LambdaClient(CloudClientConfig config) : config(std::move(config)) {}

    void Invoke(const std::string& functionName, std::string payload,
                std::function<void(InvokeResult)> done) const;

    // The call an invocation sends.
    CloudCall MakeCall(const std::string& functionName, std::string payload) const;

  private:
    CloudClientConfig config;
};

} // namespace Ravik::AWS
