#pragma once
// The analytics back end the game reports to: named events with typed
// parameters in order (text, 64-bit integer, real), user properties, the
// collection switch, the back end's own debug log level, its standard
// ad-impression event, and the start-up check of its dependencies (answered
// on the main thread on a later turn, never inside the call). Beside it, the
// crash reporter with its collection switch and the exceptions recorded.
//
// There is no such back end on this machine: everything is recorded for tests
// and the host, and the dependency check's answer is settable. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine
{

class AnalyticsService
{
  public:
    // The standard ad-impression event and its standard parameters.
    static constexpr const char* AdImpressionEvent = "ad_impression";
    static constexpr const char* AdPlatformParam = "ad_platform";
    static constexpr const char* AdSourceParam = "ad_source";
    static constexpr const char* AdUnitNameParam = "ad_unit_name";
    static constexpr const char* AdFormatParam = "ad_format";
    static constexpr const char* ValueParam = "value";
    static constexpr const char* CurrencyParam = "currency";

    using Value = std::variant<std::string, int64_t, double>;
    using Parameters = std::vector<std::pair<std::string, Value>>;
    struct LoggedEvent
    {
        std::string name;
        Parameters parameters;
    };
    enum class LogLevel
    {
        Verbose,
        Debug,
        Info,
        Warning,
        Error,
        Assert,
    };
    enum class DependencyStatus
    {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdateRequired,
        UnavailableUpdating,
        UnavailableOther,
    };

    static void LogEvent(std::string name, Parameters parameters = {});
    static void SetUserProperty(std::string name, std::string value);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetLogLevel(LogLevel level);
    // `done` gets the status once, on the main thread.
    static void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);

    // The crash reporter.
    static void SetCrashlyticsCollectionEnabled(bool enabled);
    static void RecordException(std::string text);

    // --- The stand-in's outcomes and records ---
    // The answer of later dependency checks (default: Available).
    static void SetDependencyStatus(DependencyStatus status);
    static const std::vector<LoggedEvent>& Events();
    // The last value of each property set.
    static const std::map<std::string, std::string>& UserProperties();
    // Every property set, in order ("name=value").
    static const std::vector<std::string>& UserPropertyCalls();
    // None until set.
    static std::optional<bool> AnalyticsCollectionEnabled();
    static std::optional<bool> CrashlyticsCollectionEnabled();
    static std::optional<LogLevel> CurrentLogLevel();
    static int DependencyChecks();
    static const std::vector<std::string>& RecordedExceptions();
    // Nothing recorded, dependencies available.
    static void Reset();
};

} // namespace Engine
