/*
 * Checks how a language is chosen, how its string table is loaded and looked up, and how labels
 * follow a change of language. The first lookup triggers the chain: settings are loaded, a
 * language is picked from storage or from the device, and its tables are read. LanguageSettings,
 * LL and the stored settings keep static state, so the order of Reset(), Unload() and file writes
 * in a test decides which content is seen. The label tests add a running engine, and the last test
 * checks the real content folder instead of the small one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/services/LanguageLayout.h"
#include "foundation/services/LanguageTextView.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/BuiltinResources.h"
#include "platform/ui/Graphic.h"
#include "foundation/services/LocalizationFixture.h"

namespace
{

using Kelvo::Localization::LanguageLoadError;
using Kelvo::Localization::LanguageSettings;
using Kelvo::Localization::LL;
using Engine::SystemLanguage;
using Engine::StoredSettings;

class Localization : public RavikTest::LocalizationFixture
{
  protected:
    // Must be called before the first lookup, since that is when the initial choice is announced.
    // The handlers capture this and are cleared in the fixture's TearDown().
    void RecordEvents()
    {
        LanguageSettings::OnInitialLanguageSelected.Add([this](std::string id) { initial.push_back(id); });
        LanguageSettings::OnLanguageChanged.Add(
            [this](std::string oldID, std::string newID) { changes.emplace_back(oldID, newID); });
    }
    std::vector<std::string> initial;
    std::vector<std::pair<std::string, std::string>> changes;
};

TEST_F(Localization, FirstRunStoresTheMatchingEnabledOptionOnce)
{
    RecordEvents();
    Engine::PlatformInfo::SetSystemLanguage(SystemLanguage::German);
    const int32_t flushes = StoredSettings::FlushCount();
    EXPECT_EQ(LanguageSettings::SelectedLanguage(), "de");
    EXPECT_EQ(StoredSettings::GetString(LanguageSettings::key), "de");
    EXPECT_EQ(StoredSettings::FlushCount(), flushes + 1);
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());
    // The second read is answered without choosing again, so there is still one event and one
    // flush.
    EXPECT_EQ(LanguageSettings::SelectedLanguage(), "de");
    EXPECT_EQ(initial, std::vector<std::string>{"de"});

    // A later start reads the stored choice, whatever the device says now.
    LanguageSettings::Reset();
    Engine::PlatformInfo::SetSystemLanguage(SystemLanguage::Arabic);
    EXPECT_EQ(LanguageSettings::SelectedLanguage(), "de");
    EXPECT_EQ(initial.size(), 1u);
    EXPECT_EQ(StoredSettings::FlushCount(), flushes + 1);
}

TEST_F(Localization, FirstRunMatchingOnlyADisabledOptionTakesTheDefault)
{
    RecordEvents();
    // The device language matches "fr", but that option is disabled, so the first run falls back
    // to defaultOption "en".
    Engine::PlatformInfo::SetSystemLanguage(SystemLanguage::French);
    EXPECT_EQ(LanguageSettings::SelectedLanguage(), "en");
    EXPECT_EQ(initial, std::vector<std::string>{"en"});
    // "en", "de" and "ar" count as enabled. The id lookup below ignores the enabled flag and still
    // finds "fr"; with no match it gives an empty id, and the reverse lookup gives Unknown.
    EXPECT_EQ(LanguageSettings::EnabledOptionsCount(), 3);
    EXPECT_EQ(LanguageSettings::SystemLanguageToID(SystemLanguage::French), "fr");
    EXPECT_EQ(LanguageSettings::SystemLanguageToID(SystemLanguage::Korean), "");
    EXPECT_EQ(LanguageSettings::IDToSystemLanguage("ar"), SystemLanguage::Arabic);
    EXPECT_EQ(LanguageSettings::IDToSystemLanguage("xx"), SystemLanguage::Unknown);
}

TEST_F(Localization, LookupsOfKeysAndLanguages)
{
    // A key that is not found reads as the key in angle brackets, so an empty key becomes "<>".
    EXPECT_EQ(LL::Get(""), "<>");
    EXPECT_EQ(LL::Get("nowhere"), "<nowhere>");
    EXPECT_EQ(LL::Get("hello"), "Hello");
    EXPECT_EQ(LL::Keys(), (std::vector<std::string>{"hello", "count", "bye"}));
    EXPECT_EQ(LL::Get("hello", "de"), "Hallo");
    // "bye" exists in English but not in German, and the lookup does not fall back to the default
    // language.
    EXPECT_EQ(LL::Get("bye", "de"), "<bye>");
    EXPECT_EQ(LL::Get("hello", SystemLanguage::Arabic), "مرحبا");
    // No option answers to it: the selected language.
    EXPECT_EQ(LL::Get("hello", SystemLanguage::Korean), "Hello");
    // Asking for other languages does not change the keys of the first.
    EXPECT_EQ(LL::Keys().size(), 3u);
}

TEST_F(Localization, NumbersInATableReadAsInvariantText)
{
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    // Written before the first lookup, so this is the table that gets loaded while the comma
    // locale is active. Formatting by locale would give "1,5", and the big value does not fit in
    // 32 bits.
    Write("Maelon/Data/Language/en.json", R"({"hello": "Hello", "ratio": 1.5, "big": -3000000000})");
    EXPECT_EQ(LL::Get("ratio"), "1.5");
    EXPECT_EQ(LL::Get("big"), "-3000000000");
    // The locale is set through a static call, so it is put back for the tests that follow.
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Invariant());
}

TEST_F(Localization, ChangingTheLanguage)
{
    RecordEvents();
    EXPECT_EQ(LL::Get("hello"), "Hello");
    // Taken after the first lookup, because the first-run choice does its own flush and would
    // spoil the comparison.
    const int32_t flushes = StoredSettings::FlushCount();

    LanguageSettings::SetSelectedLanguage("en");
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(LL::IsLoaded()) << "setting the current id keeps the table";

    Engine::LogCapture log;
    // An unknown id is logged and changes nothing: the selected language stays and no change event
    // fires.
    LanguageSettings::SetSelectedLanguage("xx");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Error: Trying to apply unexisting language type: [xx]"));
    EXPECT_EQ(LanguageSettings::SelectedLanguage(), "en");
    EXPECT_TRUE(changes.empty());

    // A real change reports the old and new id and unloads the table. The next LL::Get() loads the
    // German one, whose key list has two entries instead of three.
    LanguageSettings::SetSelectedLanguage("de");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"en", "de"}}));
    EXPECT_EQ(StoredSettings::FlushCount(), flushes) << "the language setter does not flush";
    EXPECT_TRUE(StoredSettings::Current().HasUnflushedChanges());
    EXPECT_FALSE(LL::IsLoaded());
    ASSERT_NE(LanguageSettings::Option(), nullptr);
    EXPECT_EQ(LanguageSettings::Option()->id, "de");
    EXPECT_EQ(LL::Get("hello"), "Hallo");
    EXPECT_EQ(LL::Keys(), (std::vector<std::string>{"hello", "count"}));

    // A disabled option is accepted.
    LanguageSettings::SetSelectedLanguage("fr");
    EXPECT_EQ(LanguageSettings::Option()->id, "fr");
}

TEST_F(Localization, FailedLoadsOfTheSelectedLanguageReachTheCallerAndAreRetried)
{
    // Two sources both define "hello".
    Write(SettingsPath, R"({"defaultOption": "en",
        "options": [{"id": "en", "enabled": true, "systemLanguage": 10, "title": "English", "isRightToLeftText": false}],
        "sources": [{"projectPath": "Maelon/Data/Language"}, {"projectPath": "Maelon/Data/More"}]})");
    Write("Maelon/Data/More/en.json", R"({"extra": "Extra", "hello": "Hi again"})");
    // A key defined by two sources fails the whole load instead of letting one source win, and
    // leaves no partly filled table behind.
    EXPECT_THROW(LL::Load(), LanguageLoadError);
    EXPECT_FALSE(LL::IsLoaded());

    // Once the duplicate is gone the next lookup loads by itself. Keys keep file order, with the
    // second source's keys after the first's.
    Write("Maelon/Data/More/en.json", R"({"extra": "Extra"})");
    EXPECT_EQ(LL::Get("extra"), "Extra");
    EXPECT_EQ(LL::Get("hello"), "Hello");
    EXPECT_EQ(LL::Keys(), (std::vector<std::string>{"hello", "count", "bye", "extra"}));

    // One text for each kind of failure: a root that is not an object, a value that is itself an
    // object, and JSON that breaks off.
    const std::vector<std::string> broken = {"[1, 2]", "{\"hello\": {\"nested\": 1}}", "{\"hello\": "};
    for (const std::string& text : broken)
    {
        LL::Unload();
        Write("Maelon/Data/More/en.json", text);
        EXPECT_THROW(LL::Load(), LanguageLoadError) << text;
    }
    // For the selected language, a source without its table file is an error that reaches the
    // caller, even though the other source still has "hello".
    LL::Unload();
    Remove("Maelon/Data/More/en.json");
    EXPECT_THROW(LL::Get("hello"), LanguageLoadError);
}

TEST_F(Localization, MissingSettingsFailTheLoadStoreNothingAndAreTriedAgain)
{
    // German differs from the default, so the final "Hallo" proves that the device language was
    // used and that the failed attempts did not settle on "en".
    Engine::PlatformInfo::SetSystemLanguage(SystemLanguage::German);
    Remove(SettingsPath);
    int chosen = 0;
    LanguageSettings::OnInitialLanguageSelected.Add([&](std::string) { ++chosen; });
    EXPECT_THROW(LL::Load(), LanguageLoadError);
    EXPECT_THROW(LL::Get("hello"), LanguageLoadError);
    EXPECT_FALSE(LL::IsLoaded());
    // Storing a choice here would be permanent, since later starts read the stored id and ignore
    // the device.
    EXPECT_FALSE(Engine::StoredSettings::HasKey(LanguageSettings::key)) << "no language chosen for good";
    EXPECT_EQ(chosen, 0);

    Write(SettingsPath, DefaultSettings);
    Install(); // the content arrives
    EXPECT_EQ(LL::Get("hello"), "Hallo") << "the first-run choice is made once the settings load";
    EXPECT_EQ(Engine::StoredSettings::GetString(LanguageSettings::key), "de");
    EXPECT_EQ(chosen, 1);
}

TEST_F(Localization, AFailedLoadOfAnotherLanguageIsLoggedAndReadsTheKey)
{
    EXPECT_EQ(LL::Get("hello"), "Hello");
    Engine::LogCapture log;
    // Unlike the selected language, another language that cannot be loaded does not throw; the
    // error is logged and the key comes back in brackets. The failure is not remembered, so the
    // same call succeeds once the file exists.
    EXPECT_EQ(LL::Get("hello", "xx"), "<hello>");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "LL.LoadLanguage(xx): table [Maelon/Data/Language/xx] NOT found!"));
    // Tried again once the table is there.
    Write("Maelon/Data/Language/xx.json", R"({"hello": "Hx"})");
    EXPECT_EQ(LL::Get("hello", "xx"), "Hx");
}

TEST_F(Localization, TablesUnderResourcesComeFromTheBuiltInResources)
{
    Write(SettingsPath, R"({"defaultOption": "en",
        "options": [{"id": "en", "enabled": true, "systemLanguage": 10, "title": "English", "isRightToLeftText": false}],
        "sources": [{"projectPath": "Assets/Resources/Lang"}]})");
    // The part of the path after "Resources/" plus the language id forms the resource name:
    // "Assets/Resources/Lang" and "en" give "Lang/en", without an extension.
    Engine::BuiltinResources::RegisterText("Lang/en", R"({"built": "In"})");
    EXPECT_EQ(LL::Get("built"), "In");
    Engine::BuiltinResources::Remove("Lang/en");
}

TEST_F(Localization, TheTextLookupReadsTheStringTable)
{
    EXPECT_EQ(Kelvo::TextLookup::Get("hello"), "Hello");
    Kelvo::ContentLoader::Install(nullptr);
    // Both are needed after removing the loader: settings or a table still held in memory would go
    // on answering "Hello".
    LanguageSettings::Reset();
    LL::Unload();
    EXPECT_EQ(Kelvo::TextLookup::Get("hello"), "<hello>") << "no loader: the stand-in";
}

class LocalizedLabels : public Localization
{
  protected:
    void SetUp() override
    {
        // The base class puts the content in place first, so it is ready before the runtime
        // starts.
        Localization::SetUp();
        runtime.Start();
    }
    // An inactive object with a label; the caller adds the component and activates.
    Engine::Object* LabelObject(Engine::TextAnchor alignment = Engine::TextAnchor::UpperLeft)
    {
        Engine::Object* object = runtime.CreateObject("Label");
        // Kept inactive so that the caller can set the string id, arguments or mirroring before
        // the component first becomes active and refreshes the label.
        object->SetActive(false);
        object->AddComponent<Engine::TextLabel>()->SetAlignment(alignment);
        return object;
    }
    Engine::Runtime runtime;
};

TEST_F(LocalizedLabels, ATextViewShowsItsFormattedTextAndFollowsTheLanguage)
{
    Engine::Object* object = LabelObject();
    auto* view = object->AddComponent<Kelvo::Localization::LanguageTextViewLabel>();
    auto* label = object->GetComponent<Engine::TextLabel>();
    view->stringID = "count";
    view->SetArguments({"1", "3"});
    object->SetActive(true);
    EXPECT_EQ(label->Text(), "1 of 3");

    LanguageSettings::SetSelectedLanguage("de");
    EXPECT_EQ(label->Text(), "1 von 3");

    // SetArguments() only stores the values, whereas SetStringID() below refreshes at once.
    // "hello" has no placeholders, so the arguments leave no trace in "Hallo".
    view->SetArguments({"2", "3"});
    EXPECT_EQ(label->Text(), "1 von 3") << "arguments show at the next refresh";
    view->SetStringID("hello");
    EXPECT_EQ(label->Text(), "Hallo");

    // Inactive labels refresh when they next become active.
    object->SetActive(false);
    // The label is inactive during this change and keeps its German text until it is activated
    // again.
    LanguageSettings::SetSelectedLanguage("en");
    EXPECT_EQ(label->Text(), "Hallo");
    object->SetActive(true);
    EXPECT_EQ(label->Text(), "Hello");
}

TEST_F(LocalizedLabels, MirroringFollowsTheReadingDirection)
{
    using Engine::TextAnchor;
    struct Case
    {
        TextAnchor authored;
        bool mirror;
        TextAnchor inRightToLeft;
    };
    // Only left alignments are mirrored, and only when the flag is set. Centred, justified and
    // already right-aligned text keeps its alignment in both directions.
    const Case cases[] = {
        {TextAnchor::MiddleLeft, true, TextAnchor::MiddleRight},
        {TextAnchor::CaplineLeft, true, TextAnchor::CaplineRight},
        {TextAnchor::MiddleLeft, false, TextAnchor::MiddleLeft},
        {TextAnchor::MiddleCenter, true, TextAnchor::MiddleCenter},
        {TextAnchor::UpperRight, true, TextAnchor::UpperRight},
        {TextAnchor::Justified, true, TextAnchor::Justified},
    };
    std::vector<Engine::TextLabel*> labels;
    for (const Case& c : cases)
    {
        Engine::Object* object = LabelObject(c.authored);
        object->AddComponent<Kelvo::Localization::LanguageLayoutLabel>()->mirrorTextAlignment = c.mirror;
        object->SetActive(true);
        labels.push_back(object->GetComponent<Engine::TextLabel>());
    }
    LanguageSettings::SetSelectedLanguage("ar");
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // The right-to-left flag follows the language for every label, including the one that does
        // not mirror its alignment.
        EXPECT_TRUE(labels[i]->RightToLeft()) << i;
        EXPECT_EQ(labels[i]->Alignment(), cases[i].inRightToLeft) << i;
    }
    LanguageSettings::SetSelectedLanguage("en");
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_FALSE(labels[i]->RightToLeft()) << i;
        // Going back has to restore the authored value. Flipping right to left again would turn
        // the UpperRight row into UpperLeft, although it was never mirrored.
        EXPECT_EQ(labels[i]->Alignment(), cases[i].authored) << i;
    }
}

// Reads the repository's content folder rather than the fixture's, so it does its own resetting
// before and after.
TEST(LocalizationContent, TheSampleTablesHoldTheHubTextsInEveryLanguage)
{
    Engine::StoredSettings::Discard();
    LanguageSettings::Reset();
    LL::Unload();
    Kelvo::ContentLoader::Install(std::make_shared<Kelvo::FolderContentLoader>(
        std::make_shared<Engine::FolderContentSource>(RavikTest::SourceDir() / "content")));
    auto settings = LanguageSettings::Instance();
    ASSERT_NE(settings, nullptr);
    // With a single option the comparison between default and translation would prove nothing.
    ASSERT_GE(settings->options.size(), 2u);
    const auto defaults = LL::LoadLanguage(settings->defaultOption);
    const std::set<std::string> defaultKeys(defaults.keys.begin(), defaults.keys.end());
    const std::vector<std::string> hub = {"timer_days_hours", "menu_play",      "menu_settings",  "menu_shop",
                                          "menu_world",       "menu_equipment", "menu_skills",    "menu_talents",
                                          "settings_music",   "settings_sfx",   "settings_language", "popup_ok",
                                          "popup_cancel"};
    bool rightToLeft = false;
    // Disabled options are checked too. A translation may leave out keys of the default language
    // as long as the hub keys are there, and at least one option must be right-to-left.
    for (const auto& option : settings->options)
    {
        rightToLeft = rightToLeft || option.isRightToLeftText;
        const auto table = LL::LoadLanguage(option.id);
        for (const std::string& key : hub)
            EXPECT_TRUE(table.texts.contains(key)) << option.id << ": " << key;
        // A translation never brings a key the default language lacks.
        for (const std::string& key : table.keys)
            EXPECT_TRUE(defaultKeys.contains(key)) << option.id << ": " << key;
    }
    EXPECT_TRUE(rightToLeft);
    Kelvo::ContentLoader::Install(nullptr);
    LanguageSettings::Reset();
    Engine::StoredSettings::Discard();
}

} // namespace
