/*
 * Keeps one process-wide set of start-up hooks, each a timing, a name and a function, and installs
 * or removes the set as a whole. Separately, it registers component types under the names scene
 * data uses for them.
 */
#include "online/OnlineHooks.h"

#include "foundation/content/RecordFields.h"
#include "foundation/services/Analytics.h"
#include "online/AdsManager.h"
#include "online/AnalyticsBehaviour.h"
#include "online/Auth.h"
#include "online/DynamoDB.h"
#include "online/FacebookAuth.h"
#include "online/Lambda.h"
#include "online/LocalNotificationsManager.h"
#include "online/RemoteConfigManager.h"
#include "online/SocialAuth.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

namespace
{
Engine::StartupHookSet& Hooks()
{
    // Built on the first call and shared by Install, Uninstall and Installed, so all three speak
    // of the same set.
    static Engine::StartupHookSet hooks;
    return hooks;
}
} // namespace

void OnlineHooks::Install()
{
    using Engine::StartupTiming;
    Hooks().Install({
        {StartupTiming::AfterSceneLoad, AWS::Lambda::ObjectName, &AWS::Lambda::Initialize},
        {StartupTiming::AfterSceneLoad, AWS::Auth::ObjectName, &AWS::Auth::Initialize},
        {StartupTiming::AfterSceneLoad, AWS::DynamoDB::ObjectName, &AWS::DynamoDB::Initialize},
        {StartupTiming::AfterSceneLoad, RemoteConfigManager::ObjectName, &RemoteConfigManager::Initialize},
        {StartupTiming::AfterSceneLoad, SocialAuth::ObjectName, &SocialAuth::Load},
        {StartupTiming::AfterSceneLoad, FacebookAuth::ObjectName, &FacebookAuth::Initialize},
        {StartupTiming::AfterSceneLoad, AnalyticsHookName, &Analytics::Initialize},
    });
}

void OnlineHooks::Uninstall()
{
    Hooks().Uninstall();
    // Analytics is undone by an explicit call, whereas RemoteConfigManager and SocialAuth forget
    // their instances in OnDestroyed.
    Analytics::Uninitialize();
}

bool OnlineHooks::Installed()
{
    return Hooks().Installed();
}

void RegisterOnlineComponents()
{
    using Kelvo::Content::RecordFields;
    // The texts are what scene data is matched against, so renaming a class must not change its
    // text here.
    RecordFields::RegisterComponent<FacebookAuthLoader>("FacebookAuthLoader");
    RecordFields::RegisterComponent<AnalyticsBehaviour>("AnalyticsBehaviour");
    RecordFields::RegisterComponent<AdsManagerLoader>("AdsManagerLoader");
    RecordFields::RegisterComponent<LocalNotificationsManager>("LocalNotificationsManager");
}

} // namespace Ravik
