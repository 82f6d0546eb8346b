#include "config/RootSettings.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/storage/BuiltinResources.h"

using Ravik::RootSettings;

namespace
{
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
    Engine::BuiltinResources::Remove(RootSettings::ResourceName);
    EXPECT_EQ(RootSettings::Instance(), first);
    EXPECT_EQ(asked, 1);
}

TEST_F(RootSettingsTest, MissingResourceIsReportedAndRetriedOnTheNextUse)
{
    Engine::LogCapture log;
    EXPECT_EQ(RootSettings::Instance(), nullptr);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"RootSettings: no built-in resource [RootSettings]!"});
    Engine::BuiltinResources::Register(RootSettings::ResourceName, std::make_shared<RootSettings>());
    EXPECT_NE(RootSettings::Instance(), nullptr);
}
