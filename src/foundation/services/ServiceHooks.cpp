/*
 * Keeps the start-up hooks of two services in one shared set, which installs and removes them
 * together and reports its state.
 */
#include "foundation/services/ServiceHooks.h"

#include "foundation/services/MainThreadDispatcher.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/engine/Runtime.h"

namespace Kelvo
{

namespace
{
Engine::StartupHookSet& Hooks()
{
    // Built on first use, so Install also works during the static initialisation of another source
    // file.
    static Engine::StartupHookSet hooks;
    return hooks;
}
} // namespace

void ServiceHooks::Install()
{
    using Engine::StartupTiming;
    Hooks().Install({
        {StartupTiming::BeforeSceneLoad, MainThreadDispatcher::ObjectName, &MainThreadDispatcher::Initialize},
        {StartupTiming::BeforeSceneLoad, NetworkDateTime::ObjectName, &NetworkDateTime::Initialize},
    });
}

void ServiceHooks::Uninstall()
{
    Hooks().Uninstall();
}

bool ServiceHooks::Installed()
{
    return Hooks().Installed();
}

} // namespace Kelvo
