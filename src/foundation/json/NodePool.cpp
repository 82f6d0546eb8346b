#include "foundation/json/NodePool.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace Kelvo::JSON::Detail
{

namespace
{

constexpr std::size_t Granule = 16;
constexpr std::size_t MaxPooled = 512;
constexpr std::size_t Classes = MaxPooled / Granule;
constexpr std::size_t ChunkBytes = 64 * 1024;

struct FreeBlock
{
    FreeBlock* next;
};

// Chunks are never returned: blocks of a chunk may be in use on other threads
// when the thread that carved them ends. They stay listed here so the memory
// is reachable, not leaked, and is reused through the free lists.
std::mutex chunkMutex;
std::vector<void*>& Chunks()
{
    static std::vector<void*>* chunks = new std::vector<void*>();
    return *chunks;
}

struct ThreadPool
{
    FreeBlock* free[Classes] = {};
    char* bump = nullptr;
    char* bumpEnd = nullptr;

    void* Carve(std::size_t size)
    {
        if (static_cast<std::size_t>(bumpEnd - bump) < size)
        {
            void* chunk = std::aligned_alloc(Granule, ChunkBytes);
            if (!chunk)
                throw std::bad_alloc();
            {
                std::lock_guard<std::mutex> lock(chunkMutex);
                Chunks().push_back(chunk);
            }
            bump = static_cast<char*>(chunk);
            bumpEnd = bump + ChunkBytes;
        }
        void* block = bump;
        bump += size;
        return block;
    }
};

thread_local ThreadPool pool;

} // namespace

// Under the address sanitizer every block comes from the general allocator,
// so use-after-free and leaks of nodes stay visible.
#if defined(__SANITIZE_ADDRESS__)
#define KELVO_JSON_NO_POOL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_JSON_NO_POOL 1
#endif
#endif
#ifdef KELVO_JSON_NO_POOL
constexpr bool UsePool = false;
#else
constexpr bool UsePool = true;
#endif

void* PoolAllocate(std::size_t bytes)
{
    if (!UsePool || bytes == 0 || bytes > MaxPooled)
        return ::operator new(bytes, std::align_val_t(Granule));
    std::size_t c = (bytes - 1) / Granule;
    if (FreeBlock* b = pool.free[c])
    {
        pool.free[c] = b->next;
        return b;
    }
    return pool.Carve((c + 1) * Granule);
}

void PoolFree(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (!UsePool || bytes == 0 || bytes > MaxPooled)
    {
        ::operator delete(block, std::align_val_t(Granule));
        return;
    }
    std::size_t c = (bytes - 1) / Granule;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pool.free[c];
    pool.free[c] = b;
}

} // namespace Kelvo::JSON::Detail
