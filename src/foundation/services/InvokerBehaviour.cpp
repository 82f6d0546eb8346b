/*
 * Hands the scheduler's two callbacks to one scene object: Init stores them, each frame runs the
 * first, and destruction runs the second at most once.
 */
#include "foundation/services/InvokerBehaviour.h"

#include <utility>

#include "platform/engine/Runtime.h"

namespace Kelvo
{

Engine::Handle<InvokerBehaviour> InvokerBehaviour::instance;

void InvokerBehaviour::Init(std::function<void()> update, std::function<void()> destroy)
{
    if (instance) return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Without a current runtime no host is created and the callbacks just passed are dropped; a
    // later call can still succeed.
    if (!runtime) return;
    Engine::Object* object = runtime->CreateObject(ObjectName);
    object->MarkSurviveSceneLoads();
    InvokerBehaviour* host = object->AddComponent<InvokerBehaviour>();
    instance = host;
    host->update = std::move(update);
    host->destroy = std::move(destroy);
}

void InvokerBehaviour::OnFrame()
{
    if (update) update();
}

void InvokerBehaviour::OnDestroyed()
{
    // Taken out first: the callback forgets the scheduler that owns `update`.
    auto callback = std::exchange(destroy, {});
    update = nullptr;
    if (callback) callback();
}

} // namespace Kelvo
