#pragma once
// The asset system's frame hook: callbacks registered during a frame run once,
// in registration order, in the next frame. A callback registered while they
// run waits for the frame after. Lives on the persistent object
// "AssetSystem.Manager". Main thread.

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace Kelvo::AssetSystem
{

class ManagerBehaviour : public Engine::Component
{
public:
    static constexpr const char* ObjectName = "AssetSystem.Manager";

    // An empty callback is ignored. Without a running engine the callback is
    // dropped with an error.
    static void CallOnNextUpdate(std::function<void()> callback);
    // Creates the host object (start-up).
    static void Load();
    // The host of the current runtime, created on first use; null without one.
    static ManagerBehaviour* instance();

    void OnFrame() override;

private:
    std::vector<std::function<void()>> callback;
};

} // namespace Kelvo::AssetSystem
