/*
 * Writes the current manifest to the stored settings on application pause and on teardown, through
 * one scene object that instance() finds or creates.
 */
#include "assets/ManifestBehaviour.h"

#include "assets/Manifest.h"
#include "platform/engine/Runtime.h"

namespace Kelvo::AssetSystem
{

namespace
{

Engine::Handle<ManifestBehaviour>& InstanceHandle()
{
    static Engine::Handle<ManifestBehaviour> handle;
    return handle;
}

} // namespace

ManifestBehaviour* ManifestBehaviour::instance()
{
    auto& handle = InstanceHandle();
    // A host already being destroyed is not reused; the handle is then refilled from the runtime.
    if (ManifestBehaviour* existing = handle.Get(); existing && !existing->IsDestroying()) return existing;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return nullptr;
    ManifestBehaviour* created = runtime->EnsureSingleton<ManifestBehaviour>(ObjectName);
    handle = created;
    return created;
}

void ManifestBehaviour::Load()
{
    instance();
}

void ManifestBehaviour::OnAppPause(bool paused)
{
    // A call with false, on resume, saves nothing.
    if (paused) Manifest::SaveCurrent();
}

void ManifestBehaviour::OnDestroyed()
{
    Manifest::SaveCurrent();
}

} // namespace Kelvo::AssetSystem
