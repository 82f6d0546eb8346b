#pragma once
// The game's analytics sink: sends the reports of Analytics to the analytics
// service (events with typed parameters, user properties, the standard
// ad-impression event) and to the social SDK's app events (the same names,
// a dictionary of text or integer values), and writes each report's console
// line. Two stored switches decide:
//   "analytics_on"       remote sending; counts only while the build's debug
//                        switch is on (a release build always sends);
//   "analytics_logs_on"  console lines (default: on in debug builds).
// Setting the first also sets the outside services' own collection: the
// analytics and crash-reporting collection, and the social SDK's
// advertiser-id collection, advertiser tracking and automatic app events.
// Installed by the host at start-up. Main thread.

#include <string>
#include <string_view>

#include "foundation/services/Analytics.h"
#include "foundation/services/R.h"

namespace Ravik
{

class AnalyticsSink final : public Analytics::Sink
{
  public:
    static constexpr const char* AnalyticsOnKey = "analytics_on";
    static constexpr const char* AnalyticsLogsOnKey = "analytics_logs_on";
    static constexpr const char* AdViewCurrency = "USD";

    // Installs a new AnalyticsSink as the analytics sink.
    static void Install();

    // The build's debug switch decides whether "analytics_on" counts.
    explicit AnalyticsSink(bool debugSwitch = R::IsDebug) : debugSwitch(debugSwitch) {}

    void SetLanguage(std::string_view id) override;
    void SetMusicOn(bool on) override;
    void SetSfxOn(bool on) override;
    void SetTargetingOffset(float value) override;
    bool IsOn() const override;
    void SetOn(bool on) override;
    bool IsLogOn() const override;
    void SetLogOn(bool on) override;
    void Send(const Analytics::Event& event) override;
    void Console(std::string_view line) override;
    void AdView(const Analytics::AdRevenue& ad) override;

  private:
    void SetProperty(const char* name, std::string value, const std::string& line);

    bool debugSwitch;
};

} // namespace Ravik
