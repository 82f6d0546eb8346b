#pragma once
// Replaces the program's global allocation functions so that a test or a
// benchmark can count the allocations its own thread makes, or make one of
// them fail. Replacement functions may not be inline: include this header in
// exactly one source file of a program; the program's other sources that
// count define RAVIK_ALLOCATIONS_COUNTER_ONLY before including it.
//
// Every form is replaced, the nothrow ones too (the standard library takes
// its temporary buffers through them), so every block freed came from here,
// which the address sanitizer checks.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace TestSupport::Allocations
{

// Allocations made by this thread while `counting` is on.
inline thread_local bool counting = false;
inline thread_local long count = 0;
// Allocations left before the next one on this thread fails (once); negative: none fails.
inline thread_local long beforeFailure = -1;
// Called for every allocation counted, with counting off meanwhile (what it
// allocates itself is not counted): a bench tells where its allocations come from.
inline thread_local void (*onCounted)() = nullptr;

inline void* Allocate(std::size_t bytes, std::size_t alignment)
{
    if (beforeFailure == 0)
    {
        beforeFailure = -1;
        throw std::bad_alloc();
    }
    if (beforeFailure > 0) --beforeFailure;
    if (counting)
    {
        ++count;
        if (onCounted)
        {
            counting = false;
            onCounted();
            counting = true;
        }
    }
    bytes = bytes == 0 ? 1 : bytes;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(bytes)
                  : std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

inline void* AllocateOrNull(std::size_t bytes, std::size_t alignment) noexcept
{
    try
    {
        return Allocate(bytes, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Counts this thread's allocations while it lives.
struct Counter
{
    Counter()
    {
        count = 0;
        counting = true;
    }
    ~Counter() { counting = false; }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    long Count() const { return count; }
};

} // namespace TestSupport::Allocations

#ifndef RAVIK_ALLOCATIONS_COUNTER_ONLY
void* operator new(std::size_t bytes) { return TestSupport::Allocations::Allocate(bytes, 0); }
void* operator new[](std::size_t bytes) { return TestSupport::Allocations::Allocate(bytes, 0); }
void* operator new(std::size_t bytes, std::align_val_t a)
{
    return TestSupport::Allocations::Allocate(bytes, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t bytes, std::align_val_t a)
{
    return TestSupport::Allocations::Allocate(bytes, static_cast<std::size_t>(a));
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return TestSupport::Allocations::AllocateOrNull(bytes, 0);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return TestSupport::Allocations::AllocateOrNull(bytes, 0);
}
void* operator new(std::size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return TestSupport::Allocations::AllocateOrNull(bytes, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return TestSupport::Allocations::AllocateOrNull(bytes, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#endif
