#include "online/OnlineHooks.h"

#include "foundation/content/RecordFields.h"
#include "online/Auth.h"
#include "online/DynamoDB.h"
#include "online/FacebookAuth.h"
#include "online/Lambda.h"
#include "online/RemoteConfigManager.h"
#include "online/SocialAuth.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

namespace
{
Engine::StartupHookSet& Hooks()
{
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
    });
}

void OnlineHooks::Uninstall()
{
    Hooks().Uninstall();
}

bool OnlineHooks::Installed()
{
    return Hooks().Installed();
}

void RegisterOnlineComponents()
{
    Kelvo::Content::RecordFields::RegisterComponent<FacebookAuthLoader>("FacebookAuthLoader");
}

} // namespace Ravik
