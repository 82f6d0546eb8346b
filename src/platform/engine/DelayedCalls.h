#pragma once
// Delayed calls of a component's operations by name, on scaled time (they wait
// while the time scale is 0). A call is due on the first frame whose scaled time
// reaches its time; due calls run after OnFrame, before the routines, in the order
// they were scheduled. Deactivating the object does not cancel them; destroying
// the component does, and CancelInvoke does.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"

namespace Engine
{

class Component;
class Runtime;

class DelayedCalls
{
  public:
    explicit DelayedCalls(Runtime& runtime) : runtime(runtime) {}
    // interval > 0 repeats the call every interval seconds after the first.
    void Schedule(Component* owner, std::string name, double delay, double interval,
                  std::function<void()> call);
    // Cancels the owner's calls with this name (all of them when name is null).
    void Cancel(const Component* owner, const std::string* name);
    bool IsPending(const Component* owner, const std::string* name) const;
    void RunDue();
    void CancelEverything();

  private:
    struct Call
    {
        Handle<Component> owner;
        const Component* ownerAddress;
        std::string name;
        double due;
        double interval;
        std::function<void()> call;
        bool cancelled = false;
    };
    Runtime& runtime;
    std::vector<std::unique_ptr<Call>> calls;
    int running = 0;
};

} // namespace Engine
