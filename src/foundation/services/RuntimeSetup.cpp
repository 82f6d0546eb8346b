#include "foundation/services/RuntimeSetup.h"

#include "platform/InputSettings.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

void RuntimeSetup::Apply()
{
    bool editor = Engine::PlatformInfo::IsEditor();
    Engine::Log::SetStackTraceEnabled(Engine::LogLevel::Message, editor);
    Engine::Log::SetStackTraceEnabled(Engine::LogLevel::Warning, editor);
}

RuntimeSetup* RuntimeSetup::Initialize()
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return nullptr;
    return runtime->EnsureSingleton<RuntimeSetup>(ObjectName);
}

int RuntimeSetup::InstallStartupHook()
{
    return Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, ObjectName, [] { Initialize(); });
}

void MainLoader::OnCreate()
{
    Engine::InputSettings::SetMultiTouchEnabled(false);
}

namespace
{
Engine::Handle<RateUsManager>& RateUsInstance()
{
    static Engine::Handle<RateUsManager> handle;
    return handle;
}
} // namespace

RateUsManager* RateUsManager::instance()
{
    auto& handle = RateUsInstance();
    if (RateUsManager* live = handle.Get(); live && !live->IsDestroying()) return live;
    if (!Engine::Runtime::Current()) return nullptr;
    handle = Engine::CreateObject(ObjectName)->AddComponent<RateUsManager>();
    return handle.Get();
}

void RateUsManager::Rate()
{
    if (RateUsManager* manager = instance()) manager->RateOnPlatform();
}

} // namespace Ravik
