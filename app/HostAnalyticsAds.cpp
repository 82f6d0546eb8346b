/*
 * Resets the analytics and ad services for a fresh run, sets how the ad provider behaves and asks
 * for at most one rewarded video. Construction comes first, then Frame repeatedly, then Finish for
 * the closing lines. The flags started, asked and answered only ever go from false to true; they
 * let Frame do each step once and let Finish tell a video never asked for from one still
 * unanswered.
 */
#include "HostAnalyticsAds.h"

#include <memory>

#include "foundation/services/Analytics.h"
#include "online/AdsManager.h"
#include "online/AnalyticsBehaviour.h"
#include "online/AnalyticsSink.h"
#include "platform/Text.h"
#include "platform/ads/AdsMediation.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "progress/OnlineServices.h"

namespace Ravik::Host
{

using Engine::AdsMediation;

HostAnalyticsAds::HostAnalyticsAds(const HostOptions& options, std::function<void(std::string_view)> report)
    : report(std::move(report))
{
    // Each run is a new start of the game: nothing reported, no ad network answered yet.
    Engine::AnalyticsService::Reset();
    AdsMediation::Reset();
    AnalyticsSink::Install();
    // Skipped and Failed still count as having a video; the outcome set below is what tells them
    // apart from a watched one.
    AdsMediation::SetVideoAvailable(options.ads != AdsProvider::None);
    if (options.ads == AdsProvider::Skipped) AdsMediation::SetDefaultOutcome(AdsMediation::Outcome::Skipped);
    if (options.ads == AdsProvider::Failed) AdsMediation::SetDefaultOutcome(AdsMediation::Outcome::Failed);
    watch = options.watchAd;
    provider = options.ads;
}

HostAnalyticsAds::~HostAnalyticsAds()
{
    Analytics::SetSink(nullptr);
}

void HostAnalyticsAds::Frame(bool configurationLoaded)
{
    if (!started && configurationLoaded)
    {
        started = true;
        Engine::CreateObject(AnalyticsBehaviourObject)->AddComponent<AnalyticsBehaviour>();
        AdsManager::Load();
    }
    // Returns early each frame until the ads service has started; asked is set before the request,
    // so it is made once.
    if (!watch || asked || !AdsManager::IsInitialized()) return;
    asked = true;
    const std::string type = ToText(*watch);
    // As a feature does: offered only when ready, the reward only on a true answer.
    if (!OnlineServices::Instance().IsAdReady(*watch))
    {
        answered = true;
        report(Engine::Format(AdNotReadyLine, type));
        return;
    }
    // The lambda holds this, so the object must outlive a pending answer.
    OnlineServices::Instance().ShowRewardVideo([this, type](bool rewarded) {
        answered = true;
        report(Engine::Format(rewarded ? AdWatchedLine : AdNotWatchedLine, type));
    });
}

void HostAnalyticsAds::Finish()
{
    if (watch && !answered) report(Engine::Format(asked ? AdNoAnswerLine : AdsNotStartedLine, ToText(*watch)));
    report(Engine::Format(AnalyticsSummaryLine, Engine::AnalyticsService::Events().size(),
                          Engine::AnalyticsService::UserProperties().size(),
                          AdsManager::IsInitialized() ? "started" : "not started", AdsProviderName(provider)));
}

} // namespace Ravik::Host
