#pragma once
// Library-internal: a small-block pool for tree nodes and their member lists.
// Documents are built of many small nodes that are created and dropped
// together; reusing their blocks keeps parsing and freeing a tree off the
// general allocator. Blocks freed on any thread go to that thread's lists.

#include <cstddef>
#include <memory>
#include <new>

namespace Kelvo::JSON::Detail
{

void* PoolAllocate(std::size_t bytes);
void PoolFree(void* block, std::size_t bytes) noexcept;

template <class T>
struct PoolAllocator
{
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= 16, "pool blocks are 16-byte aligned");
        return static_cast<T*>(PoolAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

// std::make_shared through the pool.
template <class T, class... Args>
std::shared_ptr<T> MakeNode(Args&&... args)
{
    return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace Kelvo::JSON::Detail
