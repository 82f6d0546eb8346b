#pragma once
// The shared body of the battle object pools: a singleton component on a scene
// object of its own, created on first use, holding stored objects per
// object-template name. A stored object is inactive and sits under the pool's
// object (or without a parent, where the pool says so); a taken one is active
// and belongs to its user until returned.
//
// The storage is a hash map looked up by name; nothing here creates, preloads
// or destroys in the map's order, so the engine's passes (creation order) stay
// the same from run to run.
//
// Derived supplies: ClassName, ObjectName, Type (the template folder), and the
// switches Fifo (take the first returned), StampId (write the name into the
// object's id), DetachOnTake, DetachOnPush (store without a parent) and
// KnownNameOnPush (refuse a return under a name never taken).

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

namespace BattleCore
{

template <class Derived, class T> class BattleObjectPool : public Engine::Component
{
  public:
    // {0} the pool's class, {1} the template name.
    static constexpr const char* TemplateNotFoundText = "{0}.Pool({1}) template NOT found!";

    // The singleton; a new pool object in the active scene when there is none.
    static Derived* Instance()
    {
        if (Derived* existing = instance.Get(); existing && !existing->IsDestroying()) return existing;
        Engine::Object* object = Engine::CreateObject(Derived::ObjectName);
        Derived* pool = object->AddComponent<Derived>();
        instance = pool;
        pool->Created();
        return pool;
    }
    // The singleton when one exists (no creation).
    static Derived* Existing() { return instance.Get(); }

    // How many objects are stored under the name (0 for a name never asked for).
    int32_t StoredCount(std::string_view name) const
    {
        auto it = storage.find(std::string(name));
        return it == storage.end() ? 0 : static_cast<int32_t>(it->second.size());
    }

    // A stored copy of the template, left in the pool (null when none is stored).
    const T* StoredCopy(std::string_view name) const
    {
        auto it = storage.find(std::string(name));
        if (it == storage.end()) return nullptr;
        for (const Engine::Handle<T>& stored : it->second)
            if (const T* object = stored.Get(); object && !object->IsDestroying()) return object;
        return nullptr;
    }

    // The template names this pool has made an object of, sorted: a battle
    // warmed up before it starts adds none while it runs.
    std::vector<std::string> CreatedNames() const { return {created.begin(), created.end()}; }
    // How many objects this pool has made in all.
    int64_t CreatedCount() const { return createdCount; }

    void OnDestroyed() override
    {
        if (instance.Get() == this) instance.Reset();
        storage.clear();
        created.clear();
    }

  protected:
    using Storage = std::deque<Engine::Handle<T>>;

    // Derived's own set-up right after creation (the unit pool preloads).
    void Created() {}

    // An active object of the template `name`; null (logged) when the template
    // is missing, so callers skip the step that needed it.
    T* TakeNamed(const std::string& name)
    {
        Storage& stored = storage[name];
        T* object = PopLive(stored);
        if (!object)
        {
            object = Create(name);
            if (!object) return nullptr;
        }
        object->SetInPool(false);
        Engine::Object* o = object->GetObject();
        if (Derived::DetachOnTake) o->SetParent(nullptr);
        o->SetActive(true);
        return object;
    }

    void PushNamed(const std::string& name, T* object)
    {
        if (!object) return;
        Engine::Object* o = object->GetObject();
        if constexpr (Derived::DetachOnPush)
            o->SetParent(nullptr);
        else
            o->SetParent(GetObject());
        o->SetActive(false);
        if (object->InPool()) return;
        auto it = storage.find(name);
        if (it == storage.end())
        {
            if constexpr (Derived::KnownNameOnPush)
            {
                static_cast<Derived*>(this)->LogUnknownName(name, object);
                return;
            }
            it = storage.emplace(name, Storage{}).first;
        }
        object->SetInPool(true);
        it->second.push_back(Engine::Handle<T>(object));
    }

    // At least `count` stored under the name afterwards.
    void PreloadNamed(const std::string& name, int32_t count)
    {
        int32_t have = StoredCount(name);
        if (have >= count) return;
        std::vector<T*> taken;
        for (int32_t i = have; i < count; ++i)
            if (T* object = TakeNamed(name)) taken.push_back(object);
        for (T* object : taken)
            PushNamed(name, object);
    }

  private:
    // Front for a first-in-first-out pool, back otherwise; copies destroyed
    // from outside (their scene went) are dropped on the way.
    static T* PopLive(Storage& stored)
    {
        while (!stored.empty())
        {
            Engine::Handle<T> h;
            if (Derived::Fifo)
            {
                h = stored.front();
                stored.pop_front();
            }
            else
            {
                h = stored.back();
                stored.pop_back();
            }
            if (T* object = h.Get(); object && !object->IsDestroying()) return object;
        }
        return nullptr;
    }

    T* Create(const std::string& name)
    {
        Engine::Object* copy = Kelvo::ResourceManager::Instantiate<Engine::Object>(name, Derived::Type);
        T* object = copy ? copy->GetComponent<T>() : nullptr;
        if (!object)
        {
            if (copy) Engine::Destroy(copy);
            Engine::Log::Error(Engine::Format(TemplateNotFoundText, Derived::ClassName, name));
            return nullptr;
        }
        GetObject()->GetRuntime().MoveObjectToScene(copy, GetObject()->GetScene());
        created.insert(name);
        ++createdCount;
        if constexpr (Derived::StampId) object->id = name;
        return object;
    }

    static inline Engine::Handle<Derived> instance;
    std::unordered_map<std::string, Storage> storage;
    std::set<std::string> created;
    int64_t createdCount = 0;
};

} // namespace BattleCore
