#pragma once
// The one request path of the cloud clients: a POST to a service's endpoint,
// signed with Signature Version 4 at the signing clock's time (the device clock
// plus the correction start-up takes from the network clock) when the call has
// credentials, unsigned when it has none. The answer comes back as a CloudAnswer
// whose kind says how the call ended; a refusal keeps the service's error code
// and message. Temporary credentials that the service calls expired or unknown
// are fetched again and the call is sent once more; a second such answer ends it.
//
// Any thread may send: the work is queued to the main thread, and the answer
// reaches its callback exactly once there, never inside the call. No text that
// signs (secret key, session token, signature) goes into an answer's message.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/net/AWSAuthHeadBuilder.h"
#include "foundation/json/JSONClass.h"
#include "online/CredentialsProvider.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/DateTime.h"

namespace Ravik::AWS
{

enum class CloudErrorKind
{
    None,
    // The service refused the request:
    ConditionalCheckFailed,
    Validation,
    // The credentials are expired, or the service does not know them.
    ExpiredToken,
    Throughput,
    Other,
    // No answer: refused or lost connection, a time-out of the HTTP client.
    Transport,
    // An answer that is not what the service speaks (a body that is not JSON).
    BadAnswer,
    // Nothing was sent: no credentials could be had, or no endpoint is set.
    NoCredentials,
    NoEndpoint,
};

// Where a client sends and what it signs with; no credentials: unsigned.
struct CloudClientConfig
{
    std::string endpoint;
    std::string region;
    std::shared_ptr<CredentialsProvider> credentials;
};

struct CloudCall
{
    // The service's signing name ("dynamodb", "lambda").
    std::string service;
    // Scheme, host and port.
    std::string endpoint;
    std::string region;
    // As it goes into the address (escaped).
    std::string path = "/";
    std::string contentType;
    // The "X-Amz-Target" header; none when empty.
    std::string target;
    // Further headers, signed with the others (lower-case names).
    Kelvo::AssetSystem::SignedHeaderList headers;
    std::string payload;
    // The body of a successful answer must be a JSON object.
    bool jsonAnswer = true;
    // Texts never to appear in the answer's message (a login token in the payload).
    std::vector<std::string> secrets;
};

struct CloudAnswer
{
    CloudErrorKind error = CloudErrorKind::None;
    long status = 0;
    // The service's error code (without its namespace), empty when it gave none.
    std::string errorType;
    // The service's message, or what the client saw.
    std::string message;
    // The body of a successful JSON answer.
    Kelvo::JSON::JSONClassPtr json;
    // What was sent (its headers) and what came back; null when nothing was sent.
    std::shared_ptr<Engine::HttpRequest> request;

    bool Succeeded() const { return error == CloudErrorKind::None; }
    // "code: message" for a log line.
    std::string Describe() const;
};

class CloudCalls
{
  public:
    static constexpr const char* TargetHeader = "x-amz-target";
    static constexpr const char* NoEndpointText = "no endpoint is set";
    static constexpr const char* RefusedEndpointText = "the endpoint {0} is refused: {1}";
    static constexpr const char* NoCredentialsText = "no credentials";
    static constexpr const char* NotSentText = "the request was not sent";
    static constexpr const char* NotJsonText = "the answer is not a JSON object";
    static constexpr const char* RedactedText = "[redacted]";

    using Done = std::function<void(CloudAnswer)>;

    // Any thread; see the top of this file.
    static void Send(CloudCall call, std::shared_ptr<CredentialsProvider> credentials, Done done);

    // The request as it goes out at `time`, signed with `credentials` when given.
    static std::shared_ptr<Engine::HttpRequest>
    Build(const CloudCall& call, const AWSCredentials* credentials, Engine::DateTime time);
    // Reads a finished request into an answer.
    static CloudAnswer Read(const std::shared_ptr<Engine::HttpRequest>& request, bool jsonAnswer);
    // The kind of a refusal by the service's error code.
    static CloudErrorKind KindOf(std::string_view errorType);
};

} // namespace Ravik::AWS
