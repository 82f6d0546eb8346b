#pragma once
// The persistent scene object that drives the play-mode scheduler: it calls the
// scheduler's pass once per frame and tells it when it is destroyed, so the
// next access builds a fresh scheduler and host.

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Kelvo
{

class InvokerBehaviour final : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "InvokerBehaviour";

    // Does nothing while a host lives; otherwise creates the object
    // "InvokerBehaviour" (surviving scene loads) with this component.
    static void Init(std::function<void()> update, std::function<void()> destroy);
    // The live host, or null.
    static InvokerBehaviour* Instance() { return instance.Get(); }

    void OnFrame() override;
    void OnDestroyed() override;

  private:
    static Engine::Handle<InvokerBehaviour> instance;
    std::function<void()> update;
    std::function<void()> destroy;
};

} // namespace Kelvo
