#pragma once
// Placed in a scene: makes sure the audio manager exists when it is created.

#include "platform/engine/Component.h"

namespace Ravik
{

class AudioManagerLoader : public Engine::Component
{
  public:
    void OnCreate() override;
};

} // namespace Ravik
