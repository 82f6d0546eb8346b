#pragma once
// The audio manager's object template as the game authors it: a mixer with the
// four exposed volume parameters (stored at 0 dB), one group per parameter, a
// music source and an effect source on child objects.

#include <memory>
#include <string>

#include "foundation/audio/AudioManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Runtime.h"

namespace RavikTest
{

inline std::shared_ptr<Engine::AudioMixer> BuildAudioManagerTemplate(Engine::Runtime& runtime)
{
    using Ravik::AudioManager;
    auto mixer = Engine::AudioMixer::Create("Mixer", {{AudioManager::MasterParameter, 0.0f},
                                                      {AudioManager::MusicParameter, 0.0f},
                                                      {AudioManager::SfxParameter, 0.0f},
                                                      {AudioManager::SfxBattleParameter, 0.0f}});
    Engine::Object* root =
        runtime.CreateTemplate(std::string(AudioManager::TemplatePath) + AudioManager::TemplateExtension);
    auto* music = runtime.CreateObject("Music", root)->AddComponent<Engine::AudioSource>();
    auto* sfx = runtime.CreateObject("SFX", root)->AddComponent<Engine::AudioSource>();
    auto* manager = root->AddComponent<AudioManager>();
    manager->amg_master = Engine::AudioMixer::CreateGroup(mixer, "Master");
    manager->amg_music = Engine::AudioMixer::CreateGroup(mixer, "Music");
    manager->amg_sfx = Engine::AudioMixer::CreateGroup(mixer, "SFX");
    manager->amg_sfx_battle = Engine::AudioMixer::CreateGroup(mixer, "SFXBattle");
    music->SetOutputGroup(manager->amg_music);
    sfx->SetOutputGroup(manager->amg_sfx);
    manager->src_music = music;
    manager->src_sfx = sfx;
    return mixer;
}

} // namespace RavikTest
