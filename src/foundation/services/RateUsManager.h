#pragma once
// The rate prompt. Its object is created on first use and not kept across scenes.

#include "platform/engine/Component.h"

namespace Ravik
{

class RateUsManager : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "RateUsManager";

    // The live instance; creates it when there is none (null when no runtime is alive).
    static RateUsManager* instance();
    static void Rate();
    // Nothing to ask on this platform.
    void RateOnPlatform() {}
};

} // namespace Ravik
