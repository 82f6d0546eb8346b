#pragma once
// The social-network SDK the game reports to: its initialised flag, its
// initialisation (answered once on the main thread, never inside the call,
// after which the flag tells whether it worked), the app activation, app
// events (a name, an optional value to sum and parameters of text or integer
// values, in order) and three switches: advertiser-id collection, advertiser
// tracking and automatic app-event logging.
//
// There is no such SDK on this machine: whether it starts initialised and
// whether an initialisation succeeds are settable, and every call is recorded
// for tests. Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine
{

class SocialSdk
{
  public:
    using Value = std::variant<std::string, int64_t>;
    using Parameters = std::vector<std::pair<std::string, Value>>;
    struct AppEvent
    {
        std::string name;
        Parameters parameters;
        // The value the SDK sums for the event (ad revenue); none for a count.
        std::optional<float> valueToSum = std::nullopt;
    };

    static bool IsInitialized();
    // Starts an initialisation; `done` runs once on the main thread.
    static void Init(std::function<void()> done);
    static void ActivateApp();
    static void LogAppEvent(std::string name, Parameters parameters = {});
    static void LogAppEvent(std::string name, float valueToSum, Parameters parameters);
    static void SetAdvertiserIDCollectionEnabled(bool enabled);
    static void SetAdvertiserTrackingEnabled(bool enabled);
    static void SetAutoLogAppEventsEnabled(bool enabled);

    // --- The stand-in's outcomes and records ---
    static void SetInitialized(bool initialized);
    // Whether the next initialisations succeed (default: they do).
    static void SetInitSucceeds(bool succeeds);
    static int InitCalls();
    static int Activations();
    static const std::vector<AppEvent>& Events();
    // None until set.
    static std::optional<bool> AdvertiserIDCollectionEnabled();
    static std::optional<bool> AdvertiserTrackingEnabled();
    static std::optional<bool> AutoLogAppEventsEnabled();
    // Not initialised, initialisation succeeds, nothing recorded.
    static void Reset();
};

} // namespace Engine
