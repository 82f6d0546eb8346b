/*
 * Turns each analytics report into calls on the analytics service and the social SDK, plus a
 * console line. The property setters build their texts and go through SetProperty, which reads the
 * remote switch before sending. Send and AdView pass on whatever they are given without reading
 * that switch. Both switches live in the stored settings and are read again at every use, so a
 * change takes effect with the next report.
 */
#include "online/AnalyticsSink.h"

#include <memory>

#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/social/SocialSdk.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik
{

using Engine::AnalyticsService;
using Engine::SocialSdk;
using Engine::StoredSettings;

namespace
{
const char* YesNo(bool on)
{
    return on ? Analytics::YesText : Analytics::NoText;
}
} // namespace

void AnalyticsSink::Install()
{
    // The default argument applies here, so the installed sink takes its debug switch from
    // R::IsDebug.
    Analytics::SetSink(std::make_shared<AnalyticsSink>());
}

bool AnalyticsSink::IsOn() const
{
    // With debugSwitch false the stored value is not even read. With it true a missing key reads
    // as 0, so remote sending stays off until SetOn(true) has stored a 1.
    return !debugSwitch || StoredSettings::GetInt(AnalyticsOnKey, 0) == 1;
}

void AnalyticsSink::SetOn(bool on)
{
    StoredSettings::SetInt(AnalyticsOnKey, on ? 1 : 0);
    StoredSettings::Flush();
    // The services get the argument itself, not the result of IsOn(), which also depends on the
    // debug switch.
    AnalyticsService::SetAnalyticsCollectionEnabled(on);
    AnalyticsService::SetCrashlyticsCollectionEnabled(on);
    SocialSdk::SetAdvertiserIDCollectionEnabled(on);
    SocialSdk::SetAdvertiserTrackingEnabled(on);
    SocialSdk::SetAutoLogAppEventsEnabled(on);
}

bool AnalyticsSink::IsLogOn() const
{
    // A stored value wins over the build's default in both kinds of build. Any non-zero value
    // counts as on here, while IsOn accepts only 1.
    return StoredSettings::GetInt(AnalyticsLogsOnKey, Engine::PlatformInfo::IsDebugBuild() ? 1 : 0) != 0;
}

void AnalyticsSink::SetLogOn(bool on)
{
    StoredSettings::SetInt(AnalyticsLogsOnKey, on ? 1 : 0);
    StoredSettings::Flush();
}

void AnalyticsSink::SetProperty(const char* name, std::string value, const std::string& line)
{
    if (IsOn()) AnalyticsService::SetUserProperty(name, std::move(value));
    // Written even when nothing was sent, since Console has a switch of its own. The line comes
    // ready-made from the caller because value may already have been moved away.
    Console(line);
}

void AnalyticsSink::SetLanguage(std::string_view id)
{
    SetProperty(Analytics::LanguageProperty, std::string(id), Engine::Format(Analytics::SetLanguageLog, id));
}

void AnalyticsSink::SetMusicOn(bool on)
{
    // The property gets the yes or no text, while the console line is formatted from the bool
    // itself.
    SetProperty(Analytics::MusicOnProperty, YesNo(on), Engine::Format(Analytics::SetMusicOnLog, on));
}

void AnalyticsSink::SetSfxOn(bool on)
{
    SetProperty(Analytics::SfxOnProperty, YesNo(on), Engine::Format(Analytics::SetSfxOnLog, on));
}

void AnalyticsSink::SetTargetingOffset(float value)
{
    // One text serves both the property and the console line, so the two cannot differ in rounding
    // or separator.
    const std::string text = Engine::Numbers::LocalGeneral(value);
    SetProperty(Analytics::TargetingOffsetProperty, text, Engine::Format(Analytics::SetTargetingOffsetLog, text));
}

namespace
{
// The social SDK's dictionary: texts as they are, integers boxed or as
// decimal text as each parameter says, reals as the float's text.
SocialSdk::Parameters SocialParameters(const Analytics::Event& event)
{
    SocialSdk::Parameters parameters;
    for (const Analytics::Parameter& p : event.parameters)
    {
        // The last branch takes whatever is neither text nor int64_t to be a double, and std::get
        // throws on anything else. A new kind of parameter value therefore needs its own branch
        // here.
        if (const auto* text = std::get_if<std::string>(&p.value))
            parameters.emplace_back(p.key, *text);
        else if (const auto* number = std::get_if<int64_t>(&p.value))
        {
            // With socialInteger set, 5 goes out as the integer 5, otherwise as the text "5".
            if (p.socialInteger)
                parameters.emplace_back(p.key, *number);
            else
                parameters.emplace_back(p.key, std::to_string(*number));
        }
        else
            parameters.emplace_back(p.key, Engine::Numbers::LocalGeneral(static_cast<float>(std::get<double>(p.value))));
    }
    return parameters;
}
} // namespace

void AnalyticsSink::Send(const Analytics::Event& event)
{
    AnalyticsService::Parameters parameters;
    // The visitor appends each value in its own type, so the service needs none of the text
    // conversion that SocialParameters does.
    for (const Analytics::Parameter& p : event.parameters)
        std::visit([&](const auto& value) { parameters.emplace_back(p.key, value); }, p.value);
    AnalyticsService::LogEvent(event.name, std::move(parameters));
    // The social dictionary is built only for events marked as social.
    if (event.social) SocialSdk::LogAppEvent(event.name, SocialParameters(event));
}

void AnalyticsSink::Console(std::string_view line)
{
    if (IsLogOn()) Engine::Log::Message(line);
}

void AnalyticsSink::AdView(const Analytics::AdRevenue& ad)
{
    AnalyticsService::LogEvent(AnalyticsService::AdImpressionEvent,
                               {{AnalyticsService::AdPlatformParam, ad.adPlatform},
                                {AnalyticsService::AdSourceParam, ad.adSource},
                                {AnalyticsService::AdUnitNameParam, ad.adUnitName},
                                {AnalyticsService::AdFormatParam, ad.adFormat},
                                {AnalyticsService::ValueParam, ad.revenue},
                                {AnalyticsService::CurrencyParam, ad.currency}});
    // Here the revenue is the event's own value, cast to float, and not one of the parameters as
    // it is for the analytics service above.
    SocialSdk::LogAppEvent(Analytics::AdViewEvent, static_cast<float>(ad.revenue),
                           {{Analytics::ContentTypeParam, std::string(Analytics::ContentTypeAd)},
                            {Analytics::ContentIdParam, ad.adUnitName},
                            {Analytics::CurrencyParam, ad.currency},
                            {Analytics::AdPlatformParam, ad.adPlatform},
                            {Analytics::AdSourceParam, ad.adSource},
                            {Analytics::AdFormatParam, ad.adFormat}});
}

} // namespace Ravik
