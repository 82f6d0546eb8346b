#pragma once
// The trusted wall clock of the game. The player can set the device clock, so
// every reset, reward and offer timer reads this one: it asks a time server once
// per run (the Date header of a HEAD request), keeps the answer and from then on
// advances it by the engine's real-time counter, which neither the device clock
// nor the game's time scale moves.
//
// The clock keeps the moment at the start of the run (the answer minus the
// counter's value when the answer arrived), so UtcNow equals the answer at the
// moment it arrived and then moves with real time, however late in the run the
// answer came.
//
// A failed request is asked again after a pause that starts at 1 s and doubles
// up to 30 s, so an offline device does not hammer the server. The time server
// is a setting; none is set by default, and a clock without one stays
// unsynchronised. Its address passes Engine::ServerAddressProblem: https, or
// plain http to the device's own loopback address (local servers, tests).
//
// Without a time server the device clock is the UTC source: the times are
// current, but Synchronized() stays false, so features that must trust the time
// can tell. TrySyncNetworkTime then logs that once and calls back at once.
//
// Main thread only; the request completes on the main thread in the frame loop.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/time/DateTime.h"

namespace Engine
{
class HttpRequest;
}

namespace Kelvo
{

class NetworkDateTime final : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "NetworkDateTime";
    static constexpr const char* OnResultLog = "GetNetworkTimeAsync.OnResult({0}, {1})";
    static constexpr const char* NotInProgressLog =
        "GetNetworkTimeAsync.OnResponse({0}, {1}) NOT in progress!";
    static constexpr const char* RequestErrorPrefix = "Error: ";
    static constexpr const char* DateHeaderName = "Date";
    static constexpr const char* BadDateLog = "GetNetworkTimeAsync: unreadable Date header [{0}]";
    static constexpr const char* NoServerLog = "GetNetworkTimeAsync: no time server is set";
    static constexpr const char* RefusedServerLog = "NetworkDateTime.SetTimeServerUrl({0}): {1}";
    static constexpr const char* NoRuntimeLog = "NetworkDateTime.instance: no engine runtime is running";
    static constexpr const char* DeviceClockLog =
        "NetworkDateTime: no time server is set; the device clock is used, time is not network-synchronised";
    static constexpr double FirstRetrySeconds = 1.0;
    static constexpr double MaxRetrySeconds = 30.0;

    // Start-up hook: makes sure the component exists.
    static void Initialize();
    // The live component, created on the persistent object "NetworkDateTime"
    // when there is none; null (logged) while no engine runtime is alive.
    static NetworkDateTime* instance();

    // True once a server answered in this run.
    static bool Synchronized();
    // The moment of the start of the run by the server's clock (minimum value
    // until synchronised; by the device clock while no time server is set).
    static Engine::DateTime UTCInitial();
    // The current universal time (Utc) by the server's clock (the device
    // clock's while unsynchronised without a time server).
    static Engine::DateTime UtcNow();
    // UtcNow in the device's time zone (Local).
    static Engine::DateTime Now();

    // Calls `callback` once the clock is synchronised: at once when it already
    // is, else after the first successful answer, with the other waiting callers
    // in the order they asked. Starts a request unless one runs or a retry waits.
    // Without a time server: logs DeviceClockLog (once per run) and calls the
    // waiting callers at once, on the device clock.
    static void TrySyncNetworkTime(std::function<void()> callback);

    // Synchronises the clock as if a server had answered `utcNow` just now
    // (tests, instead of a time server): UtcNow reads it at once and moves on
    // with the real-time counter; waiting callers are called. A Local value is
    // converted to universal time first.
    static void SetSynchronizedUtc(Engine::DateTime utcNow);

    // The time server asked (an address whose answers carry a Date header).
    // Empty turns synchronising off. A refused address is logged, leaves no
    // server set and returns false.
    static bool SetTimeServerUrl(std::string_view url);
    static const std::string& TimeServerUrl();
    // Forgets the synchronisation, the waiting callers and the retry state, as
    // at the start of a new run (tests). The time server stays.
    static void Reset();
    // The pause before the next retry: 0 while none waits.
    static double PendingRetrySeconds();

    // Starts one time request unless one is running; `callback(success, utc)`
    // gets its answer (a failure carries the minimum value).
    void GetNetworkTimeAsync(std::function<void(bool, Engine::DateTime)> callback);
    // The answer of the running request; a second answer is logged as an error.
    void OnResponse(bool success, Engine::DateTime date);
    bool InProgress() const { return inProgress; }

    void OnFrame() override;
    void OnDestroyed() override;

  private:
    static void OnResult(bool success, Engine::DateTime dateTime);
    static void CallWaiting();
    void Answer(const std::shared_ptr<Engine::HttpRequest>& request);

    bool inProgress = false;
    std::function<void(bool, Engine::DateTime)> callback;
    std::shared_ptr<Engine::HttpRequest> request;
};

} // namespace Kelvo
