/*
 * Collects lights by walking the current runtime's loaded scenes in index order, then its
 * persistent scene; without a runtime the result is empty.
 */
#include "platform/render/Light.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace Engine
{

std::vector<Light*> Light::FindAll(bool includeInactive)
{
    std::vector<Light*> found;
    Runtime* runtime = Runtime::Current();
    if (!runtime) return found;
    auto search = [&](const Scene* scene)
    {
        for (Object* root : scene->Roots())
        {
            // A root being destroyed is passed over with its whole subtree, so its lights are not
            // returned.
            if (root->IsDestroying()) continue;
            std::vector<Light*> lights = root->GetComponentsInChildren<Light>(includeInactive);
            found.insert(found.end(), lights.begin(), lights.end());
        }
    };
    for (int i = 0; i < runtime->SceneCount(); ++i)
        if (const Scene* scene = runtime->SceneAt(i); scene && scene->IsLoaded()) search(scene);
    search(runtime->PersistentScene());
    return found;
}

} // namespace Engine
