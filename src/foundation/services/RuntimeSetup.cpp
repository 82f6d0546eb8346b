/*
 * Ties log stack traces to whether the program runs in the editor. The start-up hook calls
 * Initialize, which ensures the singleton object, and that component calls Apply on its first
 * frame.
 */
#include "foundation/services/RuntimeSetup.h"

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
    // Without a runtime nothing is created, and the hook ignores the null.
    if (!runtime) return nullptr;
    return runtime->EnsureSingleton<RuntimeSetup>(ObjectName);
}

int RuntimeSetup::InstallStartupHook()
{
    return Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, ObjectName,
                                          [] { Initialize(); });
}

} // namespace Ravik
