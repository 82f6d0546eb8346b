#pragma once
// The asset system's settings asset, the built-in resource "AssetSystemSettings":
// where the content comes from, how many downloads and loads run at once, which
// server provider prepares requests and which content areas exist. Loaded once
// on first use and never changed at run time (tests install their own).
//
// In its JSON, "serverProvider" is an object naming its class in "type"
// ("ServerProviderLocal", "ServerProviderAWS", "ServerProviderAWSV2",
// "ServerProviderDigitalOcean") beside that provider's fields.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/BundlesMode.h"
#include "assets/net/ServerProvider.h"
#include "foundation/json/JSONNode.h"
#include "foundation/json/Record.h"

namespace Kelvo::AssetSystem
{

class Settings
{
public:
    static constexpr const char* ResourceName = "AssetSystemSettings";
    static constexpr const char* ServerProviderKey = "serverProvider";
    static constexpr const char* ProviderTypeKey = "type";

    BundlesMode bundleModeEditor = BundlesMode::Editor;
    BundlesMode bundleModeRuntime = BundlesMode::Local;
    BundlesCompression bundlesCompressionMethod = BundlesCompression::Uncompressed;
    bool localAutoRebuild = false;
    bool optimizeLocalStorage = false;
    int32_t concurrentDownloads = 10;
    int32_t concurrentLoads = 20;
    bool clearBundledScenesFromBuild = false;
    bool clearStreamingAssetsWhenBuildInServerMode = false;
    // Read by hand after the mapped members: the mapping knows no class families.
    std::shared_ptr<AssetSystem::ServerProvider> serverProvider;
    std::vector<std::string> areas = DefaultAreas();
    // Whether start-up may install a content version older than the one held
    // (a deliberate roll-back); off, an older version is refused.
    bool allowContentDowngrade = false;
    // Seconds of unscaled time the start-up synchronisation may take in all
    // before it goes on with what it has; 0 or less: no deadline.
    float syncDeadlineSeconds = 60;

    // "Area 1" ... "Area 32".
    static std::vector<std::string> DefaultAreas();

    // The settings in use: the record registered as the built-in resource, else
    // its text resource read as JSON, else (with an error logged) the defaults.
    static std::shared_ptr<Settings> instance();
    // Replaces the settings in use; null makes the next use load them again.
    static void Set(std::shared_ptr<Settings> settings);
    // Reads settings from JSON text. Raises the JSON library's exceptions for bad
    // text; an unknown provider type logs an error and leaves no provider.
    static std::shared_ptr<Settings> FromJSON(std::string_view text);

    // bundleModeEditor when running in the editor, bundleModeRuntime otherwise.
    BundlesMode bundleMode() const;
    BundlesMode GetBuildMode(bool editor) const;
    AssetSystem::BundlesSource GetBundlesSource(bool editor) const;
    // The sum of 1 << position of each name in `areas`; -1 (with an error
    // naming the missing name) when a name is not in the list.
    int32_t GetAreasMask(const std::vector<std::string>& names) const;

    static BundlesMode BundleMode();
    static AssetSystem::BundlesSource BundlesSource();
    static BundlesCompression CompressionMethod();
    static bool LocalAutoRebuild();
    static bool OptimizeLocalStorage();
    static int32_t ConcurrentDownloads();
    static int32_t ConcurrentLoads();
    static bool ClearBundledScenesFromBuild();
    static bool ClearStreamingAssetsWhenBuildInServerMode();
    static std::shared_ptr<AssetSystem::ServerProvider> ServerProvider();
    static const std::vector<std::string>& Areas();
    static bool AllowContentDowngrade();
    static float SyncDeadlineSeconds();

private:
    static std::shared_ptr<AssetSystem::ServerProvider> ReadProvider(const JSON::JSONNodePtr& node);

    KELVO_RECORD(Settings,
                 KELVO_FIELD(bundleModeEditor),
                 KELVO_FIELD(bundleModeRuntime),
                 KELVO_FIELD(bundlesCompressionMethod),
                 KELVO_FIELD(localAutoRebuild),
                 KELVO_FIELD(optimizeLocalStorage),
                 KELVO_FIELD(concurrentDownloads),
                 KELVO_FIELD(concurrentLoads),
                 KELVO_FIELD(clearBundledScenesFromBuild),
                 KELVO_FIELD(clearStreamingAssetsWhenBuildInServerMode),
                 KELVO_FIELD(areas),
                 KELVO_FIELD(allowContentDowngrade),
                 KELVO_FIELD(syncDeadlineSeconds))
};

} // namespace Kelvo::AssetSystem
