#include "foundation/json/NodePool.h"

// Under the address sanitizer the pool stays in use (it is what runs in the
// product), and every block that is free or not yet handed out is poisoned,
// so a read or write through a freed node is reported as one.
#if defined(__SANITIZE_ADDRESS__)
#define KELVO_JSON_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_JSON_POISON 1
#endif
#endif
#ifdef KELVO_JSON_POISON
#include <sanitizer/asan_interface.h>
#endif

#include <atomic>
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

#ifdef KELVO_JSON_POISON
void Poison(void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

struct FreeBlock
{
    FreeBlock* next;
};

// The link of a free block, which is poisoned apart from these accesses.
FreeBlock* NextOf(FreeBlock* b)
{
    Unpoison(b, sizeof(FreeBlock));
    FreeBlock* next = b->next;
    Poison(b, sizeof(FreeBlock));
    return next;
}

void SetNext(FreeBlock* b, FreeBlock* next)
{
    Unpoison(b, sizeof(FreeBlock));
    b->next = next;
    Poison(b, sizeof(FreeBlock));
}

// Shared state, created once and never destroyed (nodes may be freed during
// static destruction). Chunks are never returned: blocks of a chunk may be in
// use on other threads. They stay listed so the memory is reachable, and free
// blocks of threads that ended are handed on through `orphans`.
struct Shared
{
    std::mutex mutex;
    std::vector<void*> chunks;
    FreeBlock* orphans[Classes] = {};
    std::atomic<bool> anyOrphans{false};
};

Shared& Global()
{
    static Shared* shared = new Shared();
    return *shared;
}

void PushOrphan(std::size_t c, FreeBlock* first, FreeBlock* last)
{
    Shared& g = Global();
    std::lock_guard<std::mutex> lock(g.mutex);
    SetNext(last, g.orphans[c]);
    g.orphans[c] = first;
    g.anyOrphans.store(true, std::memory_order_release);
}

FreeBlock* TakeOrphans(std::size_t c)
{
    Shared& g = Global();
    if (!g.anyOrphans.load(std::memory_order_acquire))
        return nullptr;
    std::lock_guard<std::mutex> lock(g.mutex);
    FreeBlock* list = g.orphans[c];
    g.orphans[c] = nullptr;
    bool any = false;
    for (auto* o : g.orphans)
        any = any || o != nullptr;
    g.anyOrphans.store(any, std::memory_order_release);
    return list;
}

struct ThreadPool;
// Trivially destructible, so it can still be read after the pool is gone.
thread_local bool poolAlive = false;

struct ThreadPool
{
    FreeBlock* free[Classes] = {};
    char* bump = nullptr;
    char* bumpEnd = nullptr;

    ThreadPool() { poolAlive = true; }

    // A thread that ends hands its free blocks on instead of stranding them.
    ~ThreadPool()
    {
        poolAlive = false;
        for (std::size_t c = 0; c < Classes; ++c)
        {
            FreeBlock* first = free[c];
            if (!first)
                continue;
            FreeBlock* last = first;
            while (FreeBlock* next = NextOf(last))
                last = next;
            PushOrphan(c, first, last);
            free[c] = nullptr;
        }
    }

    void* Carve(std::size_t size)
    {
        if (static_cast<std::size_t>(bumpEnd - bump) < size)
        {
            Shared& g = Global();
            std::lock_guard<std::mutex> lock(g.mutex);
            g.chunks.reserve(g.chunks.size() + 1); // so listing the chunk cannot fail once it is taken
            void* chunk = ::operator new(ChunkBytes, std::align_val_t(Granule));
            g.chunks.push_back(chunk);
            Poison(chunk, ChunkBytes);
            bump = static_cast<char*>(chunk);
            bumpEnd = bump + ChunkBytes;
        }
        void* block = bump;
        bump += size;
        Unpoison(block, size);
        return block;
    }
};

thread_local ThreadPool pool;

} // namespace

void* PoolAllocate(std::size_t bytes)
{
    if (bytes == 0 || bytes > MaxPooled)
        return ::operator new(bytes, std::align_val_t(Granule));
    std::size_t c = (bytes - 1) / Granule;
    ThreadPool& p = pool; // constructs the pool on first use in this thread
    if (!poolAlive)
        return ::operator new((c + 1) * Granule, std::align_val_t(Granule));
    FreeBlock* b = p.free[c];
    if (!b)
        b = p.free[c] = TakeOrphans(c);
    if (b)
    {
        FreeBlock* next = NextOf(b);
        Unpoison(b, (c + 1) * Granule);
        p.free[c] = next;
        // Freed blocks are cold: fetch the next one now, so the next
        // allocation of this size does not wait for memory.
        __builtin_prefetch(next, 1);
        return b;
    }
    return p.Carve((c + 1) * Granule);
}

void PoolFree(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0 || bytes > MaxPooled)
    {
        ::operator delete(block, std::align_val_t(Granule));
        return;
    }
    std::size_t c = (bytes - 1) / Granule;
    auto* b = static_cast<FreeBlock*>(block);
    (void)pool; // constructs the pool on first use in this thread
    if (!poolAlive)
    {
        // During or after this thread's exit: hand the block on directly.
        Poison(b, (c + 1) * Granule);
        SetNext(b, nullptr);
        PushOrphan(c, b, b);
        return;
    }
    Poison(b, (c + 1) * Granule);
    SetNext(b, pool.free[c]);
    pool.free[c] = b;
}

} // namespace Kelvo::JSON::Detail
