#pragma once
// The persistent owner of the game's audio routing: the four mixer groups
// (master, music, effects, battle effects) and the music and one-shot sources of
// its object template. It maps the game's 0..1 volumes linearly onto the mixer's
// decibel parameters and applies the player's music and sound switches on its
// first frame. Everything is static and reaches the one live manager, which is
// created from its template on first use.
//
// The template is the one registered in the runtime under its full path, else
// it is loaded synchronously through the installed content loader (the asset
// system's, once the content is synchronised).
//
// When the template cannot be had (no runtime, no template, or no AudioManager
// on it) there is no manager: the failure is logged at each attempt, writes and
// plays do nothing and volumes read 0.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

namespace Ravik
{

class AudioManager : public Engine::Component
{
  public:
    // The template's content path (without its file extension) and the extension.
    static constexpr const char* TemplatePath = "Assets/Maelon/Audio/AudioManager";
    static constexpr const char* TemplateExtension = ".json";
    // The content folder is the project's asset root: content names leave this out.
    static constexpr const char* AssetRootPrefix = "Assets/";
    static constexpr const char* ObjectName = "AudioManager";
    static constexpr const char* MasterParameter = "volumeMaster";
    static constexpr const char* MusicParameter = "volumeMusic";
    static constexpr const char* SfxParameter = "volumeSFX";
    static constexpr const char* SfxBattleParameter = "volumeSFXBattle";
    static constexpr const char* NoRuntimeText = "AudioManager.instance NO runtime to create it in!";
    static constexpr const char* TemplateNotFoundText = "AudioManager.instance template [{0}] NOT found!";
    static constexpr const char* NoComponentText =
        "AudioManager.instance template [{0}] has NO AudioManager!";

    // Set in the template; each volume reaches the mixer through its own group.
    std::shared_ptr<Engine::AudioMixerGroup> amg_master;
    std::shared_ptr<Engine::AudioMixerGroup> amg_music;
    std::shared_ptr<Engine::AudioMixerGroup> amg_sfx;
    std::shared_ptr<Engine::AudioMixerGroup> amg_sfx_battle;
    Engine::Handle<Engine::AudioSource> src_music;
    Engine::Handle<Engine::AudioSource> src_sfx;
    bool enableLogs = false;
    // Mixer levels in decibels of volume 0 and volume 1.
    float rowVolumeMin = -80.0f;
    float rowVolumeMax = 0.0f;

    // The live manager, created from the template when there is none; null
    // (logged) when it cannot be created.
    static AudioManager* instance();
    // Makes sure the manager exists (start-up).
    static void Load();

    static float VolumeMaster();
    static void SetVolumeMaster(float value);
    static float VolumeMusic();
    static void SetVolumeMusic(float value);
    static float VolumeSFX();
    static void SetVolumeSFX(float value);
    static float VolumeSFXBattle();
    static void SetVolumeSFXBattle(float value);
    // Puts the clip into the music source and starts it from the beginning.
    static void PlayMusic(std::shared_ptr<Engine::AudioClip> clip);
    // Plays the clip once on the effect source; one-shots overlap.
    static void PlaySFX(std::shared_ptr<Engine::AudioClip> clip, float volumeScale = 1.0f);

    // The per-group volumes of this manager, 0..1 (values outside are clamped).
    float volumeMaster() const { return ReadVolume(amg_master, MasterParameter); }
    void setVolumeMaster(float value) { WriteVolume(amg_master, MasterParameter, value); }
    float volumeMusic() const { return ReadVolume(amg_music, MusicParameter); }
    void setVolumeMusic(float value) { WriteVolume(amg_music, MusicParameter, value); }
    float volumeSfx() const { return ReadVolume(amg_sfx, SfxParameter); }
    void setVolumeSfx(float value) { WriteVolume(amg_sfx, SfxParameter, value); }
    float volumeSfxBattle() const { return ReadVolume(amg_sfx_battle, SfxBattleParameter); }
    void setVolumeSfxBattle(float value) { WriteVolume(amg_sfx_battle, SfxBattleParameter, value); }

    // The music and sound switches of the player settings.
    void OnFirstFrame() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    float ReadVolume(const std::shared_ptr<Engine::AudioMixerGroup>& group, const char* parameter) const;
    void WriteVolume(const std::shared_ptr<Engine::AudioMixerGroup>& group, const char* parameter,
                     float value);
};

} // namespace Ravik
