/*
 * Keeps a UTC clock as a start-of-run moment plus the engine's real-time counter.
 * TrySyncNetworkTime queues the caller and starts a request on the component; the reply passes
 * through Answer and OnResponse to OnResult, which either sets the clock and calls the waiting
 * callers or schedules a retry that OnFrame counts down. The synchronised moment, the waiting
 * callers and the retry state live in a file-level ClockState, so they outlast the component,
 * which holds only the running request.
 */
#include "foundation/services/NetworkDateTime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/time/DeviceClock.h"

namespace Kelvo
{

namespace
{

struct ClockState
{
    bool synchronized = false;
    // The server's moment at the start of the run.
    Engine::DateTime initialUtc = Engine::DateTime::MinValue();
    std::vector<std::function<void()>> callbackStatic;
    double nextRetryDelay = NetworkDateTime::FirstRetrySeconds;
    double retryIn = 0; // > 0 while a retry waits
    bool deviceClockLogged = false;
    std::string serverUrl;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

Engine::Handle<NetworkDateTime> liveInstance;

// The moment plus a number of seconds, kept inside the representable range.
// Whole ticks are added as integers: a double cannot hold today's tick count exactly.
Engine::DateTime Advanced(Engine::DateTime moment, double seconds, Engine::DateTimeKind kind)
{
    // A tick is 100 ns, so 1.5 s becomes 15,000,000 ticks.
    double offset = std::round(seconds * 1e7);
    int64_t ticks = moment.Ticks();
    // NaN would fail both range tests below and reach the integer cast, where the result is
    // undefined.
    if (std::isnan(offset)) offset = 0;
    if (offset >= static_cast<double>(Engine::DateTime::MaxTicks - ticks))
        ticks = Engine::DateTime::MaxTicks;
    else if (offset <= -static_cast<double>(ticks - Engine::DateTime::MinTicks))
        ticks = Engine::DateTime::MinTicks;
    else
        ticks += static_cast<int64_t>(offset);
    return Engine::DateTime(ticks, kind);
}

} // namespace

void NetworkDateTime::Initialize()
{
    instance();
}

NetworkDateTime* NetworkDateTime::instance()
{
    // A component already being destroyed can still be reached through the handle, so it is passed
    // over and a new one is created.
    if (NetworkDateTime* live = liveInstance.Get(); live && !live->IsDestroying()) return live;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
    {
        Engine::Log::Error(NoRuntimeLog);
        return nullptr;
    }
    Engine::Object* object = runtime->CreateObject(ObjectName);
    object->MarkSurviveSceneLoads();
    NetworkDateTime* created = object->AddComponent<NetworkDateTime>();
    liveInstance = created;
    return created;
}

bool NetworkDateTime::Synchronized()
{
    return State().synchronized;
}

namespace
{
// Without a time server the device clock stands in, placed at the start of the run.
Engine::DateTime InitialUtc()
{
    const ClockState& s = State();
    // With a server set but no answer yet this is the minimum value, so UtcNow then reads the
    // minimum plus the running time, not the device's time.
    if (s.synchronized || !s.serverUrl.empty()) return s.initialUtc;
    // Worked out afresh on each call, so a change of the device clock shows at once. UtcNow adds
    // the same counter back and arrives at the device time.
    return Advanced(Engine::DeviceClock::UtcNow(), -Engine::Time::RealtimeSinceStartup(), Engine::DateTimeKind::Utc);
}
} // namespace

Engine::DateTime NetworkDateTime::UTCInitial()
{
    return InitialUtc();
}

Engine::DateTime NetworkDateTime::UtcNow()
{
    return Advanced(InitialUtc(), Engine::Time::RealtimeSinceStartup(), Engine::DateTimeKind::Utc);
}

Engine::DateTime NetworkDateTime::Now()
{
    return UtcNow().ToLocalTime();
}

void NetworkDateTime::TrySyncNetworkTime(std::function<void()> callback)
{
    ClockState& s = State();
    // Queued before any branch, so each path that reaches CallWaiting includes this caller. If no
    // component can be created or a request fails, it stays queued for a later success.
    if (callback) s.callbackStatic.push_back(std::move(callback));
    if (!s.synchronized && s.serverUrl.empty())
    {
        if (!std::exchange(s.deviceClockLogged, true)) Engine::Log::Message(DeviceClockLog);
        CallWaiting();
        return;
    }
    if (!s.synchronized)
    {
        // A waiting retry counts as running: asking again must not skip the pause.
        if (s.retryIn > 0) return;
        NetworkDateTime* clock = instance();
        if (!clock || clock->inProgress) return;
        clock->GetNetworkTimeAsync(&NetworkDateTime::OnResult);
        return;
    }
    CallWaiting();
}

void NetworkDateTime::CallWaiting()
{
    // The list is taken out first because a callback may call TrySyncNetworkTime, which would grow
    // the vector during the loop.
    auto waiting = std::exchange(State().callbackStatic, {});
    for (auto& c : waiting)
        c();
}

void NetworkDateTime::OnResult(bool success, Engine::DateTime dateTime)
{
    ClockState& s = State();
    if (!success)
    {
        // The current delay is used before it is doubled, so repeated failures wait 1, 2, 4, 8,
        // 16, 30, 30 seconds; 32 is cut to 30.
        s.retryIn = s.nextRetryDelay;
        s.nextRetryDelay = std::min(s.nextRetryDelay * 2, MaxRetrySeconds);
        return;
    }
    Engine::Log::Message(Engine::Format(OnResultLog, success, dateTime));
    SetSynchronizedUtc(dateTime);
}

void NetworkDateTime::SetSynchronizedUtc(Engine::DateTime utcNow)
{
    // Advanced only labels its result as Utc and converts nothing, so a Local value has to be
    // converted before this point.
    if (utcNow.Kind() == Engine::DateTimeKind::Local) utcNow = utcNow.ToUniversalTime();
    ClockState& s = State();
    // If 12:00:00 arrives when the counter reads 40 s, the start is 11:59:20; at 100 s UtcNow
    // gives 12:01:00.
    s.initialUtc = Advanced(utcNow, -Engine::Time::RealtimeSinceStartup(), Engine::DateTimeKind::Utc);
    s.synchronized = true;
    s.nextRetryDelay = FirstRetrySeconds;
    s.retryIn = 0;
    // Called last, so the callbacks already see Synchronized() true and the new time.
    CallWaiting();
}

bool NetworkDateTime::SetTimeServerUrl(std::string_view url)
{
    std::optional<std::string> problem;
    if (!url.empty()) problem = Engine::ServerAddressProblem(url);
    if (problem)
    {
        Engine::Log::Error(Engine::Format(RefusedServerLog, Engine::AddressForLog(url), *problem));
        // The former server is dropped too, so a clock not yet synchronised falls back to the
        // device clock.
        State().serverUrl.clear();
        return false;
    }
    State().serverUrl = std::string(url);
    return true;
}

const std::string& NetworkDateTime::TimeServerUrl()
{
    return State().serverUrl;
}

void NetworkDateTime::Reset()
{
    // The address is moved out before the whole state is replaced, then put back.
    std::string url = std::move(State().serverUrl);
    State() = ClockState{};
    State().serverUrl = std::move(url);
}

double NetworkDateTime::PendingRetrySeconds()
{
    return std::max(0.0, State().retryIn);
}

void NetworkDateTime::GetNetworkTimeAsync(std::function<void(bool, Engine::DateTime)> receiver)
{
    // The receiver of a call made during a running request is dropped, not queued.
    if (inProgress) return;
    callback = std::move(receiver);
    inProgress = true;
    const std::string& url = State().serverUrl;
    if (url.empty())
    {
        Engine::Log::Error(NoServerLog);
        OnResponse(false, Engine::DateTime::MinValue());
        return;
    }
    try
    {
        request = Engine::HttpRequest::Head(url);
        Engine::Handle<NetworkDateTime> self(this);
        auto sent = request;
        // The completion answers only the request this component is waiting for,
        // and never a component that is gone.
        bool ok = Engine::HttpClient::Main().Send(request,
                                                  [self, sent](const std::shared_ptr<Engine::HttpRequest>& r)
                                                  {
                                                      NetworkDateTime* clock = self.Get();
                                                      if (clock && clock->request == sent) clock->Answer(r);
                                                  });
        if (!ok)
        {
            // Cleared before OnResponse, so a late completion of this request no longer matches,
            // and a request started by the receiver is not wiped.
            request.reset();
            OnResponse(false, Engine::DateTime::MinValue());
        }
    }
    catch (const std::exception& e)
    {
        request.reset();
        Engine::Log::Error(e.what());
        Engine::Log::Exception(e.what());
        OnResponse(false, Engine::DateTime::MinValue());
    }
}

// A failed request, a missing Date header and an unreadable one all end as a failure, which
// OnResult turns into a retry.
void NetworkDateTime::Answer(const std::shared_ptr<Engine::HttpRequest>& r)
{
    request.reset(); // answers at most once
    bool success = false;
    Engine::DateTime date = Engine::DateTime::MinValue();
    try
    {
        if (r->Result() != Engine::HttpResult::Success)
        {
            Engine::Log::Error(std::string(RequestErrorPrefix) + r->Error());
        }
        else if (auto header = r->ResponseHeader(DateHeaderName))
        {
            if (auto parsed = Engine::DateTime::ParseRfc1123(*header))
            {
                success = true;
                date = *parsed;
            }
            else
                Engine::Log::Warning(Engine::Format(BadDateLog, *header));
        }
        else
            Engine::Log::Warning(Engine::Format(BadDateLog, ""));
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(e.what());
        Engine::Log::Exception(e.what());
        success = false;
        date = Engine::DateTime::MinValue();
    }
    OnResponse(success, date);
}

void NetworkDateTime::OnResponse(bool success, Engine::DateTime date)
{
    if (!inProgress)
    {
        Engine::Log::Error(Engine::Format(NotInProgressLog, success, date));
        return;
    }
    // The receiver is moved out and the flag cleared before the call, so the receiver can start
    // another request straight away.
    auto receiver = std::exchange(callback, {});
    inProgress = false;
    if (receiver) receiver(success, date);
}

void NetworkDateTime::OnFrame()
{
    ClockState& s = State();
    if (s.retryIn <= 0) return;
    // Unscaled time keeps the pause running at its real length while the game is slowed or paused.
    s.retryIn -= Engine::Time::UnscaledDeltaTime();
    if (s.retryIn > 0) return;
    s.retryIn = 0;
    if (!s.synchronized && !inProgress) GetNetworkTimeAsync(&NetworkDateTime::OnResult);
}

void NetworkDateTime::OnDestroyed()
{
    // The member is emptied before Abort, so a completion caused by aborting fails the identity
    // check in the request's lambda. The receiver is dropped without an answer, so no retry is
    // scheduled; the next TrySyncNetworkTime starts afresh.
    if (auto running = std::exchange(request, {})) running->Abort();
    inProgress = false;
    callback = nullptr;
}

} // namespace Kelvo
