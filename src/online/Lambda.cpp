/*
 * Runs account operations through one cloud function and reduces each outcome to a success flag
 * with a record. The public operations go through Call, which turns the input into JSON text
 * before handing it to Invoke. Invoke moves to the main thread, picks the function name, sends the
 * request and passes back a JSON object or null. Call then builds the typed record and runs the
 * caller's callback. The version source is the one piece of state kept here outside the component.
 */
#include "online/Lambda.h"

#include "foundation/json/Deserializer.h"
#include "foundation/json/JSON.h"
#include "foundation/json/Serializer.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"

namespace Ravik::AWS
{

namespace
{
std::function<std::string()>& VersionSource()
{
    // Built on first use, so a source can be installed even while other globals are still being
    // initialised. It starts as an empty function, which Invoke tests for.
    static std::function<std::string()> source;
    return source;
}
} // namespace

void Lambda::UnloadClient()
{
    // Existing, not Instance: dropping a client must not create the component just to empty it.
    if (Lambda* lambda = Existing()) lambda->cached.Unload();
}

std::string Lambda::FunctionNameFor(std::string_view version)
{
    return version.empty() ? std::string(FunctionName) : std::string(FunctionName) + ":" + std::string(version);
}

void Lambda::SetVersionSource(std::function<std::string()> source)
{
    VersionSource() = std::move(source);
}

void Lambda::Invoke(std::string payload, std::function<void(Kelvo::JSON::JSONClassPtr, const std::string&)> done)
{
    Engine::MainThread::Post(
        [payload = std::move(payload), done = std::move(done)]() mutable
        {
            // Read when the queued step runs, so an alias that changes after the call but before
            // this step is still used. The test is needed because calling an empty std::function
            // throws. This one name serves the request, the logs and `done`.
            const std::string name = FunctionNameFor(VersionSource() ? VersionSource()() : std::string());
            Lambda* lambda = Instance();
            if (!lambda)
            {
                Engine::Log::Exception(Engine::Format(InvokeFailedText, name, NoRuntimeText));
                return done(nullptr, name);
            }
            // The answer callback captures the name and `done` but not `lambda`, so it does not
            // need the component to exist when the answer arrives.
            lambda->client()->Invoke(
                name, std::move(payload),
                [name, done = std::move(done)](LambdaClient::InvokeResult result)
                {
                    // Tested first because LambdaClient fills the payload and function error only
                    // for a call that succeeded; after a failed one both are empty and say
                    // nothing.
                    if (!result.answer.Succeeded())
                    {
                        Engine::Log::Exception(Engine::Format(InvokeFailedText, name, result.answer.Describe()));
                        return done(nullptr, name);
                    }
                    // The function itself failed: its payload is the failure, not a record.
                    if (!result.functionError.empty())
                    {
                        Engine::Log::Error(Engine::Format(FunctionFailedText, name, result.functionError));
                        return done(nullptr, name);
                    }
                    Kelvo::JSON::JSONClassPtr answer;
                    // Only the parsing sits inside the try. `done` runs after it, so an exception
                    // from the caller's code is not mistaken for a bad answer.
                    try
                    {
                        auto parsed = Kelvo::JSON::JSONNode::Parse(result.PayloadText());
                        answer = parsed ? parsed->AsObject() : nullptr;
                    }
                    catch (const std::exception&)
                    {
                        answer = nullptr;
                    }
                    if (!answer) Engine::Log::Error(Engine::Format(BadAnswerText, name));
                    done(answer, name);
                });
        });
}

template <class TOutput, class TInput> void Lambda::Call(const TInput& input, Callback<TOutput> callback)
{
    // Serialized before this returns, so `input` need not outlive the call.
    Invoke(Kelvo::JSON::Serializer::Serialize(input)->ToString(),
           [callback = std::move(callback)](Kelvo::JSON::JSONClassPtr answer, const std::string& name)
           {
               std::shared_ptr<TOutput> output;
               if (answer)
               {
                   try
                   {
                       output = Kelvo::JSON::Deserializer::Deserialize<TOutput>(answer);
                   }
                   catch (const std::exception&)
                   {
                       Engine::Log::Error(Engine::Format(BadAnswerText, name));
                   }
               }
               // A record carrying an error text is dropped whole: with `error` "busy" the caller
               // gets (false, null) and the text goes only to the log.
               if (output && !output->error.empty())
               {
                   Engine::Log::Error(Engine::Format(InternalErrorText, output->error));
                   output = nullptr;
               }
               // The flag is derived from the pointer, so true never comes with a null record.
               if (callback) callback(output != nullptr, output);
           });
}

// Like the other operations, this only pairs an input type with an output type. They share one
// function name, so the payload is all that distinguishes them on the wire.
void Lambda::FunctionGetUserLogins(const InputGetUserLogins& input, Callback<OutputGetUserLogins> callback)
{
    Call(input, std::move(callback));
}

void Lambda::FunctionCheckFacebookAccountStatus(const InputCheckFacebookLoginStatus& input,
                                                Callback<OutputCheckFacebookLoginStatus> callback)
{
    Call(input, std::move(callback));
}

void Lambda::FunctionLinkWithFacebookAccount(const InputLinkWithFacebookAccount& input,
                                             Callback<OutputLinkWithFacebookAccount> callback)
{
    Call(input, std::move(callback));
}

void Lambda::FunctionUnlinkFacebookAccount(const InputUnlinkFacebook& input, Callback<OutputUnlinkFacebook> callback)
{
    Call(input, std::move(callback));
}

void Lambda::FunctionSwitchToFacebookAccount(const InputSwitchToFacebookAccount& input,
                                             Callback<OutputSwitchToFacebookAccount> callback)
{
    Call(input, std::move(callback));
}

} // namespace Ravik::AWS
