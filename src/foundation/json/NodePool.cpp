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
#include <cstdint>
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
// Chunks are aligned to their size, so a block finds its chunk's head by
// masking its address.
constexpr std::size_t ChunkBytes = 64 * 1024;
// Chunks of read documents kept per thread for the next documents; beyond
// these, emptied chunks go back to the general allocator.
constexpr std::size_t MaxSpareChunks = 128;

#ifdef KELVO_JSON_POISON
void Poison(void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// The first bytes of every chunk. A chunk either serves the size-class lists
// (blocks are reused one by one and the chunk is kept for good), or is a
// document chunk: its blocks are handed out in order while a document is read
// and never reused one by one; the chunk counts the blocks still in use and
// is emptied as a whole when the last goes. So reading a document is a run of
// pointer bumps through a few chunks, its nodes lie in the order they are
// read, and freeing a block is a count.
struct alignas(Granule) ChunkHead
{
    std::atomic<int64_t> live{0};
    bool document = false;
};
constexpr std::size_t HeadBytes = sizeof(ChunkHead);
static_assert(HeadBytes == Granule);

ChunkHead* HeadOf(void* block)
{
    return reinterpret_cast<ChunkHead*>(reinterpret_cast<std::uintptr_t>(block) & ~(ChunkBytes - 1));
}

// A fresh chunk, all but its head poisoned.
ChunkHead* NewChunk(bool document)
{
    void* memory = ::operator new(ChunkBytes, std::align_val_t(ChunkBytes));
    auto* head = new (memory) ChunkHead();
    head->document = document;
    Poison(static_cast<char*>(memory) + HeadBytes, ChunkBytes - HeadBytes);
    return head;
}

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
// static destruction). Size-class chunks are never returned: blocks of a chunk
// may be in use on other threads. They stay listed so the memory is reachable,
// and free blocks of threads that ended are handed on through `orphans`.
struct Shared
{
    std::mutex mutex;
    std::vector<void*> chunks;
    FreeBlock* orphans[Classes] = {};
    std::atomic<bool> anyOrphans{false};
    // Carving room for blocks asked for while a thread ends (under `mutex`).
    char* bump = nullptr;
    char* bumpEnd = nullptr;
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

// A block carved from a size-class chunk under the shared lock, for threads
// whose own pool is gone.
void* CarveShared(std::size_t size)
{
    Shared& g = Global();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (static_cast<std::size_t>(g.bumpEnd - g.bump) < size)
    {
        g.chunks.reserve(g.chunks.size() + 1); // so listing the chunk cannot fail once it is taken
        ChunkHead* chunk = NewChunk(false);
        g.chunks.push_back(chunk);
        g.bump = reinterpret_cast<char*>(chunk) + HeadBytes;
        g.bumpEnd = reinterpret_cast<char*>(chunk) + ChunkBytes;
    }
    void* block = g.bump;
    g.bump += size;
    Unpoison(block, size);
    return block;
}

struct ThreadPool;
// Trivially destructible, so it can still be read after the pool is gone.
thread_local bool poolAlive = false;
// Above zero while this thread reads a document.
thread_local int documentDepth = 0;

// While a document chunk is being filled, its count holds this on top of the
// blocks handed out, so no free can empty it meanwhile.
constexpr int64_t OpenCount = int64_t{1} << 40;

void ReleaseDocumentChunk(ChunkHead* chunk) noexcept;

// Frees of document blocks counted on this thread and not yet taken from
// their chunk. A tree's blocks come in runs from one chunk, so most frees are
// a plain increment here rather than an atomic one on the chunk; the count
// goes to the chunk when a block of another chunk is freed, or the thread ends.
struct PendingFrees
{
    ChunkHead* chunk = nullptr;
    int64_t count = 0;
};
thread_local PendingFrees pending;

void FlushPending() noexcept
{
    ChunkHead* chunk = pending.chunk;
    int64_t n = pending.count;
    pending = PendingFrees();
    if (chunk && chunk->live.fetch_sub(n, std::memory_order_acq_rel) == n)
        ReleaseDocumentChunk(chunk);
}

struct ThreadPool
{
    FreeBlock* free[Classes] = {};
    char* bump = nullptr;
    char* bumpEnd = nullptr;
    // The document chunk being filled and how many blocks it handed out.
    ChunkHead* document = nullptr;
    char* docBump = nullptr;
    char* docEnd = nullptr;
    int64_t docHanded = 0;
    // Emptied document chunks, linked through their first block.
    ChunkHead* spare = nullptr;
    std::size_t spareCount = 0;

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
        FlushPending();
        CloseDocumentChunk();
        while (spare)
        {
            ChunkHead* next = SpareNext(spare);
            ::operator delete(spare, std::align_val_t(ChunkBytes));
            spare = next;
        }
    }

    static ChunkHead*& SpareLink(ChunkHead* chunk)
    {
        return *reinterpret_cast<ChunkHead**>(reinterpret_cast<char*>(chunk) + HeadBytes);
    }
    static ChunkHead* SpareNext(ChunkHead* chunk)
    {
        Unpoison(&SpareLink(chunk), sizeof(ChunkHead*));
        ChunkHead* next = SpareLink(chunk);
        Poison(&SpareLink(chunk), sizeof(ChunkHead*));
        return next;
    }

    void* Carve(std::size_t size)
    {
        if (static_cast<std::size_t>(bumpEnd - bump) < size)
        {
            Shared& g = Global();
            std::lock_guard<std::mutex> lock(g.mutex);
            g.chunks.reserve(g.chunks.size() + 1); // so listing the chunk cannot fail once it is taken
            ChunkHead* chunk = NewChunk(false);
            g.chunks.push_back(chunk);
            bump = reinterpret_cast<char*>(chunk) + HeadBytes;
            bumpEnd = reinterpret_cast<char*>(chunk) + ChunkBytes;
        }
        void* block = bump;
        bump += size;
        Unpoison(block, size);
        return block;
    }

    // Takes an emptied chunk back for the next document, or gives it up.
    void KeepSpare(ChunkHead* chunk) noexcept
    {
        if (spareCount >= MaxSpareChunks)
        {
            ::operator delete(chunk, std::align_val_t(ChunkBytes));
            return;
        }
        Poison(reinterpret_cast<char*>(chunk) + HeadBytes, ChunkBytes - HeadBytes);
        Unpoison(&SpareLink(chunk), sizeof(ChunkHead*));
        SpareLink(chunk) = spare;
        Poison(&SpareLink(chunk), sizeof(ChunkHead*));
        spare = chunk;
        ++spareCount;
    }

    // Ends filling the current document chunk: its count keeps only the
    // blocks still in use.
    void CloseDocumentChunk() noexcept
    {
        if (!document)
            return;
        ChunkHead* chunk = document;
        document = nullptr;
        docBump = docEnd = nullptr;
        int64_t drop = OpenCount - docHanded;
        if (chunk->live.fetch_sub(drop, std::memory_order_acq_rel) == drop)
            ReleaseDocumentChunk(chunk);
    }

    void* DocumentBlock(std::size_t size)
    {
        if (static_cast<std::size_t>(docEnd - docBump) < size)
        {
            ChunkHead* chunk;
            if (spare)
            {
                chunk = spare;
                spare = SpareNext(chunk);
                --spareCount;
            }
            else
                chunk = NewChunk(true);
            CloseDocumentChunk();
            chunk->live.store(OpenCount, std::memory_order_relaxed);
            document = chunk;
            docHanded = 0;
            docBump = reinterpret_cast<char*>(chunk) + HeadBytes;
            docEnd = reinterpret_cast<char*>(chunk) + ChunkBytes;
        }
        void* block = docBump;
        docBump += size;
        ++docHanded;
        Unpoison(block, size);
        return block;
    }
};

thread_local ThreadPool pool;

// The chunk's last block is gone: the freeing thread keeps the chunk.
void ReleaseDocumentChunk(ChunkHead* chunk) noexcept
{
    if (poolAlive)
        pool.KeepSpare(chunk);
    else
        ::operator delete(chunk, std::align_val_t(ChunkBytes));
}

} // namespace

DocumentScope::DocumentScope() noexcept { ++documentDepth; }

DocumentScope::~DocumentScope() { --documentDepth; }

void* PoolAllocate(std::size_t bytes)
{
    if (bytes == 0 || bytes > MaxPooled)
        return ::operator new(bytes, std::align_val_t(Granule));
    std::size_t c = (bytes - 1) / Granule;
    ThreadPool& p = pool; // constructs the pool on first use in this thread
    if (!poolAlive)
        return CarveShared((c + 1) * Granule);
    if (documentDepth > 0)
        return p.DocumentBlock((c + 1) * Granule);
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
    ChunkHead* head = HeadOf(block);
    if (head->document)
    {
        Poison(block, (c + 1) * Granule);
        if (pending.chunk == head)
        {
            ++pending.count;
            return;
        }
        FlushPending();
        (void)pool; // constructs the pool, whose end hands on what is pending
        if (!poolAlive)
        {
            if (head->live.fetch_sub(1, std::memory_order_acq_rel) == 1)
                ReleaseDocumentChunk(head);
            return;
        }
        pending = PendingFrees{head, 1};
        return;
    }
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
