/*
 * Checks how the root settings are found among the built-in resources, kept, and used as the
 * source of the player's default settings. Some tests register an object directly or through a
 * provider, others write a JSON record to a temporary folder and install that folder. The first
 * call to Instance() does the loading, so each test sets up its resources before making it.
 */
#include "config/RootSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/content/BuiltinResourceFolder.h"

#include "platform/Log.h"
#include "platform/storage/BuiltinResources.h"
#include "support/TestSupport.h"

using Ravik::RootSettings;

namespace
{
// Resources and the kept instance are shared between tests, so both are cleared before and after
// each one.
struct RootSettingsTest : ::testing::Test
{
    RootSettingsTest()
    {
        Engine::BuiltinResources::Clear();
        RootSettings::Reset();
    }
    ~RootSettingsTest() override
    {
        Engine::BuiltinResources::Clear();
        RootSettings::Reset();
    }
};
} // namespace

TEST_F(RootSettingsTest, LoadsFromTheBuiltInResourcesOnceAndKeepsTheInstance)
{
    int asked = 0;
    Engine::BuiltinResources::SetProvider([&](std::string_view name) {
        ++asked;
        auto settings = std::make_shared<RootSettings>();
        settings->configuration.guid = "c0nf";
        Engine::BuiltinResources::Register(std::string(name), settings);
        return true;
    });
    const auto first = RootSettings::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->configuration.guid, "c0nf");
    // With the resource gone, the same pointer can only come from the instance already kept, and
    // the provider is not asked again.
    Engine::BuiltinResources::Remove(RootSettings::ResourceName);
    EXPECT_EQ(RootSettings::Instance(), first);
    EXPECT_EQ(asked, 1);
}

TEST_F(RootSettingsTest, MissingResourceIsReportedAndRetriedOnTheNextUse)
{
    Engine::LogCapture log;
    EXPECT_EQ(RootSettings::Instance(), nullptr);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"RootSettings: no built-in resource [RootSettings]!"});
    // The failed lookup was not kept, so registering the resource is enough and no reset is
    // needed.
    Engine::BuiltinResources::Register(RootSettings::ResourceName, std::make_shared<RootSettings>());
    EXPECT_NE(RootSettings::Instance(), nullptr);
}

TEST_F(RootSettingsTest, ReadsItsRecordFromTheResourcesFolder)
{
    RavikTest::TempDir resources;
    std::ofstream(resources.Path() / "RootSettings.json")
        << R"({"configuration":{"guid":"5d2a0f5e-8d0c-4f57-9a43-3b1c2f0e9d11","localId":1,"isMainAsset":true}})";
    // The type is registered before the folder is used, so that the JSON file can be read as a
    // RootSettings object.
    RootSettings::RegisterBuiltinType();
    Kelvo::Content::BuiltinResourceFolder::Install(resources.Path());
    const auto settings = RootSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->configuration.guid, "5d2a0f5e-8d0c-4f57-9a43-3b1c2f0e9d11");
    EXPECT_EQ(settings->configuration.localId, 1);
    EXPECT_TRUE(settings->configuration.isMainAsset);
}

TEST_F(RootSettingsTest, PlayerSettingsTakeTheirDefaultsFromIt)
{
    RavikTest::TempDir resources;
    std::ofstream(resources.Path() / "RootSettings.json")
        << R"({"settingsDefaults":{"musicOn":false,"targetingOffset":0.35,"targetingOffsetMax":0.8}})";
    RootSettings::RegisterBuiltinType();
    Kelvo::Content::BuiltinResourceFolder::Install(resources.Path());
    RootSettings::InstallSettingsDefaultSource();
    auto defaults = Ravik::SettingsDefault::Current();
    EXPECT_FALSE(defaults->musicOn);
    EXPECT_TRUE(defaults->sfxOn); // left out: the record's own default
    EXPECT_FLOAT_EQ(defaults->targetingOffset, 0.35f);
    EXPECT_FLOAT_EQ(defaults->targetingOffsetMax, 0.8f);
    // The defaults are the member inside the kept instance and not a copy, so the addresses match.
    EXPECT_EQ(defaults.get(), &RootSettings::Instance()->settingsDefaults);
    // The fixture does not clear this source, so the test has to do it, or later tests would
    // inherit it.
    Ravik::SettingsDefault::SetSource({});
}

TEST_F(RootSettingsTest, ABrokenRecordIsReportedWithItsFile)
{
    RavikTest::TempDir resources;
    // The record has text where localId needs a number.
    std::ofstream(resources.Path() / "RootSettings.json") << R"({"configuration":{"localId":"one"}})";
    RootSettings::RegisterBuiltinType();
    Kelvo::Content::BuiltinResourceFolder::Install(resources.Path());
    Engine::LogCapture log;
    EXPECT_EQ(RootSettings::Instance(), nullptr);
    const auto errors = log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    // Only the start of the message is compared, as the rest is detail from the reader. A result
    // of 0 means that the text begins with this prefix.
    EXPECT_EQ(errors[0].rfind("ContentRecords: [RootSettings.json] is not a readable record: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "RootSettings: no built-in resource [RootSettings]!");
}
