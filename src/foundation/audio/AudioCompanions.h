#pragma once
// Small companions of the audio manager that play sounds for content and scene
// objects: a loader component that makes sure the manager exists, a content list
// of named sounds that can be silenced for a while, and a component that plays
// a random clip of a list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

namespace Ravik
{

// Placed in a scene: creates the audio manager when it is created.
class AudioManagerLoader : public Engine::Component
{
  public:
    void OnCreate() override;
};

// A content asset of named sounds played through the audio manager. Users of the
// same loaded list share its silencing counter.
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

// Plays one clip picked at random from its list, meant to be bound to animation
// or control events of templates.
class AudioRandomPlay : public Engine::Component
{
  public:
    static constexpr const char* NoClipsText = "AudioRandomPlay.PlayOneShotRandom() has NO clips!";

    Engine::Handle<Engine::AudioSource> source;
    float volumeScale = 1.0f;
    std::vector<std::shared_ptr<Engine::AudioClip>> audioClips;

    // With the engine's random generator; an empty list logs an error and plays nothing.
    void PlayOneShotRandom();
    void RemapReferences(const Engine::CloneMap& map) override;
};

} // namespace Ravik
