/*
 * Fetches the player's rank, turns it into a share and caches it in memory and in stored settings.
 * Request queues its callback first, then joins a running query, answers from the cache or starts
 * a new query; the queue is emptied by RunPending in both of the latter cases. All state sits in
 * one RunState, whose generation number ties an answer to the run that asked.
 */
#include "progress/AheadOfPlayers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/TimeSpan.h"
#include "progress/OnlineServices.h"
#include "progress/Progress.h"
#include "progress/offers/OfferTime.h"

namespace Ravik
{

namespace
{

struct RunState
{
    // Empty means not read from the settings yet, as opposed to a stored zero.
    std::optional<float> share;
    std::optional<Engine::DateTime> lastRequest;
    bool running = false;
    std::vector<std::function<void()>> pending;
    // Answers of a request started before ForgetRunState are dropped.
    int32_t generation = 0;
};

RunState& State()
{
    static RunState state;
    return state;
}

Engine::DateTime LastRequest()
{
    auto& state = State();
    if (!state.lastRequest) state.lastRequest = OfferTime::ReadTicks(AheadOfPlayers::LastRequestKey);
    return *state.lastRequest;
}

// The time only moves forward; an earlier or equal one is ignored.
void SetLastRequest(Engine::DateTime value)
{
    if (value.Ticks() <= LastRequest().Ticks()) return;
    State().lastRequest = value;
    OfferTime::WriteTicks(AheadOfPlayers::LastRequestKey, value, false);
}

void SetShare(float value)
{
    if (AheadOfPlayers::Ahead() == value) return;
    value = std::clamp(value, 0.0f, 1.0f);
    State().share = value;
    Engine::StoredSettings::SetFloat(AheadOfPlayers::ShareKey, value);
}

void RunPending()
{
    // Taken out of the state first, so a callback that calls Request adds to a new queue and not
    // to the one being walked.
    auto callbacks = std::move(State().pending);
    State().pending.clear();
    for (auto& callback : callbacks)
        if (callback) callback();
}

} // namespace

float AheadOfPlayers::Ahead()
{
    auto& state = State();
    if (!state.share) state.share = Engine::StoredSettings::GetFloat(ShareKey, 0.0f);
    return *state.share;
}

void AheadOfPlayers::Request(std::function<void()> callback)
{
    auto& state = State();
    state.pending.push_back(std::move(callback));
    if (state.running) return;
    const Engine::DateTime now = Kelvo::NetworkDateTime::UtcNow();
    const bool due = OfferTime::TicksBetween(LastRequest(), now) >
                     int64_t(RequestIntervalSeconds) * Engine::TimeSpan::TicksPerSecond;
    if (!due && !Engine::PlatformInfo::IsEditor())
    {
        RunPending();
        return;
    }
    // Set before the call, so that an answer delivered from within it can clear the flag again.
    state.running = true;
    const int32_t generation = state.generation;
    OnlineServices::Instance().PullPlayerRank(
        Progress::PlayerPower(), static_cast<int32_t>(Progress::PlayerType()),
        [generation](bool success, int32_t rank, int32_t count)
        {
            // A stale answer must not clear the running flag or run the callbacks of a newer
            // request.
            if (generation != State().generation) return;
            // No players counted has no share: it reads as a failed answer.
            if (success && count > 0)
            {
                SetLastRequest(Kelvo::NetworkDateTime::UtcNow());
                // Rank 25 of 100 gives 75 / 100 = 0.75.
                const float share = float(count - rank) / float(count);
                SetShare(share);
                Engine::Log::Message(Engine::Format(PulledText, rank, count, share));
            }
            // Cleared before the callbacks run, so one of them can start a new query. They run
            // after a failure too, with the old share in place.
            State().running = false;
            RunPending();
        });
}

// Leaves the running flag and the queue alone, so a query in flight still answers its callers.
void AheadOfPlayers::Clear()
{
    Engine::StoredSettings::DeleteKey(ShareKey);
    Engine::StoredSettings::DeleteKey(LastRequestKey);
    Engine::StoredSettings::Flush();
    State().share.reset();
    State().lastRequest.reset();
}

void AheadOfPlayers::ForgetRunState()
{
    auto& state = State();
    // Carried over the reset: starting again at 0 could match an answer still on its way.
    // Callbacks waiting in the old state are dropped without being run.
    const int32_t generation = state.generation + 1;
    state = RunState();
    state.generation = generation;
}

} // namespace Ravik
