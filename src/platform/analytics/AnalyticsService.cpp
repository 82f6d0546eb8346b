/*
 * Keeps the analytics and crash-reporter calls in one process-wide State, reached through
 * Current(), so the query methods read back what the setters stored. Nothing takes a lock, so
 * callers must stay on one thread. The dependency check is the one call that answers later,
 * through the main thread queue.
 */
#include "platform/analytics/AnalyticsService.h"

#include "platform/MainThreadQueue.h"

namespace Engine
{

namespace
{

struct State
{
    AnalyticsService::DependencyStatus status = AnalyticsService::DependencyStatus::Available;
    std::vector<AnalyticsService::LoggedEvent> events;
    std::map<std::string, std::string> properties;
    std::vector<std::string> propertyCalls;
    std::optional<bool> collection;
    std::optional<bool> crashCollection;
    std::optional<AnalyticsService::LogLevel> logLevel;
    int checks = 0;
    std::vector<std::string> exceptions;
};

// The state is built on first use, so calls made during static initialisation elsewhere also find
// it ready.
State& Current()
{
    static State state;
    return state;
}

} // namespace

void AnalyticsService::LogEvent(std::string name, Parameters parameters)
{
    Current().events.push_back({std::move(name), std::move(parameters)});
}

void AnalyticsService::SetUserProperty(std::string name, std::string value)
{
    // The record is built before the moves below, which leave name and value without their text.
    Current().propertyCalls.push_back(name + "=" + value);
    Current().properties[std::move(name)] = std::move(value);
}

void AnalyticsService::SetAnalyticsCollectionEnabled(bool enabled)
{
    Current().collection = enabled;
}

void AnalyticsService::SetLogLevel(LogLevel level)
{
    Current().logLevel = level;
}

void AnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done)
{
    ++Current().checks;
    // The status is taken now, not when the callback runs: a SetDependencyStatus or Reset between
    // the call and the posted turn does not change this answer. An empty callback is still counted
    // and posted, then skipped.
    const DependencyStatus status = Current().status;
    MainThread::Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

void AnalyticsService::SetCrashlyticsCollectionEnabled(bool enabled)
{
    Current().crashCollection = enabled;
}

void AnalyticsService::RecordException(std::string text)
{
    Current().exceptions.push_back(std::move(text));
}

void AnalyticsService::SetDependencyStatus(DependencyStatus status)
{
    Current().status = status;
}

const std::vector<AnalyticsService::LoggedEvent>& AnalyticsService::Events()
{
    return Current().events;
}

const std::map<std::string, std::string>& AnalyticsService::UserProperties()
{
    return Current().properties;
}

const std::vector<std::string>& AnalyticsService::UserPropertyCalls()
{
    return Current().propertyCalls;
}

std::optional<bool> AnalyticsService::AnalyticsCollectionEnabled()
{
    return Current().collection;
}

std::optional<bool> AnalyticsService::CrashlyticsCollectionEnabled()
{
    return Current().crashCollection;
}

std::optional<AnalyticsService::LogLevel> AnalyticsService::CurrentLogLevel()
{
    return Current().logLevel;
}

int AnalyticsService::DependencyChecks()
{
    return Current().checks;
}

const std::vector<std::string>& AnalyticsService::RecordedExceptions()
{
    return Current().exceptions;
}

// Assigns over the same State object, so references handed out earlier by Events() and the like
// stay bound and now show empty containers. Callbacks already posted still run.
void AnalyticsService::Reset()
{
    Current() = State{};
}

} // namespace Engine
