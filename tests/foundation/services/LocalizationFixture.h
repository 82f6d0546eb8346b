/*
 * Gives localization tests a known starting point in a temporary folder. SetUp() clears the static
 * state first, then writes the files and installs a loader over them; TearDown() takes the loader
 * out and clears the same state again. Tests change content with Write() and Remove(), and a
 * derived class that overrides SetUp() has to call this one.
 */
#pragma once
// A small content folder with language settings and tables, installed as the
// content loader; stored settings, platform facts and the string table start
// fresh for every test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/services/ContentLoader.h"
#include "foundation/services/FolderContentLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

namespace RavikTest
{

class LocalizationFixture : public ::testing::Test
{
  protected:
    static constexpr const char* SettingsPath = "Maelon/Data/Misc/LocalizationSettings.json";
    // The options differ on purpose: "fr" is disabled and has no table, and "ar" is the only
    // right-to-left one.
    static constexpr const char* DefaultSettings = R"({
  "defaultOption": "en",
  "options": [
    {"id": "en", "enabled": true, "systemLanguage": 10, "title": "English", "isRightToLeftText": false},
    {"id": "de", "enabled": true, "systemLanguage": 15, "title": "Deutsch", "isRightToLeftText": false},
    {"id": "fr", "enabled": false, "systemLanguage": 14, "title": "Francais", "isRightToLeftText": false},
    {"id": "ar", "enabled": true, "systemLanguage": 1, "title": "Arabic", "isRightToLeftText": true}
  ],
  "sources": [{"projectPath": "Maelon/Data/Language", "spreadsheetId": "", "spreadsheetRange": ""}]
})";

    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Engine::StoredSettings::Discard();
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        Write(SettingsPath, DefaultSettings);
        Write("Maelon/Data/Language/en.json", R"({"hello": "Hello", "count": "{0} of {1}", "bye": "Bye"})");
        // German lacks "bye" and Arabic has just "hello", so tests can tell a key absent from one
        // language from a key absent everywhere.
        Write("Maelon/Data/Language/de.json", R"({"hello": "Hallo", "count": "{0} von {1}"})");
        Write("Maelon/Data/Language/ar.json", R"({"hello": "مرحبا"})");
        Install();
    }
    void TearDown() override
    {
        Kelvo::ContentLoader::Install(nullptr);
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        // Handlers added by tests capture the test object or its locals, so they must go before
        // those are destroyed.
        Kelvo::Localization::LanguageSettings::OnInitialLanguageSelected.Clear();
        Kelvo::Localization::LanguageSettings::OnLanguageChanged.Clear();
        Engine::StoredSettings::Discard();
        Engine::PlatformInfo::Reset();
    }

    void Install()
    {
        loader = std::make_shared<Kelvo::FolderContentLoader>(
            std::make_shared<Engine::FolderContentSource>(folder.Path()));
        Kelvo::ContentLoader::Install(loader);
    }
    void Write(const std::string& path, const std::string& text)
    {
        auto file = folder.Path() / path;
        std::filesystem::create_directories(file.parent_path());
        // Opening truncates an existing file, so a second Write() replaces it. The temporary
        // stream closes at the end of the statement, so the text is on disk before anything loads
        // it.
        std::ofstream(file, std::ios::binary) << text;
    }
    void Remove(const std::string& path) { std::filesystem::remove(folder.Path() / path); }

    TempDir folder;
    std::shared_ptr<Kelvo::FolderContentLoader> loader;
};

} // namespace RavikTest
