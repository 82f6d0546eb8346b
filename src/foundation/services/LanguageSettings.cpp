/*
 * Picks, stores and switches the selected language on top of one cached settings record. Instance
 * loads the record, SelectedLanguage reads the stored id or makes the first choice, and Option
 * caches the matching entry. _optionOwner shares ownership of the record that _option points into,
 * so the cached pointer stays valid even if _instance is replaced.
 */
#include "foundation/services/LanguageSettings.h"

#include "foundation/services/ContentLoader.h"
#include "foundation/services/LL.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"

namespace Kelvo::Localization
{

Engine::Event<std::string> LanguageSettings::OnInitialLanguageSelected;
Engine::Event<std::string, std::string> LanguageSettings::OnLanguageChanged;
std::shared_ptr<LanguageSettings> LanguageSettings::_instance;
std::shared_ptr<LanguageSettings> LanguageSettings::_optionOwner;
const LanguageOption* LanguageSettings::_option = nullptr;

namespace
{
const LanguageSettings Empty;

// Gives callers a record without options when none can be loaded, so their loops simply find
// nothing. The reference stays good because _instance holds the record, but only until Reset: use
// it at once.
const LanguageSettings& Loaded()
{
    auto settings = LanguageSettings::Instance();
    return settings ? *settings : Empty;
}
} // namespace

std::shared_ptr<LanguageSettings> LanguageSettings::Instance()
{
    if (!_instance)
    {
        _instance = ContentLoader::LoadRecord<LanguageSettings>(fname);
        if (!_instance)
            Engine::Log::Error(Engine::Format(NotLoadedText, fname));
    }
    return _instance;
}

void LanguageSettings::Reset()
{
    _instance.reset();
    _optionOwner.reset();
    _option = nullptr;
}

std::string LanguageSettings::SelectedLanguage()
{
    auto loaded = Instance();
    const LanguageSettings& settings = loaded ? *loaded : Empty;
    // A stored id is returned as it is, without a check against the options, so Option() may still
    // find no match.
    if (Engine::StoredSettings::HasKey(key))
        return Engine::StoredSettings::GetString(key, settings.defaultOption);
    // Without the settings there is no choice to make: nothing is stored, and
    // the next read tries again.
    if (!loaded)
        return {};

    const Engine::SystemLanguage system = Engine::PlatformInfo::SystemLanguage();
    std::string id = settings.defaultOption;
    // The first enabled option for the device's language wins, else the default stays. With "en"
    // enabled and as default, and "de" disabled, a German device gets "en".
    for (const LanguageOption& option : settings.options)
        if (option.enabled && option.systemLanguage == system)
        {
            id = option.id;
            break;
        }
    // Stored before the event, so a listener that reads the selected language gets this id instead
    // of starting the choice again.
    Engine::StoredSettings::SetString(key, id);
    Engine::StoredSettings::Flush();
    OnInitialLanguageSelected.Raise(id);
    return id;
}

void LanguageSettings::SetSelectedLanguage(std::string_view value)
{
    // With no id stored yet, this read makes the first-run choice, so the comparison is against
    // the id just chosen.
    const std::string old = SelectedLanguage();
    if (value == old)
        return;
    bool known = false;
    // Disabled options count as known too.
    for (const LanguageOption& option : Loaded().options)
        known = known || option.id == value;
    if (!known)
    {
        Engine::Log::Error(Engine::Format(UnknownLanguageText, value));
        return;
    }
    // Option() checks only which record its cache belongs to, not the id, so a change of language
    // has to clear it here.
    _option = nullptr;
    _optionOwner.reset();
    // The player may switch several times in the settings screen; the choice is
    // made durable by the next flush of the stored settings.
    Engine::StoredSettings::SetString(key, value);
    // Dropped before the event, so the first lookup by a listener rebuilds the table and Keys()
    // follows the new language.
    LL::Unload();
    OnLanguageChanged.Raise(old, Engine::StoredSettings::GetString(key));
}

const LanguageOption* LanguageSettings::Option()
{
    // The cache belongs to the record it points into.
    if (_option && _optionOwner == _instance)
        return _option;
    _option = nullptr;
    const std::string selected = SelectedLanguage();
    auto settings = Instance();
    if (!settings)
        return nullptr;
    for (const LanguageOption& option : settings->options)
        if (option.id == selected)
        {
            _option = &option;
            _optionOwner = settings;
            break;
        }
    // A miss is not cached: the search runs again on each call until an option matches.
    return _option;
}

int32_t LanguageSettings::EnabledOptionsCount()
{
    int32_t count = 0;
    for (const LanguageOption& option : Loaded().options)
        count += option.enabled ? 1 : 0;
    return count;
}

Engine::SystemLanguage LanguageSettings::IDToSystemLanguage(std::string_view id)
{
    for (const LanguageOption& option : Loaded().options)
        if (option.id == id)
            return option.systemLanguage;
    // An option that leaves its system language unset gives the same value, so the result alone
    // does not tell the two cases apart.
    return Engine::SystemLanguage::Unknown;
}

std::string LanguageSettings::SystemLanguageToID(Engine::SystemLanguage systemLanguage)
{
    for (const LanguageOption& option : Loaded().options)
        if (option.systemLanguage == systemLanguage)
            return option.id;
    return {};
}

} // namespace Kelvo::Localization
