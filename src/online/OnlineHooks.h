#pragma once
// Registers the start-up hooks of the online services, so every engine runtime
// creates them after the first scene's objects and before their first frame:
// the function client's "[AWS]Lambda", the identity service's "[AWS]Auth", the
// cloud table's "[AWS]DynamoDB", the remote configuration's "RemoteConfigManager",
// the platform sign-in's "SocialAuth", the social SDK's "[Facebook]FacebookAuth"
// and the analytics screen and popup reports ("Analytics").

namespace Ravik
{

class OnlineHooks
{
  public:
    static constexpr const char* AnalyticsHookName = "Analytics";
    // Idempotent.
    static void Install();
    // Removes the hooks again (tests).
    static void Uninstall();
    static bool Installed();
};

// Registers the online components that scenes written as data may name
// ("FacebookAuthLoader", "AnalyticsBehaviour", "AdsManagerLoader",
// "LocalNotificationsManager").
void RegisterOnlineComponents();

} // namespace Ravik
