// alloc_counter.cpp -- the benchmark program's own global operator new and delete, counting allocations
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

// Constant-initialized, so allocations made by other files' static constructors are counted too.
// Relaxed order is enough because no other data is published through it.
std::atomic<long long> sAllocations(0);

void* Allocate(std::size_t size)
{
    // Counted before malloc runs, so a request that fails still counts.
    sAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like failure here, so a zero size asks for one
    // byte.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

}  // namespace

long long GetAllocationCount() { return sAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Counts for itself instead of calling Allocate, whose bad_alloc would end the program inside
    // a noexcept function.
    sAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    sAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
