/*
 * Checks that the root settings lead to the configuration they refer to, which is read from an
 * asset bundle. The fixture gives the reference and the bundle's JSON entry the same guid but
 * leaves the bundle out of the current manifest. The test asks once too early, then adds the
 * bundle and asks again, so a failed attempt must not be remembered.
 */
#include "assets/BundleFixture.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "platform/storage/BuiltinResources.h"

using namespace AssetsTest;
using Ravik::RootSettings;

namespace
{

constexpr const char* ConfigGuid = "5d2a0f5e-8d0c-4f57-9a43-3b1c2f0e9d11";

struct RootConfigurationTest : BundleFixture
{
    Manifest::BundlePtr config;

    void SetUp() override
    {
        BundleFixture::SetUp();
        Engine::BuiltinResources::Clear();
        RootSettings::Reset();
        auto settings = std::make_shared<RootSettings>();
        settings->configuration.guid = ConfigGuid;
        settings->configuration.localId = 1;
        settings->configuration.isMainAsset = true;
        Engine::BuiltinResources::Register(RootSettings::ResourceName, settings);
        BundleContent bundleContent{"settings",
                        {{"Maelon/Data/Configurations/main.json",
                          R"({"id":"main","general":{"gold":250,"gems":7}})",
                          {},
                          ConfigGuid}}};
        bundleContent.inCurrent = false; // not synchronised yet
        config = AddBundle(bundleContent);
        // Messages from building the fixture are dropped, so the test sees only those of its own
        // loads.
        log.Clear();
    }
    void TearDown() override
    {
        RootSettings::Reset();
        Engine::BuiltinResources::Clear();
        BundleFixture::TearDown();
    }
};

} // namespace

TEST_F(RootConfigurationTest, TheConfigurationLoadsThroughItsReferenceOnceTheBundleIsThere)
{
    EXPECT_FALSE(RootSettings::Configuration());
    EXPECT_TRUE(Logged(Engine::LogLevel::Error,
                       "Manifest.ValidateBundleNameForLoading(settings, False) bundle is "
                       "unavailable for load. Needs download!"));

    // Listing the bundle in the current manifest is all that changes between the failed load and
    // the successful one.
    Manifest::Current()->bundles.push_back(config);
    auto configuration = RootSettings::Configuration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->id, "main");
    EXPECT_EQ(configuration->general.gold, 250);
    // A repeated request returns the same object.
    EXPECT_EQ(RootSettings::Configuration(), configuration);
    EXPECT_EQ(Manager::GetLoadedABNames(), std::vector<std::string>{"settings"});
}
