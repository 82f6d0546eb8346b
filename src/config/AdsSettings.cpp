/*
 * Shares one AdsSettings across the process and picks its ids for the running platform. Both
 * Instance overloads go through the same kept pointer, so once it is filled, the configuration
 * passed in no longer matters until ResetInstance clears it.
 */
#include "config/AdsSettings.h"

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/levels/StaticConfiguration.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{
// Returns a reference so that callers can replace the pointer as well as read it; the static
// inside is created on first use.
std::shared_ptr<AdsSettings>& Kept()
{
    static std::shared_ptr<AdsSettings> instance;
    return instance;
}

std::optional<std::string> ForPlatform(const std::string& android, const std::string& iOS,
                                       const char* unsupported)
{
    // Tested before the switch so that the editor gets no id without logging an error.
    if (Engine::PlatformInfo::IsEditor()) return std::nullopt;
    switch (Engine::PlatformInfo::Platform())
    {
    case Engine::RuntimePlatform::IPhonePlayer:
        return iOS;
    case Engine::RuntimePlatform::Android:
        return android;
    default:
        Engine::Log::Error(Engine::Format(unsupported, std::string(Engine::PlatformInfo::PlatformName())));
        return std::nullopt;
    }
}
} // namespace

std::shared_ptr<AdsSettings> AdsSettings::Instance(const Data::Configuration& configuration)
{
    // A configuration without ad settings leaves the pointer null, so the next call tries again.
    if (!Kept())
        if (const auto& settings = configuration.general.staticConfiguration) Kept() = settings->adsSettings;
    return Kept();
}

std::shared_ptr<AdsSettings> AdsSettings::Instance()
{
    if (Kept()) return Kept();
    const auto configuration = RootSettings::Configuration();
    return configuration ? Instance(*configuration) : nullptr;
}

void AdsSettings::ResetInstance()
{
    Kept() = nullptr;
}

bool AdsSettings::IsAdTypeEnabled(AdType type) const
{
    for (const auto& entry : settingsPerType)
        if (entry.type == type) return entry.enabled;
    return false;
}

std::optional<std::string> AdsSettings::GameId() const
{
    return ForPlatform(gameIdAndroid, gameIdiOS, GameIdUnsupportedText);
}

std::optional<std::string> AdsSettings::PlacementRewardVideo() const
{
    return ForPlatform(placementRewardVideoAndroid, placementRewardVideoiOS, PlacementUnsupportedText);
}

// Unlike the ids above, this gives a marker string on other platforms and logs nothing.
std::string AdsSettings::MediationAppKey() const
{
    switch (Engine::PlatformInfo::Platform())
    {
    case Engine::RuntimePlatform::IPhonePlayer:
        return mediationAppKeyIOS;
    case Engine::RuntimePlatform::Android:
        return mediationAppKeyAndroid;
    default:
        return UnexpectedPlatform;
    }
}

} // namespace Ravik
