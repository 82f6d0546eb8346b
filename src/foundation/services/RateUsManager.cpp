/*
 * Finds the rate prompt, or creates it on demand, through one shared handle, so a manager lost
 * with its scene is replaced on the next call.
 */
#include "foundation/services/RateUsManager.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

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
    // A manager already being destroyed counts as absent.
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
