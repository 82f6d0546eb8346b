#pragma once
// Library-internal: a small-block pool for tree nodes and their member lists.
// Documents are built of many small nodes that are created and dropped
// together; pooling their blocks keeps parsing and freeing a tree off the
// general allocator. Blocks freed on any thread go to that thread's lists.
// While a document is read, its blocks are laid out one after another in
// chunks of their own, which are emptied as a whole once none of their blocks
// is used any more: a node kept from a document keeps its chunk (64 KB).

#include <cstddef>
#include <memory>
#include <new>

namespace Kelvo::JSON::Detail
{

void* PoolAllocate(std::size_t bytes);
void PoolFree(void* block, std::size_t bytes) noexcept;

// While one exists on a thread, that thread's pool blocks come from document
// chunks.
struct DocumentScope
{
    DocumentScope() noexcept;
    ~DocumentScope();
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;
};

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
