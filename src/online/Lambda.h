#pragma once
// The account function "FunctionRavikUnified" reached with the player's
// credentials: the linked-login list and the four Facebook operations. Each
// call maps its input record to JSON, invokes the function (request-response)
// under its name, with the version alias of the remote configuration after a
// colon when one is set, read at each call, and answers (true, record) when
// the function answered a record whose `error` is empty. Anything else answers
// (false, null), logged: a failed invocation (as an exception), a failure
// inside the function (its function-error status), an answer that is not a
// JSON object of the record, or an `error` text ("FunctionRavikUnified
// internal error: {0}").
//
// A component on the persistent object "[AWS]Lambda", created by the start-up
// hook or on first use; it holds the function client, built from the cloud
// settings on first use (again after they changed) and dropped by UnloadClient.
// Calls may come from any thread; each answers exactly once, on the main
// thread, never inside the call.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "online/FunctionRecords.h"
#include "online/LambdaClient.h"
#include "online/PersistentService.h"
#include "online/PlayerClient.h"

namespace Ravik::AWS
{

class Lambda final : public PersistentService<Lambda>
{
  public:
    static constexpr const char* ObjectName = "[AWS]Lambda";
    static constexpr const char* FunctionName = "FunctionRavikUnified";
    static constexpr const char* InternalErrorText = "FunctionRavikUnified internal error: {0}";
    static constexpr const char* InvokeFailedText = "Lambda: the invocation of {0} failed: {1}";
    static constexpr const char* FunctionFailedText = "Lambda: {0} failed inside the function ({1})";
    static constexpr const char* BadAnswerText = "Lambda: the answer of {0} is not its record";
    static constexpr const char* NoRuntimeText = "no engine runtime is running";

    template <class TOutput> using Callback = std::function<void(bool, std::shared_ptr<TOutput>)>;

    // Start-up hook: creates the instance.
    static void Initialize() { Instance(); }

    static void FunctionGetUserLogins(const InputGetUserLogins& input, Callback<OutputGetUserLogins> callback);
    static void FunctionCheckFacebookAccountStatus(const InputCheckFacebookLoginStatus& input,
                                                   Callback<OutputCheckFacebookLoginStatus> callback);
    static void FunctionLinkWithFacebookAccount(const InputLinkWithFacebookAccount& input,
                                                Callback<OutputLinkWithFacebookAccount> callback);
    static void FunctionUnlinkFacebookAccount(const InputUnlinkFacebook& input,
                                              Callback<OutputUnlinkFacebook> callback);
    static void FunctionSwitchToFacebookAccount(const InputSwitchToFacebookAccount& input,
                                                Callback<OutputSwitchToFacebookAccount> callback);

    // Forgets the instance's client (when there is an instance): the next call
    // builds one from the credentials of that moment.
    static void UnloadClient();

    // "FunctionRavikUnified", or with ":" and the version alias when one is given.
    static std::string FunctionNameFor(std::string_view version);
    // Where the version alias comes from (the remote configuration's
    // `lambdaVersion`); until one is installed, none.
    static void SetVersionSource(std::function<std::string()> source);

    // The cached function client; built when absent.
    std::shared_ptr<LambdaClient> client() { return cached.Get(); }
    bool HoldsClient() const { return cached.Held(); }

  private:
    template <class TOutput, class TInput> static void Call(const TInput& input, Callback<TOutput> callback);
    // Invokes the function with the payload on the main thread; `done` gets the
    // answer's JSON object, or null (logged) when there is none, and the name called.
    static void Invoke(std::string payload,
                       std::function<void(Kelvo::JSON::JSONClassPtr, const std::string&)> done);

    PlayerClient<LambdaClient> cached{CloudService::Function};
};

} // namespace Ravik::AWS
