#pragma once
// A scene object: a name, its own active flag and the one it has in the
// hierarchy, a parent and ordered children, a transform, a layer, the scene it
// belongs to and components attached by type in insertion order.
//
// Objects are created and destroyed through the Runtime (or the free functions
// of Runtime.h). Hold them through Handle<Object>; a raw pointer is good only
// within the current callback.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine
{

class Scene;

class Object final : public Trackable
{
  public:
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Runtime& GetRuntime() const { return *runtime; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    // Runs OnActivate / OnDeactivate at once on every component whose state changes
    // (this object's first, then its children's, depth first). Deactivation stops
    // the routines of the affected components.
    void SetActive(bool value);

    // A template (registered, never live) gets no callbacks.
    bool IsTemplate() const;
    // Destroy was called on it or an ancestor; it will be gone after this frame,
    // unless it is moved out from under the destroyed ancestor first.
    bool IsDestroying() const { return destroyPending; }

    int Layer() const { return layer; }
    void SetLayer(int value);

    // A free text that game code compares to tell kinds of object apart (a
    // flight that meets a collider asks whether it is a wall); "Untagged"
    // until set, copied with the object.
    static constexpr std::string_view Untagged = "Untagged";
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    Scene* GetScene() const { return scene; }
    // Keeps this object's root (and all below it) when single scene loads unload
    // the other scenes; the root moves to the runtime's persistent scene.
    void MarkSurviveSceneLoads();

    // --- Hierarchy ---
    Object* Parent() const { return parent; }
    Object* Root();
    // Moves under `newParent` (null: a root of its scene) as the last child. With
    // worldPositionStays the world position, rotation and scale are kept;
    // otherwise the local values are. Refused (logged) when it would make a loop
    // or mix a template with live objects.
    bool SetParent(Object* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    // Null when out of range.
    Object* Child(int index) const;
    int SiblingIndex() const;
    // Negative is 0; an index past the end means last.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // A descendant by a '/'-separated path of names ("Panel/Button"), null if none.
    Object* Find(std::string_view path) const;
    bool IsChildOf(const Object* ancestor) const;

    // --- Transform ---
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 v)
    {
        if (SameBits(localPosition, v)) return;
        localPosition = v;
        WorldChanged();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q)
    {
        if (SameBits(localRotation, q)) return;
        localRotation = q;
        WorldChanged();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 v)
    {
        if (SameBits(localScale, v)) return;
        localScale = v;
        WorldChanged();
    }
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    // The product of the scales up the hierarchy (ignores rotation skew).
    Vector3 LossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Moves on with every change of this object's world transform (its own
    // local transform or parent, or an ancestor's): equal readings mean an
    // unchanged world transform, so derived shapes can be kept between them.
    uint64_t WorldStamp() const
    {
        uint64_t stamp = 0;
        for (const Object* o = this; o; o = o->parent)
            stamp = o->changed > stamp ? o->changed : stamp;
        return stamp;
    }
    // The world stamp split at the object of the chain (this one or an
    // ancestor) whose local transform changed last: that object, its stamp
    // (the world stamp) and the greatest stamp of the others, with the
    // mover's last change of parent among them. While the others stay and the
    // mover keeps its local rotation and scale, the world transform moves only
    // with the mover's local position.
    struct MoveStamps
    {
        const Object* mover;
        uint64_t last, others;
    };
    MoveStamps LastMove() const
    {
        MoveStamps m{this, changed, 0};
        for (const Object* o = parent; o; o = o->parent)
            if (o->changed > m.last)
            {
                m.others = m.last;
                m.last = o->changed;
                m.mover = o;
            }
            else if (o->changed > m.others)
                m.others = o->changed;
        if (m.mover->parentChanged > m.others) m.others = m.mover->parentChanged;
        return m;
    }

    // --- Components ---
    // Constructs T on this object. On a live object its OnCreate runs at once and,
    // when the object is active in the hierarchy, its OnActivate right after.
    template <typename T, typename... Args> T* AddComponent(Args&&... args);

    int ComponentCount() const { return static_cast<int>(components.size()); }
    Component* ComponentAt(int index) const;
    // The first component of type T (or derived from it) on this object, or null.
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    // This object first, then each parent up to the root. Inactive objects are
    // skipped unless includeInactive.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    // This object first, then its descendants depth first in child order.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Calls visit(T&) for each component GetComponentsInChildren would list,
    // in its order, without building the list (for per-frame paths). visit
    // must not change the hierarchy.
    template <typename T, typename Visit> void ForEachComponentInChildren(bool includeInactive, Visit&& visit) const;

  private:
    friend class Runtime;
    friend class Scene;
    friend class Component;
    Object(Runtime& runtime, std::string name);

    void AttachComponent(std::unique_ptr<Component> component);
    // Called on every change of the component list.
    void ComponentsChanged() { lookups.clear(); }
    // Called on every change of the local transform or the parent: stamps the
    // change, so the remembered world transform of this object and of its
    // descendants (each compares the stamps up its parent chain) is computed
    // again on its next read. A write touches nothing below the object.
    void WorldChanged() { changed = ++transformClock; }
    // The remembered world transform is from after every change of this
    // object and its ancestors.
    bool WorldCurrent() const
    {
        if (!world.valid) return false;
        for (const Object* o = this; o; o = o->parent)
            if (o->changed > world.stamp) return false;
        return true;
    }
    void EnsureWorld() const
    {
        if (!WorldCurrent()) UpdateWorld();
    }
    void UpdateWorld() const;
    // Setting a value bit for bit equal to the current one changes nothing (the
    // math types' == is approximate, so it cannot tell).
    template <typename T> static bool SameBits(const T& a, const T& b)
    {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }

    Runtime* runtime;
    std::string name;
    Scene* scene = nullptr;
    Object* parent = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
    // GetComponent's answers (the cast pointer, or null) by requested type, so
    // a per-frame lookup does not cast through every component again; emptied
    // whenever the component list changes.
    mutable std::vector<std::pair<const std::type_info*, void*>> lookups;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    // The world transform as the parent chain gives it, kept until the local
    // transform of this object or an ancestor changes; each value is the one
    // the same formula computes from the parent's, so reads are bit for bit
    // what a walk up the hierarchy gives. Main thread only, as every object.
    struct World
    {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        // The clock when it was computed.
        uint64_t stamp = 0;
        bool valid = false;
    };
    mutable World world;
    // The clock at the last change of the local transform or the parent, and
    // at the last change of the parent.
    uint64_t changed = 0, parentChanged = 0;
    static inline uint64_t transformClock = 0;
    int layer = 0;
    std::string tag{Untagged};
    bool activeSelf = true;
    bool destroyPending = false;   // it or an ancestor is to be destroyed
    bool destroyRequested = false; // Destroy was called on it
};

// The originals of an instantiated tree and their copies (objects and components).
class CloneMap
{
  public:
    // The copy of `original`, or `original` itself when it was not in the copied tree.
    template <typename T> T* Remap(T* original) const
    {
        auto it = copies.find(original);
        return it == copies.end() ? original : static_cast<T*>(it->second);
    }
    template <typename T> Handle<T> Remap(const Handle<T>& original) const
    {
        return Handle<T>(Remap(original.Get()));
    }

  private:
    friend class Runtime;
    std::unordered_map<const Trackable*, Trackable*> copies;
};

template <typename T, typename... Args> T* Object::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    if constexpr (std::is_copy_constructible_v<T>)
        raw->cloneFn = [](const Component& c) -> std::unique_ptr<Component>
        { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    AttachComponent(std::move(component));
    return raw;
}

template <typename T> T* Object::GetComponent() const
{
    const std::type_info* type = &typeid(T);
    for (const auto& [asked, found] : lookups)
        if (asked == type) return static_cast<T*>(found);
    T* result = nullptr;
    for (const auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get()))
        {
            result = t;
            break;
        }
    lookups.emplace_back(type, result);
    return result;
}

template <typename T> std::vector<T*> Object::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T> T* Object::GetComponentInParent(bool includeInactive) const
{
    for (const Object* o = this; o; o = o->parent)
        if (includeInactive || o->ActiveInHierarchy())
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T> T* Object::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    for (const auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    for (const auto& child : children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T, typename Visit>
void Object::ForEachComponentInChildren(bool includeInactive, Visit&& visit) const
{
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get())) visit(*t);
    for (const auto& child : children)
        child->ForEachComponentInChildren<T>(includeInactive, visit);
}

template <typename T> std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    ForEachComponentInChildren<T>(includeInactive, [&out](T& t) { out.push_back(&t); });
    return out;
}

template <typename T> T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}
template <typename T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return owner->GetComponentInParent<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return owner->GetComponentInChildren<T>(includeInactive);
}

} // namespace Engine
