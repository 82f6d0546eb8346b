#pragma once
// The HTTP channel of the account endpoints (developer authentication, Google
// and Apple login-or-link, account deletion): a function record's JSON,
// encoded as UTF-8, POSTed without credentials and with no header but the
// content type "application/json" to the endpoint's address (Const). The
// account's secret (AccountSecret.h), when given, goes in as the body's last
// member. An answer counts only when it is a JSON object with a success
// status: a failed transport, an error status, an empty body or one that is
// not a JSON object is a failure, reported once like any other.
//
// Nothing of a request or an answer body is logged: a failure's text is the
// transport's, the status line or a fixed text. Main thread; the answer
// reaches its callback exactly once there, never inside the call.

#include <functional>
#include <memory>
#include <string>

#include "foundation/json/Deserializer.h"
#include "foundation/json/Serializer.h"
#include "online/CloudCall.h"
#include "online/CloudSettings.h"

namespace Ravik::AWS
{

template <class TOutput> struct AccountReply
{
    // The answer mapped onto its record; null on failure.
    std::shared_ptr<TOutput> record;
    // Why it failed, for a log line.
    std::string failure;

    bool Succeeded() const { return record != nullptr; }
};

class AccountRequests
{
  public:
    static constexpr const char* ContentType = "application/json";
    static constexpr const char* SecretKey = "secret";
    static constexpr const char* UnmappedText = "the answer does not map onto its record";

    static void Post(AccountEndpoint endpoint, Kelvo::JSON::JSONClassPtr body, std::string secret,
                     CloudCalls::Done done);

    // The input record as the body; the answer mapped onto TOutput.
    template <class TOutput, class TInput>
    static void Send(AccountEndpoint endpoint, const TInput& input, std::string secret,
                     std::function<void(AccountReply<TOutput>)> done)
    {
        auto body = Kelvo::JSON::Serializer::Serialize(input)->AsObject();
        Post(endpoint, std::move(body), std::move(secret),
             [done = std::move(done)](CloudAnswer answer)
             {
                 AccountReply<TOutput> reply;
                 if (!answer.Succeeded())
                     reply.failure = FailureText(answer);
                 else
                 {
                     try
                     {
                         reply.record = Kelvo::JSON::Deserializer::Deserialize<TOutput>(answer.json);
                     }
                     catch (const std::exception&)
                     {
                         reply.record = nullptr;
                     }
                     if (!reply.record) reply.failure = UnmappedText;
                 }
                 done(std::move(reply));
             });
    }

    // A failed answer's text for a log line, with nothing of its body.
    static std::string FailureText(const CloudAnswer& answer);
};

} // namespace Ravik::AWS
