#pragma once
// Plays one clip picked at random from its list, meant to be bound to animation
// or control events of templates.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

namespace Ravik
{

class AudioRandomPlay : public Engine::Component
{
  public:
    static constexpr const char* NoClipsText = "AudioRandomPlay.PlayOneShotRandom() has NO clips!";

    Engine::Handle<Engine::AudioSource> source;
    float volumeScale = 1.0f;
    std::vector<std::shared_ptr<Engine::AudioClip>> audioClips;

    // Picks with the engine's random generator; an empty list logs an error and
    // plays nothing.
    void PlayOneShotRandom();
    void RemapReferences(const Engine::CloneMap& map) override;
};

} // namespace Ravik
