/*
 * Plays a randomly chosen clip as a one-shot on the component's own source.
 */
#include "foundation/audio/AudioRandomPlay.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"

namespace Ravik
{

void AudioRandomPlay::PlayOneShotRandom()
{
    if (audioClips.empty())
    {
        Engine::Log::Error(NoClipsText);
        return;
    }
    // The index is used unchecked, so Range must exclude its upper bound: three clips give 0, 1 or
    // 2.
    int32_t index = Engine::Random::Range(0, static_cast<int32_t>(audioClips.size()));
    if (Engine::AudioSource* player = source.Get()) player->PlayOneShot(audioClips[index], volumeScale);
}

void AudioRandomPlay::RemapReferences(const Engine::CloneMap& map)
{
    source = map.Remap(source);
}

} // namespace Ravik
