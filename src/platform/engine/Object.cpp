/*
 * Implements the tree of scene objects: activation, sibling order, path search, reparenting and
 * transforms. A parent owns its children and a scene owns its roots, so moving an object means
 * moving its unique_ptr from one list to another. World position, rotation and scale are cached
 * values, built from the local ones and the parent's world values. Changes of activity are passed
 * on to the runtime, except for objects in a template scene.
 */
#include "platform/engine/Object.h"

#include <algorithm>

#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

namespace Engine
{
namespace
{
// Component-wise a / b; 0 where b is 0 (a collapsed axis cannot be undone).
Vector3 InverseScale(Vector3 a, Vector3 b)
{
    return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}
} // namespace

Object::Object(Runtime& runtime, std::string name) : runtime(&runtime), name(std::move(name)) {}

Object::~Object()
{
    // Children first, then own components, so nothing outlives its parent.
    children.clear();
    ComponentsChanged();
    components.clear();
    ComponentsChanged();
}

bool Object::ActiveInHierarchy() const
{
    // One inactive ancestor is enough to make the whole branch below it inactive, whatever the
    // flags there say.
    for (const Object* o = this; o; o = o->parent)
        if (!o->activeSelf) return false;
    return true;
}

void Object::SetActive(bool value)
{
    if (activeSelf == value) return;
    // Only this object's own flag changes; descendants keep theirs, so they return to their former
    // state when it is switched on again.
    activeSelf = value;
    if (!IsTemplate()) runtime->RefreshActivation(this);
}

bool Object::IsTemplate() const
{
    return scene && scene->templates;
}

void Object::SetLayer(int value)
{
    if (value < 0 || value >= Layers::Count)
    {
        Log::Error(Format("Object.SetLayer({0}): a layer is between 0 and 31", value));
        return;
    }
    layer = value;
}

void Object::MarkSurviveSceneLoads()
{
    // Works on the root, so calling this on a child carries its whole tree along.
    Object* root = Root();
    if (root->IsTemplate() || root->scene == runtime->persistentScene.get()) return;
    runtime->MoveObjectToScene(root, runtime->persistentScene.get());
}

Object* Object::Root()
{
    Object* o = this;
    while (o->parent)
        o = o->parent;
    return o;
}

Object* Object::Child(int index) const
{
    return index >= 0 && index < ChildCount() ? children[static_cast<size_t>(index)].get() : nullptr;
}

int Object::SiblingIndex() const
{
    // A root's siblings are the other roots of its scene, so an object without a parent must be in
    // a scene here.
    const auto& list = parent ? parent->children : scene->roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::SetSiblingIndex(int index)
{
    auto& list = parent ? parent->children : scene->roots;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // Ownership is taken out first; erasing the entry while it still held the object would destroy
    // it.
    auto owned = std::move(*it);
    list.erase(it);
    // The index counts in the list without this object, which is its final position: moving A to 2
    // in A B C D gives B C A D. Too large an index puts it last, a negative one first.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
}

// Descends one name at a time, taking the first child that matches and never going back to try a
// later one of the same name. Empty parts are skipped, so "a//b" equals "a/b", and a path without
// any name gives null.
Object* Object::Find(std::string_view path) const
{
    const Object* o = this;
    while (!path.empty())
    {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (const auto& c : o->children)
            if (c->name == part)
            {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        o = next;
    }
    return o == this ? nullptr : const_cast<Object*>(o);
}

bool Object::IsChildOf(const Object* ancestor) const
{
    // Starts at the parent, so an object does not count as its own child.
    for (const Object* o = parent; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
}

// Returns true also when the parent is already the requested one. Both refusals come before the
// first change, so false means the tree is as it was.
bool Object::SetParent(Object* newParent, bool worldPositionStays)
{
    if (newParent == parent) return true;
    if (newParent && (newParent == this || newParent->IsChildOf(this)))
    {
        Log::Error(
            Format("Object.SetParent: '{0}' cannot become a child of itself or of its own child", name));
        return false;
    }
    if (newParent && newParent->IsTemplate() != IsTemplate())
    {
        Log::Error(Format("Object.SetParent: '{0}' and '{1}' are not both templates or both live", name,
                          newParent->name));
        return false;
    }
    // Read before the relinking, while the old parent still determines them.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    auto& from = parent ? parent->children : scene->roots;
    // From the back: pools take back the child they gave last.
    auto rit = std::find_if(from.rbegin(), from.rend(), [this](const auto& p) { return p.get() == this; });
    // A reverse iterator's base lies one past its element, so stepping once more before taking the
    // base yields the forward iterator to the same entry.
    auto it = std::next(rit).base();
    auto owned = std::move(*it);
    from.erase(it);
    parent = newParent;
    WorldChanged();
    parentChanged = changed;
    // With a null parent the object becomes a root of the scene it is already in.
    Scene* newScene = newParent ? newParent->scene : scene;
    (newParent ? newParent->children : newScene->roots).push_back(std::move(owned));
    runtime->SetSceneOfTree(this, newScene);

    // When this is false the local values are kept, so the object moves to wherever they put it
    // under the new parent.
    if (worldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // A world scale of 2 under a parent scaled by 4 becomes a local 0.5; an axis on which the
        // parent has scale 0 gets 0.
        localScale = parent ? InverseScale(worldScale, parent->LossyScale()) : worldScale;
        WorldChanged();
    }
    if (!IsTemplate())
    {
        // Goes with a new parent that is being destroyed; leaves a destroyed old one.
        runtime->RecomputeDestroyPending(this);
        runtime->RefreshActivation(this);
    }
    return true;
}

// Brings the parent's cache up to date first, which may climb as far as the root. Example: local x
// 3 under an unrotated parent at x 10 with scale 2 gives world x 10 + 3 * 2 = 16.
void Object::UpdateWorld() const
{
    if (parent)
    {
        parent->EnsureWorld();
        const World& up = parent->world;
        // The parent's TransformPoint, rotation product and scale product.
        world.position = up.position + up.rotation * Vector3::Scale(localPosition, up.scale);
        world.rotation = up.rotation * localRotation;
        world.scale = Vector3::Scale(up.scale, localScale);
    }
    else
    {
        world.position = localPosition;
        world.rotation = localRotation;
        world.scale = localScale;
    }
    world.stamp = transformClock;
    world.valid = true;
}

Vector3 Object::Position() const
{
    EnsureWorld();
    return world.position;
}

void Object::SetPosition(Vector3 value)
{
    SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

Quaternion Object::Rotation() const
{
    EnsureWorld();
    return world.rotation;
}

void Object::SetRotation(Quaternion value)
{
    // World rotation is parent * local, so the parent's inverse must stand on the left; quaternion
    // products depend on order.
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * value : value);
}

Vector3 Object::LossyScale() const
{
    EnsureWorld();
    return world.scale;
}

Vector3 Object::TransformPoint(Vector3 local) const
{
    EnsureWorld();
    return world.position + world.rotation * Vector3::Scale(local, world.scale);
}

Vector3 Object::InverseTransformPoint(Vector3 point) const
{
    // Undoes TransformPoint's steps in reverse: position, then rotation, then scale. For an
    // unrotated object at x 10 with scale 2, world x 16 gives back 3.
    return InverseScale(Quaternion::Inverse(Rotation()) * (point - Position()), LossyScale());
}

Component* Object::ComponentAt(int index) const
{
    return index >= 0 && index < ComponentCount() ? components[static_cast<size_t>(index)].get() : nullptr;
}

void Object::AttachComponent(std::unique_ptr<Component> component)
{
    // Keeps the plain pointer, since the unique_ptr is empty once moved into the list.
    Component* c = component.get();
    c->owner = this;
    components.push_back(std::move(component));
    ComponentsChanged();
    // Comes last, so the runtime meets a component that already has its owner and its place in the
    // list.
    runtime->ComponentAttached(c);
}

} // namespace Engine
