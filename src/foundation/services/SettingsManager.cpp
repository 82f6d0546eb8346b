/*
 * Reads and writes player settings by key in the stored settings. Switches pass through ReadFlag
 * and StoreFlag as 1 or 0, while the targeting offset is a float. Setters save first, then inform
 * audio or analytics where the setting concerns them.
 */
#include "foundation/services/SettingsManager.h"

#include "foundation/audio/AudioManager.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/SettingsDefault.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik
{

namespace
{
using Engine::StoredSettings;

bool ReadFlag(const char* key, bool defaultValue)
{
    return StoredSettings::GetInt(key, defaultValue ? 1 : 0) != 0;
}

void StoreFlag(const char* key, bool value)
{
    StoredSettings::SetInt(key, value ? 1 : 0);
    StoredSettings::Flush();
}
} // namespace

bool SettingsManager::MusicOn()
{
    // The default is looked up per read and not written back, so a player who never chose follows
    // a changed default.
    return ReadFlag(MusicKey, SettingsDefault::Current()->musicOn);
}

void SettingsManager::SetMusicOn(bool value)
{
    StoreFlag(MusicKey, value);
    // Only the setter touches the volume; reading MusicOn does not apply a stored choice.
    AudioManager::SetVolumeMusic(value ? 1.0f : 0.0f);
    Analytics::SetMusicOn(value);
}

bool SettingsManager::SFXOn()
{
    return ReadFlag(SfxKey, SettingsDefault::Current()->sfxOn);
}

void SettingsManager::SetSFXOn(bool value)
{
    StoreFlag(SfxKey, value);
    AudioManager::SetVolumeSFX(value ? 1.0f : 0.0f);
    Analytics::SetSfxOn(value);
}

float SettingsManager::SkillTargetOffsetY()
{
    return StoredSettings::GetFloat(SkillTargetOffsetYKey, SettingsDefault::Current()->targetingOffset);
}

void SettingsManager::SetSkillTargetOffsetY(float value)
{
    // Stored as given; keeping it within targetingOffsetMax is up to the caller.
    StoredSettings::SetFloat(SkillTargetOffsetYKey, value);
    StoredSettings::Flush();
    Analytics::SetTargetingOffset(value);
}

bool SettingsManager::SpeedButtonLeftOrRight()
{
    return ReadFlag(SpeedButtonKey, SettingsDefault::Current()->speedButtonLeftOrRight);
}

void SettingsManager::SetSpeedButtonLeftOrRight(bool value)
{
    StoreFlag(SpeedButtonKey, value);
}

} // namespace Ravik
