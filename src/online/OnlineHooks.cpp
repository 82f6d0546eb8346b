#include "online/OnlineHooks.h"

#include <vector>

#include "foundation/content/RecordFields.h"
#include "online/FacebookAuth.h"
#include "online/Lambda.h"
#include "online/SocialAuth.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

namespace
{
std::vector<int>& Tokens()
{
    static std::vector<int> tokens;
    return tokens;
}
} // namespace

void OnlineHooks::Install()
{
    if (Installed()) return;
    using Engine::StartupHooks;
    using Engine::StartupTiming;
    Tokens().push_back(StartupHooks::Register(StartupTiming::AfterSceneLoad, AWS::Lambda::ObjectName,
                                              &AWS::Lambda::Initialize));
    Tokens().push_back(
        StartupHooks::Register(StartupTiming::AfterSceneLoad, SocialAuth::ObjectName, &SocialAuth::Load));
    Tokens().push_back(StartupHooks::Register(StartupTiming::AfterSceneLoad, FacebookAuth::ObjectName,
                                              &FacebookAuth::Initialize));
}

void OnlineHooks::Uninstall()
{
    for (int token : Tokens())
        Engine::StartupHooks::Unregister(token);
    Tokens().clear();
}

bool OnlineHooks::Installed()
{
    return !Tokens().empty();
}

void RegisterOnlineComponents()
{
    Kelvo::Content::RecordFields::RegisterComponent<FacebookAuthLoader>("FacebookAuthLoader");
}

} // namespace Ravik
