/*
 * Brings up the social SDK when the component is created. An SDK that is already initialised is
 * activated at once; otherwise activation waits for the Init callback.
 */
#include "online/FacebookAuth.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/social/SocialSdk.h"

namespace Ravik
{

using Engine::SocialSdk;

void FacebookAuth::OnCreate()
{
    PersistentService::OnCreate();
    Engine::Log::Message(Engine::Format(InitializedText, SocialSdk::IsInitialized()));
    if (SocialSdk::IsInitialized()) return SocialSdk::ActivateApp();
    SocialSdk::Init(
        []
        {
            // Asks the SDK again, because the callback receives no result of its own.
            Engine::Log::Message(Engine::Format(InitializedText, SocialSdk::IsInitialized()));
            if (SocialSdk::IsInitialized())
                SocialSdk::ActivateApp();
            else
                Engine::Log::Error(InitFailedText);
        });
}

} // namespace Ravik
