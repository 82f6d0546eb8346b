#pragma once
// Advertisement settings: the ad network's ids per platform and which ad
// types are on. Off a phone there is no ad network: the editor gets no ids,
// any other platform an error and no ids.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/enums/AdType.h"
#include "foundation/json/Record.h"

namespace Data
{
class Configuration;
}

namespace Ravik
{

class AdsSettings
{
  public:
    static constexpr const char* UnexpectedPlatform = "unexpected_platform";
    static constexpr const char* GameIdUnsupportedText = "AdsSettings.GameId unsupported platform[{0}]";
    static constexpr const char* PlacementUnsupportedText =
        "AdsSettings.PlacementRewardVideo unsupported platform[{0}]";

    class AdTypeSettings
    {
      public:
        AdType type{};
        bool enabled = false;

        KELVO_RECORD(AdTypeSettings, KELVO_FIELD(type), KELVO_FIELD(enabled))
    };

    std::string gameIdAndroid;
    std::string gameIdiOS;
    std::string mediationAppKeyAndroid;
    std::string mediationAppKeyIOS;
    std::string placementRewardVideoAndroid;
    std::string placementRewardVideoiOS;
    std::vector<AdTypeSettings> settingsPerType;

    // The static configuration's ad settings, fetched from that configuration
    // on the first access and kept; none when it has none.
    static std::shared_ptr<AdsSettings> Instance(const Data::Configuration& configuration);
    // The same from RootSettings.Configuration.
    static std::shared_ptr<AdsSettings> Instance();
    // Forgets the kept instance (tests).
    static void ResetInstance();

    // enabled of the first entry of that type; false without one.
    bool IsAdTypeEnabled(AdType type) const;
    std::optional<std::string> GameId() const;
    std::optional<std::string> PlacementRewardVideo() const;
    // "unexpected_platform" off Android and iOS (the editor included).
    std::string MediationAppKey() const;

    KELVO_RECORD(AdsSettings, KELVO_FIELD(gameIdAndroid), KELVO_FIELD(gameIdiOS),
                 KELVO_FIELD(mediationAppKeyAndroid), KELVO_FIELD(mediationAppKeyIOS),
                 KELVO_FIELD(placementRewardVideoAndroid), KELVO_FIELD(placementRewardVideoiOS),
                 KELVO_FIELD(settingsPerType))
};

} // namespace Ravik
