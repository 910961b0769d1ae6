// Replaces the global operator new and delete for the executable that links it, to count the
// blocks that are live and to make one chosen allocation fail. Every unaligned form is replaced,
// so that no block is taken from one allocator and given back to another (a sanitizer's runtime
// brings its own); the aligned forms stay the runtime's, in matching pairs.

#include "LiveAllocations.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// What the replaced operators keep for the whole program; constant-initialised, so that it is
// ready for the first allocation, made before main.
struct AllocationCounts {
    std::atomic<long long> m_liveBlocks{0};
    std::atomic<bool> m_counting{false};
    std::atomic<long long> m_requests{0}; // allocations asked for while counting
    std::atomic<long long> m_failAt{0};   // the request that fails; 0 for none
};
AllocationCounts counts;

void* Allocate(std::size_t size) noexcept
{
    // Relaxed: the counts are read by the thread that made the allocations, and the benchmarks
    // count through here too, so the bookkeeping stays as light as it can.
    if (counts.m_counting.load(std::memory_order_relaxed) &&
        counts.m_requests.fetch_add(1, std::memory_order_relaxed) + 1 ==
            counts.m_failAt.load(std::memory_order_relaxed))
        return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block)
        counts.m_liveBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* AllocateOrThrow(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}

void Release(void* block) noexcept
{
    if (!block)
        return;
    counts.m_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

} // namespace

long long kestrel_test::LiveAllocations()
{
    return counts.m_liveBlocks.load();
}

void kestrel_test::StartFailingAllocation(long long failAt)
{
    counts.m_requests = 0;
    counts.m_failAt = failAt;
    counts.m_counting = true;
}

long long kestrel_test::StopFailingAllocation()
{
    counts.m_counting = false;
    counts.m_failAt = 0;
    return counts.m_requests.load();
}

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
