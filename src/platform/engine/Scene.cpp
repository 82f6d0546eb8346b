/*
 * Hands out a scene's roots as raw pointers while the scene keeps ownership, and creates new roots
 * by making itself the runtime's build target for one call.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Runtime.h"

namespace Engine
{

Scene::Scene(Runtime& runtime, std::string path, std::string name)
    : runtime(&runtime), path(std::move(path)), name(std::move(name))
{
}

Scene::~Scene() = default;

int Scene::RootCount() const
{
    return static_cast<int>(roots.size());
}

Object* Scene::Root(int index) const
{
    return index >= 0 && index < RootCount() ? roots[static_cast<size_t>(index)].get() : nullptr;
}

std::vector<Object*> Scene::Roots() const
{
    // A separate list, so a caller can add or move roots while looping over it.
    std::vector<Object*> out;
    for (const auto& r : roots)
        out.push_back(r.get());
    return out;
}

Object* Scene::CreateObject(std::string objectName)
{
    // Saved and restored, so a call made during another scene's build leaves that build's target
    // unchanged.
    Scene* previous = runtime->buildingScene;
    runtime->buildingScene = this;
    Object* o = runtime->CreateObject(std::move(objectName));
    runtime->buildingScene = previous;
    return o;
}

void SceneOperation::SetPriority(int value)
{
    priority = value;
}

void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback)
{
    if (!callback) return;
    if (done)
        callback(*this);
    else
        completed.Add(std::move(callback));
}

} // namespace Engine
