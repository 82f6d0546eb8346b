#include "online/FacebookAuth.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/social/SocialSdk.h"

namespace Ravik
{

using Engine::SocialSdk;

FacebookAuth* FacebookAuth::instance = nullptr;

void FacebookAuth::Initialize()
{
    Instance();
}

FacebookAuth* FacebookAuth::Instance()
{
    if (instance) return instance;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return nullptr;
    return runtime->EnsureSingleton<FacebookAuth>(ObjectName);
}

void FacebookAuth::OnCreate()
{
    if (instance) return;
    instance = this;
    Engine::Log::Message(Engine::Format(InitializedText, SocialSdk::IsInitialized()));
    if (SocialSdk::IsInitialized()) return SocialSdk::ActivateApp();
    SocialSdk::Init(
        []
        {
            Engine::Log::Message(Engine::Format(InitializedText, SocialSdk::IsInitialized()));
            if (SocialSdk::IsInitialized())
                SocialSdk::ActivateApp();
            else
                Engine::Log::Error(InitFailedText);
        });
}

void FacebookAuth::OnDestroyed()
{
    if (instance == this) instance = nullptr;
}

} // namespace Ravik
