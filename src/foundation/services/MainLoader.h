#pragma once
// Placed in the main scene: only one touch is reported.

#include "platform/engine/Component.h"

namespace Ravik
{

class MainLoader : public Engine::Component
{
  public:
    void OnCreate() override;
};

} // namespace Ravik
