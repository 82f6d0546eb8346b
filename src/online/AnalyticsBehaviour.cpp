/*
 * Keeps the analytics user properties in step with the settings: the first frame pushes the
 * current values once, and a listener added at creation forwards each later language change until
 * the component is destroyed.
 */
#include "online/AnalyticsBehaviour.h"

#include "foundation/services/Analytics.h"
#include "foundation/services/LanguageSettings.h"
#include "foundation/services/SettingsManager.h"

namespace Ravik
{

using Kelvo::Localization::LanguageSettings;

void AnalyticsBehaviour::OnCreate()
{
    languageChanged = LanguageSettings::OnLanguageChanged.Add(
        [](const std::string&, const std::string& newId) { Analytics::SetLanguage(newId); });
}

void AnalyticsBehaviour::OnFirstFrame()
{
    Analytics::SetLanguage(LanguageSettings::SelectedLanguage());
    Analytics::SetMusicOn(SettingsManager::MusicOn());
    Analytics::SetSfxOn(SettingsManager::SFXOn());
    Analytics::SetTargetingOffset(SettingsManager::SkillTargetOffsetY());
}

void AnalyticsBehaviour::OnDestroyed()
{
    LanguageSettings::OnLanguageChanged.Remove(languageChanged);
    // Back to the field's initial value, so no removed id is kept.
    languageChanged = 0;
}

} // namespace Ravik
