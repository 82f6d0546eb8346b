/*
 * Records initialisations, activations, events and switch settings in one process-wide state. Init
 * counts the call and posts the rest to the main-thread queue, while the other calls take effect
 * at once, whether or not the SDK is initialised.
 */
#include "platform/social/SocialSdk.h"

#include "platform/MainThreadQueue.h"

namespace Engine
{

namespace
{

struct State
{
    bool initialized = false;
    bool initSucceeds = true;
    int initCalls = 0;
    int activations = 0;
    std::vector<SocialSdk::AppEvent> events;
    // Optional, so that a switch never touched can be told from one set to false.
    std::optional<bool> advertiserIdCollection;
    std::optional<bool> advertiserTracking;
    std::optional<bool> autoLogAppEvents;
};

State& Current()
{
    static State state;
    return state;
}

} // namespace

bool SocialSdk::IsInitialized()
{
    return Current().initialized;
}

void SocialSdk::Init(std::function<void()> done)
{
    ++Current().initCalls;
    // Fixed at the call, not when the task runs: SetInitSucceeds(false) right after Init affects
    // only later calls.
    const bool succeeds = Current().initSucceeds;
    MainThread::Post([done = std::move(done), succeeds] {
        // A failure leaves the flag as it was instead of clearing it. The flag is settled before
        // the callback, which can therefore read the result.
        if (succeeds) Current().initialized = true;
        if (done) done();
    });
}

void SocialSdk::ActivateApp()
{
    ++Current().activations;
}

void SocialSdk::LogAppEvent(std::string name, Parameters parameters)
{
    // With two initialisers valueToSum stays nullopt; the overload below stores a value even when
    // it is 0.
    Current().events.push_back({std::move(name), std::move(parameters)});
}

void SocialSdk::LogAppEvent(std::string name, float valueToSum, Parameters parameters)
{
    Current().events.push_back({std::move(name), std::move(parameters), valueToSum});
}

void SocialSdk::SetAdvertiserIDCollectionEnabled(bool enabled)
{
    Current().advertiserIdCollection = enabled;
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled)
{
    Current().advertiserTracking = enabled;
}

void SocialSdk::SetAutoLogAppEventsEnabled(bool enabled)
{
    Current().autoLogAppEvents = enabled;
}

void SocialSdk::SetInitialized(bool initialized)
{
    Current().initialized = initialized;
}

void SocialSdk::SetInitSucceeds(bool succeeds)
{
    Current().initSucceeds = succeeds;
}

int SocialSdk::InitCalls()
{
    return Current().initCalls;
}

int SocialSdk::Activations()
{
    return Current().activations;
}

const std::vector<SocialSdk::AppEvent>& SocialSdk::Events()
{
    return Current().events;
}

std::optional<bool> SocialSdk::AdvertiserIDCollectionEnabled()
{
    return Current().advertiserIdCollection;
}

std::optional<bool> SocialSdk::AdvertiserTrackingEnabled()
{
    return Current().advertiserTracking;
}

std::optional<bool> SocialSdk::AutoLogAppEventsEnabled()
{
    return Current().autoLogAppEvents;
}

void SocialSdk::Reset()
{
    // An Init still queued here carries its own outcome, so it can set the flag again when it
    // runs.
    Current() = State{};
}

} // namespace Engine
