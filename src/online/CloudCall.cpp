/*
 * Carries one CloudCall from queueing to its CloudAnswer. Send wraps the call in an Attempt and
 * posts it to the main thread; Start checks the endpoint and asks for credentials, Transmit
 * builds, signs and sends, and Read sorts the result into a kind. The callbacks handed to the
 * credentials provider and the HTTP client hold the Attempt, which is what keeps it alive between
 * steps. Failures and answers alike leave through Finish, while an expired-token refusal may loop
 * back to Start once.
 */
#include "online/CloudCall.h"

#include <algorithm>
#include <array>

#include "assets/net/AWSHelper.h"
#include "foundation/json/JSON.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace Ravik::AWS
{

using Kelvo::AssetSystem::AWSAuthHeadBuilder;

namespace
{

constexpr const char* AuthorizationHeader = "Authorization";
// Lower case like the caller's names, because Build sorts by plain byte order and an upper-case
// letter would sort ahead of all lower-case ones, out of the order the signature needs.
constexpr const char* ContentTypeHeader = "content-type";
constexpr const char* HostHeader = "host";
constexpr const char* DateHeader = "x-amz-date";
// A REST service's error code, as "Code:namespace" or "Code".
constexpr const char* ErrorTypeHeader = "x-amzn-ErrorType";
constexpr const char* SignatureMark = "Signature=";

struct KindName
{
    const char* code;
    CloudErrorKind kind;
};

// The count has to equal the rows: a larger one compiles but leaves rows with a null code, which
// KindOf would compare as text. A row of kind ExpiredToken also makes Transmit try a resend.
constexpr std::array<KindName, 14> Kinds = {{
    {"ConditionalCheckFailedException", CloudErrorKind::ConditionalCheckFailed},
    {"ValidationException", CloudErrorKind::Validation},
    {"SerializationException", CloudErrorKind::Validation},
    {"InvalidParameterValueException", CloudErrorKind::Validation},
    {"InvalidParameterException", CloudErrorKind::Validation},
    {"InvalidRequestContentException", CloudErrorKind::Validation},
    {"ExpiredTokenException", CloudErrorKind::ExpiredToken},
    {"ExpiredToken", CloudErrorKind::ExpiredToken},
    {"UnrecognizedClientException", CloudErrorKind::ExpiredToken},
    {"InvalidClientTokenId", CloudErrorKind::ExpiredToken},
    {"ProvisionedThroughputExceededException", CloudErrorKind::Throughput},
    {"ThrottlingException", CloudErrorKind::Throughput},
    {"RequestLimitExceeded", CloudErrorKind::Throughput},
    {"TooManyRequestsException", CloudErrorKind::Throughput},
}};

// Both marks must be found, else the result is empty. For the text "[Ab]" and the marks "[" and
// "]", a becomes 1 and b becomes 3, which gives "Ab".
std::string Between(const std::string& text, std::string_view open, std::string_view close)
{
    size_t a = text.find(open);
    if (a == std::string::npos) return {};
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

// The order of names is the priority: the first one present with a plain value wins, and one
// holding an object or array is passed over. The object must not be null.
std::string MemberText(const Kelvo::JSON::JSONClassPtr& object, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (auto node = object->GetIfPresent(name); node && !node->AsObject() && !node->AsArray())
            return node->AsString();
    return {};
}

// The service's code and message of a refusal: the REST error header, a JSON
// error body, or the XML error body of the signature check.
void ReadRefusal(const Engine::HttpRequest& request, CloudAnswer& answer)
{
    if (auto header = request.ResponseHeader(ErrorTypeHeader))
        answer.errorType = header->substr(0, header->find(':'));
    const std::string body = request.ResponseText();
    Kelvo::JSON::JSONClassPtr object;
    try
    {
        auto parsed = Kelvo::JSON::JSONNode::Parse(body);
        object = parsed ? parsed->AsObject() : nullptr;
    }
    catch (const std::exception&)
    {
        object = nullptr;
    }
    std::string type =
        object ? MemberText(object, {"__type", "code", "Code"}) : Between(body, "<Code>", "</Code>");
    // Drops a namespace before '#': "ns#ThrottlingException" is cut from index 3. Without '#',
    // npos + 1 wraps to 0 and keeps the whole text.
    if (answer.errorType.empty()) answer.errorType = type.substr(type.find('#') + 1);
    answer.message = object ? MemberText(object, {"message", "Message", "errorMessage"})
                            : Between(body, "<Message>", "</Message>");
}

// Scrubs what signs from a text a service echoed back. Texts shorter than this
// (test keys, say) cannot be told apart from ordinary words and are left.
constexpr size_t ShortestSecret = 8;
std::string Redact(std::string text, const std::vector<std::string>& secrets)
{
    for (const auto& secret : secrets)
    {
        // Also skips empty texts, such as the session token of a permanent key pair, which find
        // would match at every position.
        if (secret.size() < ShortestSecret) continue;
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        {
            text.replace(at, secret.size(), CloudCalls::RedactedText);
            // Continues behind the inserted mark. A secret such as "redacted", eight letters long,
            // would otherwise be found inside "[redacted]" again and again without end.
            at += std::string_view(CloudCalls::RedactedText).size();
        }
    }
    return text;
}

// One call in flight, kept alive by the steps that continue it.
struct Attempt : std::enable_shared_from_this<Attempt>
{
    CloudCall call;
    std::shared_ptr<CredentialsProvider> credentials;
    CloudCalls::Done done;
    bool retried = false;

    // done is called unchecked, so Send needs a callable one; an empty std::function would throw
    // here.
    void Finish(CloudAnswer answer) { done(std::move(answer)); }

    void Fail(CloudErrorKind kind, std::string message)
    {
        CloudAnswer answer;
        answer.error = kind;
        answer.message = std::move(message);
        Finish(std::move(answer));
    }

    // Runs again for the resend, so the address is checked anew and the provider asked anew. The
    // endpoint comes first, so that a call with nowhere to go asks for no credentials.
    void Start()
    {
        if (call.endpoint.empty()) return Fail(CloudErrorKind::NoEndpoint, CloudCalls::NoEndpointText);
        if (auto problem = Engine::ServerAddressProblem(call.endpoint))
            return Fail(CloudErrorKind::NoEndpoint,
                        Engine::Format(CloudCalls::RefusedEndpointText, Engine::AddressForLog(call.endpoint),
                                       *problem));
        if (!credentials) return Transmit(nullptr);
        credentials->GetCredentials(
            [self = shared_from_this()](std::optional<AWSCredentials> held)
            {
                if (!held) return self->Fail(CloudErrorKind::NoCredentials, CloudCalls::NoCredentialsText);
                // The pointer leads into this callback's own parameter and is good only until it
                // returns; Transmit copies what it needs later.
                self->Transmit(&*held);
            });
    }

    void Transmit(const AWSCredentials* used)
    {
        auto request = CloudCalls::Build(call, used, Kelvo::AssetSystem::AWSHelper::SigningTime());
        std::vector<std::string> hidden = call.secrets;
        if (used)
        {
            hidden.push_back(used->secretKey);
            hidden.push_back(used->sessionToken);
            const std::string authorization = request->RequestHeader(AuthorizationHeader).value_or("");
            if (size_t at = authorization.find(SignatureMark); at != std::string::npos)
                hidden.push_back(authorization.substr(at + std::string_view(SignatureMark).size()));
        }
        // The answer arrives after the pointed-to credentials are gone, and Expire has to be told
        // which ones the service turned down.
        std::optional<AWSCredentials> sentWith = used ? std::optional<AWSCredentials>(*used) : std::nullopt;
        const bool sent = Engine::HttpClient::Main().Send(
            request,
            [self = shared_from_this(), hidden, sentWith](const std::shared_ptr<Engine::HttpRequest>& r)
            {
                CloudAnswer answer = CloudCalls::Read(r, self->call.jsonAnswer);
                if (r->Result() == Engine::HttpResult::ProtocolError)
                    answer.message = Redact(std::move(answer.message), hidden);
                // Expire is asked last, so it is called only for a signed call that may still be
                // resent; when it returns false, this refusal is the final answer.
                if (answer.error == CloudErrorKind::ExpiredToken && sentWith && !self->retried &&
                    self->credentials->Expire(*sentWith))
                {
                    self->retried = true;
                    return self->Start();
                }
                self->Finish(std::move(answer));
            });
        if (!sent) Fail(CloudErrorKind::Transport, CloudCalls::NotSentText);
    }
};

} // namespace

std::string CloudAnswer::Describe() const
{
    if (errorType.empty()) return message;
    return message.empty() ? errorType : errorType + ": " + message;
}

void CloudCalls::Send(CloudCall call, std::shared_ptr<CredentialsProvider> credentials, Done done)
{
    auto attempt = std::make_shared<Attempt>();
    attempt->call = std::move(call);
    attempt->credentials = std::move(credentials);
    attempt->done = std::move(done);
    // Posted even from the main thread, because Start can fail on the spot, on an empty endpoint
    // for instance, and done would then run inside Send.
    Engine::MainThread::Post([attempt] { attempt->Start(); });
}

std::shared_ptr<Engine::HttpRequest>
CloudCalls::Build(const CloudCall& call, const AWSCredentials* credentials, Engine::DateTime time)
{
    std::string_view base = call.endpoint;
    // Without this, an endpoint ending in "/" and the path "/a" would make "//a", a different path
    // to sign and to request.
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    const std::string url = std::string(base) + (call.path.empty() ? "/" : call.path);
    auto request = Engine::HttpRequest::Post(url, std::string_view(call.payload), call.contentType);
    Kelvo::AssetSystem::SignedHeaderList headers = call.headers;
    headers.emplace_back(ContentTypeHeader, call.contentType);
    if (!call.target.empty()) headers.emplace_back(TargetHeader, call.target);
    if (credentials)
    {
        headers.emplace_back(HostHeader, AWSAuthHeadBuilder::HostName(url));
        // The same time goes into this header and into the signature below; the service recomputes
        // the signature from the header, so two clock readings could disagree.
        headers.emplace_back(DateHeader, AWSAuthHeadBuilder::RequestDate(time));
    }
    std::sort(headers.begin(), headers.end());
    if (credentials)
    {
        // Has to come before Authorization is computed, so that the token is among the signed
        // headers.
        AWSAuthHeadBuilder::AddSecurityToken(headers, credentials->sessionToken);
        request->SetRequestHeader(
            AuthorizationHeader,
            AWSAuthHeadBuilder::Authorization(url, AWSAuthHeadBuilder::Method::POST, credentials->accessKey,
                                              credentials->secretKey, call.service, call.region, time,
                                              headers, call.payload));
    }
    for (const auto& [name, value] : headers)
        request->SetRequestHeader(name, value);
    return request;
}

CloudAnswer CloudCalls::Read(const std::shared_ptr<Engine::HttpRequest>& request, bool jsonAnswer)
{
    CloudAnswer answer;
    answer.request = request;
    answer.status = request->ResponseCode();
    switch (request->Result())
    {
    case Engine::HttpResult::Success:
        break;
    case Engine::HttpResult::ProtocolError:
        ReadRefusal(*request, answer);
        answer.error = KindOf(answer.errorType);
        if (answer.errorType.empty() && answer.message.empty()) answer.message = request->Error();
        return answer;
    default:
        answer.error = CloudErrorKind::Transport;
        answer.message = request->Error();
        return answer;
    }
    if (!jsonAnswer) return answer;
    try
    {
        auto parsed = Kelvo::JSON::JSONNode::Parse(request->ResponseText());
        answer.json = parsed ? parsed->AsObject() : nullptr;
    }
    catch (const std::exception&)
    {
        answer.json = nullptr;
    }
    // Also reached by valid JSON that is not an object, such as an array; the status stays that of
    // the successful request.
    if (!answer.json)
    {
        answer.error = CloudErrorKind::BadAnswer;
        answer.message = NotJsonText;
    }
    return answer;
}

CloudErrorKind CloudCalls::KindOf(std::string_view errorType)
{
    // Whole codes are compared, case included; an empty or unlisted code falls through to Other.
    for (const auto& [code, kind] : Kinds)
        if (errorType == code) return kind;
    return CloudErrorKind::Other;
}

} // namespace Ravik::AWS
