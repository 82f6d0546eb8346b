#include "foundation/services/ServiceHooks.h"

#include <vector>

#include "foundation/services/MainThreadDispatcher.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/engine/Runtime.h"

namespace Kelvo
{

namespace
{
std::vector<int>& Tokens()
{
    static std::vector<int> tokens;
    return tokens;
}
} // namespace

void ServiceHooks::Install()
{
    if (Installed()) return;
    using Engine::StartupHooks;
    using Engine::StartupTiming;
    Tokens().push_back(StartupHooks::Register(
        StartupTiming::BeforeSceneLoad, MainThreadDispatcher::ObjectName, &MainThreadDispatcher::Initialize));
    Tokens().push_back(StartupHooks::Register(StartupTiming::BeforeSceneLoad, NetworkDateTime::ObjectName,
                                              &NetworkDateTime::Initialize));
}

void ServiceHooks::Uninstall()
{
    for (int token : Tokens())
        Engine::StartupHooks::Unregister(token);
    Tokens().clear();
}

bool ServiceHooks::Installed()
{
    return !Tokens().empty();
}

} // namespace Kelvo
