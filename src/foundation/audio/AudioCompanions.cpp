/*
 * Scene and content code plays sounds from here: named ones go through AudioManager, while random
 * ones go straight to the component's own source and never touch the manager.
 */
#include "foundation/audio/AudioCompanions.h"

#include "foundation/audio/AudioManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace Ravik
{

void AudioManagerLoader::OnCreate()
{
    AudioManager::instance();
}

void AudioProxyList::PlaySFX(std::string_view id) const
{
    // Disable takes the counter from 0 to -1, a nested one to -2, and sound returns once as many
    // Enable calls bring it to 0. Testing first also keeps a silenced list from logging unknown
    // ids.
    if (state != 0) return;
    if (const Item* item = FindItemByID(id)) AudioManager::PlaySFX(item->clip, item->volumeScale);
}

const AudioProxyList::Item* AudioProxyList::FindItemByID(std::string_view id) const
{
    for (const auto& item : items)
        if (item.id == id) return &item;
    Engine::Log::Error(Engine::Format(NotFoundText, id));
    return nullptr;
}

void AudioRandomPlay::PlayOneShotRandom()
{
    if (audioClips.empty())
    {
        Engine::Log::Error(NoClipsText);
        return;
    }
    int32_t index = Engine::Random::Range(0, static_cast<int32_t>(audioClips.size()));
    if (Engine::AudioSource* player = source.Get()) player->PlayOneShot(audioClips[index], volumeScale);
}

void AudioRandomPlay::RemapReferences(const Engine::CloneMap& map)
{
    source = map.Remap(source);
}

} // namespace Ravik
