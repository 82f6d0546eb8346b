#pragma once
// Recycles copies of one template (an object template outside the scene, or a
// child already placed in the scene, which then becomes the first item): items
// are pulled out under a parent and pushed back under a holder object instead
// of being created and destroyed. The pool never changes an item's active
// state; idle items are hidden only where the holder is inactive.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace Kelvo
{

// Raised with an item (a transform: its scene object).
using TransformEvent = Engine::Event<Engine::Object*>;

class TPool : public Engine::Component
{
  public:
    TPool() = default;
    TPool(const TPool& other);

    // --- Scene data ---
    Engine::Handle<Engine::Object> sample;
    bool autoInit = false;
    bool sampleIsTemplate = false;
    Engine::Handle<Engine::Object> pool_on;  // the pool's own object when unset
    Engine::Handle<Engine::Object> pool_off; // may be unset: no parent
    int32_t appendOffset = 0;
    TransformEvent onPool;
    TransformEvent onPush;

    // --- State ---
    bool initialized = false;
    std::vector<Engine::Handle<Engine::Object>> itemsPool; // top = back
    std::vector<Engine::Handle<Engine::Object>> itemsActive;
    std::vector<Engine::Handle<Engine::Object>> itemsAll;

    // Runs once.
    void Initialize();
    Engine::Object* Pull(Engine::Object* parent = nullptr);
    template <typename T> T* Pull(Engine::Object* parent = nullptr)
    {
        Engine::Object* item = Pull(parent);
        return item ? item->template GetComponent<T>() : nullptr;
    }
    void Push(Engine::Object* item);
    void Activate(int32_t count);

    int32_t Count() const { return static_cast<int32_t>(itemsActive.size()); }
    // The active item at index; std::out_of_range outside 0..Count-1.
    Engine::Object* operator[](int32_t index) const;
    template <typename T> T* GetItemAs(int32_t index) const
    {
        return (*this)[index]->template GetComponent<T>();
    }
    void Iterate(const std::function<void(int32_t, Engine::Object*)>& loop) const;
    template <typename T> void Iterate(const std::function<void(int32_t, T*)>& loop) const
    {
        Iterate([&](int32_t i, Engine::Object* o) { loop(i, o ? o->template GetComponent<T>() : nullptr); });
    }
    void IterateAll(const std::function<void(int32_t, Engine::Object*)>& loop) const;
    bool HasItem(const Engine::Object* item) const;
    // Does nothing: items live as long as the pool's holder.
    void DestroyInstances() {}

    void OnCreate() override;
    void RemapReferences(const Engine::CloneMap& map) override;
};

// One pool per template on a persistent object, so any code can pull a copy of
// a template without setting up a pool.
class TPoolBatch : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "TPoolBatch";
    static constexpr const char* PoolNamePrefix = "TPool-";

    TPoolBatch() = default;

    static TPoolBatch* instance();
    static Engine::Object* Pull(Engine::Object* sample);
    template <typename T> static T* Pull(const T* sample)
    {
        Engine::Object* item = sample ? Pull(sample->GetObject()) : nullptr;
        return item ? item->template GetComponent<T>() : nullptr;
    }
    static void Push(Engine::Object* instance);
    static void Push(Engine::Component* instance);
    // The pool of a template, or null.
    static TPool* PoolFor(const Engine::Object* sample);

  private:
    Engine::Object* PullFrom(Engine::Object* sample);
    static Engine::Handle<TPoolBatch> _instance;
    // In creation order: the order a push searches them.
    std::vector<std::pair<Engine::Handle<Engine::Object>, Engine::Handle<TPool>>> dict;
};

} // namespace Kelvo
