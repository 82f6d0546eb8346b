/*
 * Loads the asset system's settings on first use, keeps them in a function-level static and
 * answers questions about them. instance() fills that static; its text path runs through FromJSON,
 * which maps the plain members and leaves the provider to ReadProvider. The static accessors at
 * the end go through instance(), so the first one called can trigger the load.
 */
#include "assets/Settings.h"

#include <algorithm>

#include "assets/Log.h"
#include "assets/net/ServerProviderAWS.h"
#include "assets/net/ServerProviderAWSV2.h"
#include "assets/net/ServerProviderDigitalOcean.h"
#include "assets/net/ServerProviderLocal.h"
#include "foundation/json/Deserializer.h"
#include "foundation/json/Serializer.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/BuiltinResources.h"

namespace Kelvo::AssetSystem
{

namespace
{

constexpr const char* AreasMaskError = "Settings.GetAreasMask({0}) index not found for {1}.";
constexpr const char* MissingSettingsError = "Settings: the built-in resource {0} is missing; the defaults are used.";
constexpr const char* UnreadableSettingsError = "Settings: the built-in resource {0} cannot be read: {1}; the defaults are used.";
constexpr const char* UnknownProviderError = "Settings: unknown server provider type [{0}].";
constexpr const char* UnimplementedCompressionError = "Unimplemented option[{0}]. Uncompressed returned.";
// Matches the 32 bits of the mask that GetAreasMask builds.
constexpr int AreaCount = 32;

// Returned by reference so that instance() and Set assign the same shared pointer; null means not
// loaded yet.
std::shared_ptr<Settings>& Current()
{
    static std::shared_ptr<Settings> settings;
    return settings;
}

template <class T>
std::shared_ptr<ServerProvider> ReadAs(const JSON::JSONNodePtr& node)
{
    return JSON::Deserializer::Deserialize<T>(node);
}

} // namespace

Engine::BundleCompression BundlesCompressionHelper::Get(BundlesCompression bc)
{
    switch (bc)
    {
    case BundlesCompression::LZMA:
    // LZMA and LZ4 are not told apart here: both give Deflate.
    case BundlesCompression::LZ4: return Engine::BundleCompression::Deflate;
    case BundlesCompression::Uncompressed: return Engine::BundleCompression::Store;
    }
    // Reached by a value that none of the cases names, such as a number cast to the enum.
    Engine::Log::Error(Engine::Format(UnimplementedCompressionError, static_cast<int32_t>(bc)));
    return Engine::BundleCompression::Store;
}

std::vector<std::string> Settings::DefaultAreas()
{
    std::vector<std::string> names;
    // Names count from 1 but positions from 0, so "Area 1" sits at position 0 and gets mask bit 0.
    for (int i = 1; i <= AreaCount; ++i)
        names.push_back("Area " + std::to_string(i));
    return names;
}

std::shared_ptr<Settings> Settings::instance()
{
    auto& current = Current();
    if (current)
        return current;
    current = Engine::BuiltinResources::Load<Settings>(ResourceName);
    if (current)
        return current;
    if (auto text = Engine::BuiltinResources::LoadText(ResourceName))
    {
        try
        {
            // If FromJSON throws, the assignment never happens and current stays null, which leads
            // to the defaults below.
            current = FromJSON(*text);
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error(Engine::Format(UnreadableSettingsError, ResourceName, e.what()));
        }
    }
    else
    {
        Engine::Log::Error(Engine::Format(MissingSettingsError, ResourceName));
    }
    // The defaults are kept like loaded settings, so the error is logged once and the resource is
    // not tried again until Set is given null.
    if (!current)
        current = std::make_shared<Settings>();
    return current;
}

void Settings::Set(std::shared_ptr<Settings> settings) { Current() = std::move(settings); }

std::shared_ptr<Settings> Settings::FromJSON(std::string_view text)
{
    auto tree = JSON::JSONNode::Parse(text);
    auto settings = JSON::Deserializer::Deserialize<Settings>(tree);
    if (!settings)
        return std::make_shared<Settings>();
    if (tree && tree->Type() == JSON::NodeType::Object)
        settings->serverProvider = ReadProvider(tree->Get(ServerProviderKey));
    return settings;
}

std::shared_ptr<ServerProvider> Settings::ReadProvider(const JSON::JSONNodePtr& node)
{
    // No provider entry, or one that is not an object, gives null without an error here.
    if (!node || node->Type() != JSON::NodeType::Object)
        return nullptr;
    JSON::JSONNodePtr typeNode = node->Get(ProviderTypeKey);
    // A missing type becomes an empty string, matches no name below and ends in the
    // unknown-provider error.
    std::string type = typeNode ? typeNode->AsString() : std::string();
    if (type == "ServerProviderLocal")
        return ReadAs<ServerProviderLocal>(node);
    if (type == "ServerProviderAWS")
        return ReadAs<ServerProviderAWS>(node);
    if (type == "ServerProviderAWSV2")
        return ReadAs<ServerProviderAWSV2>(node);
    if (type == "ServerProviderDigitalOcean")
        return ReadAs<ServerProviderDigitalOcean>(node);
    Engine::Log::Error(Engine::Format(UnknownProviderError, type));
    return nullptr;
}

BundlesMode Settings::GetBuildMode(bool editor) const { return editor ? bundleModeEditor : bundleModeRuntime; }

BundlesSource Settings::GetBundlesSource(bool editor) const
{
    // Every mode other than Server counts as Local, the Editor mode included.
    return GetBuildMode(editor) == BundlesMode::Server ? BundlesSource::Server : BundlesSource::Local;
}

BundlesMode Settings::bundleMode() const { return GetBuildMode(Engine::PlatformInfo::IsEditor()); }

int32_t Settings::GetAreasMask(const std::vector<std::string>& names) const
{
    int32_t mask = 0;
    for (const auto& name : names)
    {
        auto it = std::find(areas.begin(), areas.end(), name);
        if (it == areas.end())
        {
            Log::Error(AreasMaskError, JSON::Serializer::Serialize(names)->ToString(), name);
            // One missing name discards the bits gathered so far; an empty list never gets here
            // and gives 0.
            return -1;
        }
        // Distinct names give distinct bits, so adding them equals OR: positions 0 and 2 give 1 +
        // 4 = 5. The shift is unsigned because position 31 needs the top bit, and it is defined
        // only for positions below 32.
        mask += static_cast<int32_t>(1u << static_cast<unsigned>(it - areas.begin()));
    }
    return mask;
}

BundlesMode Settings::BundleMode() { return instance()->bundleMode(); }
BundlesSource Settings::BundlesSource() { return instance()->GetBundlesSource(Engine::PlatformInfo::IsEditor()); }
BundlesCompression Settings::CompressionMethod() { return instance()->bundlesCompressionMethod; }
bool Settings::LocalAutoRebuild() { return instance()->localAutoRebuild; }
bool Settings::OptimizeLocalStorage() { return instance()->optimizeLocalStorage; }
int32_t Settings::ConcurrentDownloads() { return instance()->concurrentDownloads; }
int32_t Settings::ConcurrentLoads() { return instance()->concurrentLoads; }
bool Settings::ClearBundledScenesFromBuild() { return instance()->clearBundledScenesFromBuild; }
bool Settings::ClearStreamingAssetsWhenBuildInServerMode() { return instance()->clearStreamingAssetsWhenBuildInServerMode; }
std::shared_ptr<ServerProvider> Settings::ServerProvider() { return instance()->serverProvider; }
bool Settings::AllowContentDowngrade() { return instance()->allowContentDowngrade; }
float Settings::SyncDeadlineSeconds() { return instance()->syncDeadlineSeconds; }

// The reference points into the settings in use, so do not hold it across a Set, which may free
// them.
const std::vector<std::string>& Settings::Areas() { return instance()->areas; }

} // namespace Kelvo::AssetSystem
