/*
 * Keeps one AudioManager alive and passes static volume and play calls on to it. Each static call
 * goes through instance(), which returns the live manager or builds one from the template, so
 * callers need no set-up order but must expect the first call to load content. Volumes then pass
 * through ReadVolume and WriteVolume, which convert between 0..1 and the mixer's decibels; clips
 * go straight to the manager's two sources.
 */
#include "foundation/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/services/ContentLoader.h"
#include "foundation/services/SettingsManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

namespace
{
// Held as a handle rather than a raw pointer, so that instance() notices when the manager is gone
// and creates another.
Engine::Handle<AudioManager>& Live()
{
    static Engine::Handle<AudioManager> live;
    return live;
}
} // namespace

AudioManager* AudioManager::instance()
{
    auto& live = Live();
    if (AudioManager* manager = live.Get()) return manager;

    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
    {
        Engine::Log::Error(NoRuntimeText);
        return nullptr;
    }
    std::string path = std::string(TemplatePath) + TemplateExtension;
    Engine::Object* templateObject = runtime->FindTemplate(path);
    if (!templateObject)
    {
        // The registered path keeps the asset root, the loader's name doesn't:
        // "Assets/Maelon/Audio/AudioManager.json" becomes "Maelon/Audio/AudioManager.json". The
        // view points into `path`, which must outlive it.
        std::string_view name(path);
        if (name.starts_with(AssetRootPrefix)) name.remove_prefix(std::string_view(AssetRootPrefix).size());
        templateObject = Kelvo::ContentLoader::LoadTemplate(name);
    }
    Engine::Object* object = templateObject ? runtime->Instantiate(*templateObject) : nullptr;
    if (!object)
    {
        Engine::Log::Error(Engine::Format(TemplateNotFoundText, path));
        return nullptr;
    }
    AudioManager* manager = object->GetComponent<AudioManager>();
    if (!manager)
    {
        Engine::Log::Error(Engine::Format(NoComponentText, path));
        // The copy is already in the runtime; left there, every further attempt would add another.
        runtime->Destroy(object);
        return nullptr;
    }
    object->MarkSurviveSceneLoads();
    object->SetName(ObjectName);
    // Set last, so a failed attempt leaves no half-made manager behind and the next call tries
    // again.
    live = manager;
    return manager;
}

void AudioManager::Load()
{
    instance();
}

float AudioManager::VolumeMaster()
{
    AudioManager* manager = instance();
    return manager ? manager->volumeMaster() : 0.0f;
}
void AudioManager::SetVolumeMaster(float value)
{
    if (AudioManager* manager = instance()) manager->setVolumeMaster(value);
}
float AudioManager::VolumeMusic()
{
    AudioManager* manager = instance();
    return manager ? manager->volumeMusic() : 0.0f;
}
void AudioManager::SetVolumeMusic(float value)
{
    if (AudioManager* manager = instance()) manager->setVolumeMusic(value);
}
float AudioManager::VolumeSFX()
{
    AudioManager* manager = instance();
    return manager ? manager->volumeSfx() : 0.0f;
}
void AudioManager::SetVolumeSFX(float value)
{
    if (AudioManager* manager = instance()) manager->setVolumeSfx(value);
}
float AudioManager::VolumeSFXBattle()
{
    AudioManager* manager = instance();
    return manager ? manager->volumeSfxBattle() : 0.0f;
}
void AudioManager::SetVolumeSFXBattle(float value)
{
    if (AudioManager* manager = instance()) manager->setVolumeSfxBattle(value);
}

void AudioManager::PlayMusic(std::shared_ptr<Engine::AudioClip> clip)
{
    AudioManager* manager = instance();
    Engine::AudioSource* source = manager ? manager->src_music.Get() : nullptr;
    if (!source) return;
    source->SetClip(std::move(clip));
    source->Play();
}

void AudioManager::PlaySFX(std::shared_ptr<Engine::AudioClip> clip, float volumeScale)
{
    AudioManager* manager = instance();
    if (Engine::AudioSource* source = manager ? manager->src_sfx.Get() : nullptr)
        source->PlayOneShot(std::move(clip), volumeScale);
}

// Replaces whatever music and effect volumes were set before the first frame; the master and
// battle volumes are not touched.
void AudioManager::OnFirstFrame()
{
    setVolumeMusic(SettingsManager::MusicOn() ? 1.0f : 0.0f);
    setVolumeSfx(SettingsManager::SFXOn() ? 1.0f : 0.0f);
}

// instance() works with a copy of the template, whose handles must lead to the copy's own sources.
void AudioManager::RemapReferences(const Engine::CloneMap& map)
{
    src_music = map.Remap(src_music);
    src_sfx = map.Remap(src_sfx);
}

// The group only leads to the mixer; the parameter name selects the level. With -80..0 dB a level
// of -20 reads (-20 + 80) / 80 = 0.75. A missing group, mixer or parameter reads as 0.
float AudioManager::ReadVolume(const std::shared_ptr<Engine::AudioMixerGroup>& group,
                               const char* parameter) const
{
    if (!group || !group->Mixer()) return 0.0f;
    auto level = group->Mixer()->GetFloat(parameter);
    if (!level) return 0.0f;
    float range = rowVolumeMax - rowVolumeMin;
    // A template with an empty range has only one level: at or above it is full volume.
    if (range == 0.0f || !std::isfinite(range)) return *level >= rowVolumeMax ? 1.0f : 0.0f;
    return std::clamp((*level - rowVolumeMin) / range, 0.0f, 1.0f);
}

void AudioManager::WriteVolume(const std::shared_ptr<Engine::AudioMixerGroup>& group, const char* parameter,
                               float value)
{
    if (!group || !group->Mixer()) return;
    // NaN passes through std::clamp unchanged, so it is turned into silence first. With -80..0 dB
    // a value of 0.25 writes -60, and 3 is clamped to 1 and writes 0.
    float share = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    group->Mixer()->SetFloat(parameter, rowVolumeMin + (rowVolumeMax - rowVolumeMin) * share);
}

} // namespace Ravik
