#include "online/DeveloperAuthenticatedCredentials.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "online/AccountRequests.h"
#include "online/AccountSecret.h"
#include "online/FunctionRecords.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/net/HttpClient.h"

namespace Ravik::AWS
{

namespace
{

std::atomic<size_t> waitingRefreshes{0};

std::string Text(const Kelvo::JSON::JSONClassPtr& object, const char* name)
{
    auto node = object->GetIfPresent(name);
    return node && node->Type() == Kelvo::JSON::NodeType::String ? node->AsString() : std::string();
}

} // namespace

// One refresh, shared by its waiting thread and the main thread. The main
// thread writes the result before it marks the refresh finished; the waiting
// thread reads it after, under the same lock.
struct DeveloperAuthenticatedCredentials::Refresh
{
    std::mutex mutex;
    std::condition_variable changed;
    bool sent = false;
    bool finished = false;
    std::optional<IdentityState> result;

    void MarkSent()
    {
        std::lock_guard lock(mutex);
        sent = true;
        changed.notify_all();
    }
    // False when the wait already ended without it.
    bool Finish(std::optional<IdentityState> state)
    {
        std::lock_guard lock(mutex);
        if (finished) return false;
        finished = true;
        result = std::move(state);
        changed.notify_all();
        return true;
    }
    // Waits for the request to go out, then for its answer at most `limit`.
    // False when the limit passed.
    bool Wait(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return sent || finished; });
        if (changed.wait_for(lock, limit, [this] { return finished; })) return true;
        finished = true;
        return false;
    }
};

DeveloperAuthenticatedCredentials::DeveloperAuthenticatedCredentials(std::string uid)
    : uid(std::move(uid)), secret(AccountSecret::For(this->uid))
{
}

std::optional<IdentityState> DeveloperAuthenticatedCredentials::RefreshIdentity()
{
    throw std::logic_error(UnimplementedText);
}

std::chrono::milliseconds DeveloperAuthenticatedCredentials::WaitLimit()
{
    const Engine::HttpSettings& settings = Engine::HttpClient::Main().Settings();
    const double seconds = 2 * (settings.connectTimeoutSeconds + settings.lowSpeedTimeSeconds);
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

size_t DeveloperAuthenticatedCredentials::WaitingRefreshes()
{
    return waitingRefreshes.load();
}

void DeveloperAuthenticatedCredentials::RefreshIdentityAsync(RefreshDone done)
{
    auto refresh = std::make_shared<Refresh>();
    auto self = std::static_pointer_cast<DeveloperAuthenticatedCredentials>(shared_from_this());
    const auto limit = WaitLimit();
    ++waitingRefreshes;
    // The thread holds neither the credentials nor the callback once it has
    // handed them to the main thread, so they are never destroyed on it.
    std::thread(
        [refresh, limit, self = std::move(self), done = std::move(done)]() mutable
        {
            Kelvo::MainThreadDispatcher::RunOnMainThread(
                [refresh, self = std::move(self)] { self->ContactProviderAsync(refresh); });
            const bool answered = refresh->Wait(limit);
            std::optional<IdentityState> state = answered ? refresh->result : std::nullopt;
            Kelvo::MainThreadDispatcher::RunOnMainThread(
                [done = std::move(done), state = std::move(state), answered, limit]
                {
                    if (!answered)
                        Engine::Log::Error(Engine::Format(
                            ErrorText, Engine::Format(TimedOutText, limit.count() / 1000.0)));
                    done(state);
                });
            // Counted until its last touch of shared state: a program that waits
            // for no refresh before it ends must not find this thread still
            // posting to a dispatcher being torn down.
            --waitingRefreshes;
        })
        .detach();
}

void DeveloperAuthenticatedCredentials::ContactProviderAsync(const std::shared_ptr<Refresh>& refresh)
{
    auto body = std::make_shared<Kelvo::JSON::JSONClass>();
    body->Set(ModeKey, Kelvo::JSON::JSONData::Make(static_cast<int32_t>(FunctionMode::DeveloperAuthentication)));
    body->Set(UidKey, Kelvo::JSON::JSONData::Make(uid));
    refresh->MarkSent();
    auto self = std::static_pointer_cast<DeveloperAuthenticatedCredentials>(shared_from_this());
    AccountRequests::Post(
        AccountEndpoint::DeveloperAuthentication, body, secret,
        [self, refresh](CloudAnswer answer)
        {
            std::optional<IdentityState> state;
            std::string failure;
            if (!answer.Succeeded())
                failure = AccountRequests::FailureText(answer);
            else if (!answer.json->ContainsKey(ErrorKey))
            {
                state = IdentityState{Text(answer.json, IdentityIdKey), Text(answer.json, TokenKey)};
                if (state->identityId.empty() || state->token.empty())
                {
                    state.reset();
                    failure = NoIdentityText;
                }
            }
            // A refresh whose wait gave up has ended: its late answer changes nothing.
            if (!refresh->Finish(state)) return;
            if (!failure.empty()) Engine::Log::Error(Engine::Format(ErrorText, failure));
            if (state) self->SetIdentityId(state->identityId);
        });
}

} // namespace Ravik::AWS
