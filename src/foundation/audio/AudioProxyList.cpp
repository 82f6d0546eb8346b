/*
 * Looks up a named sound and hands its clip and volume to AudioManager.
 */
#include "foundation/audio/AudioProxyList.h"

#include "foundation/audio/AudioManager.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

void AudioProxyList::PlaySFX(std::string_view id) const
{
    if (state != 0) return;
    if (const Item* item = FindItemByID(id)) AudioManager::PlaySFX(item->clip, item->volumeScale);
}

const AudioProxyList::Item* AudioProxyList::FindItemByID(std::string_view id) const
{
    // A linear search in list order, so of two items with the same id the later one is never
    // played.
    for (const auto& item : items)
        if (item.id == id) return &item;
    Engine::Log::Error(Engine::Format(NotFoundText, id));
    return nullptr;
}

} // namespace Ravik
