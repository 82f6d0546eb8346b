#pragma once
// The progress of one web request call, 0 to 1, kept across its retries. Callers
// read it and subscribe to OnProgress; only the runner sets it
// (UWRTrackerInternal), and only a changed value is raised.

#include <functional>

#include "platform/engine/Event.h"

namespace Kelvo::Networking
{

class UWRTracker
{
public:
    virtual ~UWRTracker() = default;

    float Progress() const { return progress; }

    // OnProgress(float): subscribe returns the id to unsubscribe with.
    virtual Engine::ListenerId AddOnProgress(std::function<void(float)> listener) { return onProgress.Add(std::move(listener)); }
    virtual bool RemoveOnProgress(Engine::ListenerId id) { return onProgress.Remove(id); }

protected:
    float progress = 0;
    Engine::Event<float> onProgress;
};

class UWRTrackerInternal : public UWRTracker
{
public:
    Engine::ListenerId AddOnProgress(std::function<void(float)> listener) override { return subscribers.Add(std::move(listener)); }
    bool RemoveOnProgress(Engine::ListenerId id) override { return subscribers.Remove(id); }

    // Stores and raises a value that differs from the current one; an equal
    // value raises nothing.
    void SetProgress(float value)
    {
        if (value == progress)
            return;
        progress = value;
        subscribers.Raise(value);
    }

private:
    Engine::Event<float> subscribers;
};

} // namespace Kelvo::Networking
