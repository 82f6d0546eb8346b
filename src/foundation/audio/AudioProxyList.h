#pragma once
// A content asset of named sounds played through the audio manager, which can be
// silenced for a while. Users of the same loaded list share its counter.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Ravik
{

class AudioProxyList
{
  public:
    static constexpr const char* NotFoundText = "AudioProxyList.FindItemByID({0}) NOT found!";

    struct Item
    {
        std::string id;
        std::shared_ptr<Engine::AudioClip> clip;
        float volumeScale = 1.0f;
    };

    std::vector<Item> items;
    // Sounds play only while it is 0.
    int32_t state = 0;

    bool Enabled() const { return state == 0; }
    // A nesting counter: each Disable silences the list until its matching Enable.
    void Enable() { ++state; }
    void Disable() { --state; }
    // Plays the item's clip through the audio manager; nothing while silenced or
    // when there is no such item (logged).
    void PlaySFX(std::string_view id) const;
    // The first item with exactly this id; null (logged) when there is none.
    const Item* FindItemByID(std::string_view id) const;
};

} // namespace Ravik
