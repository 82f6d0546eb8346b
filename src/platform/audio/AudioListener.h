#pragma once
// The ears of a scene: one per camera object. Nothing is heard headless; the
// enabled flag is the state tests read (which listener would hear the mix).

#include "platform/engine/Component.h"

namespace Engine
{

class AudioListener : public Component
{
  public:
    AudioListener() = default;
    AudioListener(const AudioListener&) = default;
};

} // namespace Engine
