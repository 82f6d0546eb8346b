#pragma once
// The host's analytics and rewarded videos. For the run of the frame loop it
// installs the game's analytics sink (every report reaches the analytics
// service and the social SDK layers, and the console while "analytics_logs_on"
// is set). Once the configuration has loaded, where the game enters its main
// scene, it adds the settings reporter and makes the ads service, with the ad
// provider as --ads sets it; with --watch-ad it asks for one rewarded video of
// that type once the ads service has started, and says how it ended.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "HostOptions.h"
#include "config/enums/AdType.h"

namespace Ravik::Host
{

inline constexpr const char* AnalyticsBehaviourObject = "AnalyticsBehaviour";
inline constexpr const char* AdNotReadyLine = "ravik: rewarded video {0}: not shown, no video is ready\n";
inline constexpr const char* AdWatchedLine = "ravik: rewarded video {0}: watched to the end, reward earned\n";
inline constexpr const char* AdNotWatchedLine =
    "ravik: rewarded video {0}: no reward earned (closed before the end or failed to play)\n";
inline constexpr const char* AdNoAnswerLine = "ravik: rewarded video {0}: no answer within the frames run\n";
inline constexpr const char* AdsNotStartedLine = "ravik: rewarded video {0}: the ads service did not start within the frames run\n";
// The run's analytics and ads at its end: what reached the local analytics service
// and whether the ads service started, with which provider.
inline constexpr const char* AnalyticsSummaryLine =
    "ravik: analytics: {0} events and {1} user properties reached the local analytics service; "
    "ads service {2} (provider {3})\n";

class HostAnalyticsAds
{
  public:
    HostAnalyticsAds(const HostOptions& options, std::function<void(std::string_view)> report);
    ~HostAnalyticsAds();
    HostAnalyticsAds(const HostAnalyticsAds&) = delete;
    HostAnalyticsAds& operator=(const HostAnalyticsAds&) = delete;

    // After each frame: the settings reporter and the ads service once the
    // configuration is there, then the asked video.
    void Frame(bool configurationLoaded);
    // The end of the run: a video asked for and not answered is said so.
    void Finish();

  private:
    std::function<void(std::string_view)> report;
    std::optional<AdType> watch;
    AdsProvider provider = AdsProvider::None;
    bool started = false;
    bool asked = false;
    bool answered = false;
};

} // namespace Ravik::Host
