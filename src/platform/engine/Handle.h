#pragma once
// Generation-checked handles to engine-owned things (scene objects, components,
// scenes). A handle names a slot and the generation the slot had when the handle
// was made; once the thing is destroyed the slot's generation moves on and every
// old handle reads as null instead of dangling. Main thread only.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine
{

// Base of everything a Handle can point at. Registers a slot on construction and
// retires it on destruction.
class Trackable
{
  public:
    Trackable();
    Trackable(const Trackable&); // a copy is a new thing with a slot of its own
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable();

    uint32_t SlotIndex() const { return slotIndex; }
    uint32_t SlotGeneration() const { return slotGeneration; }

  private:
    uint32_t slotIndex;
    uint32_t slotGeneration;
};

namespace Detail
{
struct Slot
{
    Trackable* thing = nullptr;
    uint32_t generation = 1;
};
struct SlotTable
{
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    std::size_t live = 0;
};
// Every slot; constant-initialised, so trackables made during static
// initialisation find it ready. Read inline: handles resolve on every use.
extern constinit SlotTable slotTable;

// Looks up a live slot; null when the generation no longer matches.
inline Trackable* ResolveSlot(uint32_t index, uint32_t generation)
{
    if (index >= slotTable.slots.size()) return nullptr;
    const Slot& s = slotTable.slots[index];
    return s.generation == generation ? s.thing : nullptr;
}
std::size_t LiveSlotCount();
} // namespace Detail

template <typename T> class Handle
{
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* thing)
    {
        if (thing)
        {
            index = thing->SlotIndex();
            generation = thing->SlotGeneration();
        }
    }
    template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Handle(const Handle<U>& other)
        : Handle(other.Get())
    {
    }

    // The thing, or null once it is destroyed.
    T* Get() const
    {
        if (generation == 0) return nullptr;
        return static_cast<T*>(Detail::ResolveSlot(index, generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    void Reset() { index = generation = 0; }

    // Two handles are equal when they name the same thing, or both read null.
    template <typename U> bool operator==(const Handle<U>& other) const
    {
        const void* a = Get();
        const void* b = other.Get();
        return a == b;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    uint32_t Index() const { return index; }
    uint32_t Generation() const { return generation; }

  private:
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live slot
};

// A handle to a derived type when the thing is one, else null.
template <typename T, typename U> Handle<T> HandleCast(const Handle<U>& h)
{
    return Handle<T>(dynamic_cast<T*>(h.Get()));
}

} // namespace Engine
