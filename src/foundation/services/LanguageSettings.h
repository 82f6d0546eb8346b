#pragma once
// The languages on offer, the folders of their tables and the default: the
// content record "LocalizationSettings", loaded once by name through the content
// loader. The selected language is kept in the stored settings under
// "selectedLanguage" and chosen from the device's system language on the first
// run. Main thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Event.h"

namespace Kelvo::Localization
{

class LanguageOption
{
  public:
    // The language id, also the file name of its tables.
    std::string id;
    bool enabled = false;
    Engine::SystemLanguage systemLanguage = Engine::SystemLanguage::Unknown;
    std::string title;
    bool isRightToLeftText = false;

    KELVO_RECORD(LanguageOption, KELVO_FIELD(id), KELVO_FIELD(enabled), KELVO_FIELD(systemLanguage),
                 KELVO_FIELD(title), KELVO_FIELD(isRightToLeftText))
};

class LanguageSource
{
  public:
    // The folder holding one table file per language id.
    std::string projectPath;
    // Used by the authoring tool that fills the tables only.
    std::string spreadsheetId;
    std::string spreadsheetRange;

    KELVO_RECORD(LanguageSource, KELVO_FIELD(projectPath), KELVO_FIELD(spreadsheetId),
                 KELVO_FIELD(spreadsheetRange))
};

// Marks a field of authored data as a language id (an editor picker); no
// run-time behaviour.
struct LanguageIDAttribute
{
};

class LanguageSettings
{
  public:
    static constexpr const char* key = "selectedLanguage";
    static constexpr const char* fname = "LocalizationSettings";
    static constexpr const char* UnknownLanguageText = "Error: Trying to apply unexisting language type: [{0}]";
    static constexpr const char* NotLoadedText = "LanguageSettings.Instance: [{0}] NOT loaded!";

    std::string defaultOption;
    std::vector<LanguageOption> options;
    std::vector<LanguageSource> sources;

    // Raised on the first run with the chosen id.
    static Engine::Event<std::string> OnInitialLanguageSelected;
    // Raised after a change with the old and the new id.
    static Engine::Event<std::string, std::string> OnLanguageChanged;

    // The loaded record, loading "LocalizationSettings" when there is none;
    // null (logged) when it cannot be loaded, and tried again next time.
    static std::shared_ptr<LanguageSettings> Instance();
    // The selected id; the first read on a device makes the first-run choice.
    // While the settings cannot be loaded that choice is not made: nothing is
    // stored and the answer is the stored id, or empty.
    static std::string SelectedLanguage();
    // Stores another option's id (without flushing), drops the string table and
    // raises OnLanguageChanged. The current id does nothing; an id that no
    // option has logs UnknownLanguageText and changes nothing.
    static void SetSelectedLanguage(std::string_view value);
    // The option of the selected language (cached); null when the stored id
    // names no option.
    static const LanguageOption* Option();
    static int32_t EnabledOptionsCount();
    static Engine::SystemLanguage IDToSystemLanguage(std::string_view id);
    // The first option (enabled or not) answering to it; empty when none does.
    static std::string SystemLanguageToID(Engine::SystemLanguage systemLanguage);

    // Forgets the loaded record and the cached option (tests, content reloads).
    static void Reset();

    KELVO_RECORD(LanguageSettings, KELVO_FIELD(defaultOption), KELVO_FIELD(options), KELVO_FIELD(sources))

  private:
    static std::shared_ptr<LanguageSettings> _instance;
    static std::shared_ptr<LanguageSettings> _optionOwner;
    static const LanguageOption* _option;
};

} // namespace Kelvo::Localization
