/*
 * Counts heap allocations and mutex locks by replacing the C allocators, pthread_mutex_lock and
 * the global new and delete operators for the whole test binary. Each replacement bumps a
 * thread-local tally between arm and disarm, then passes the call on to glibc's own entry points,
 * so the call still does its usual work.
 */
#include "AllocationProbe.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

extern "C"
{
    // glibc's internal allocator entry points. Calling them, not malloc, keeps the replacements
    // below from calling themselves.
    void* __libc_malloc (size_t size);
    void* __libc_calloc (size_t count, size_t size);
    void* __libc_realloc (void* pointer, size_t size);
    void* __libc_memalign (size_t alignment, size_t size);
}

namespace
{
thread_local bool armed = false;
// thread_local, so allocations on other threads never reach a probe armed on this one.
thread_local AllocationProbe::Counts counts;

void countAllocation() noexcept
{
    if (armed)
        ++counts.allocations;
}
} // namespace

void AllocationProbe::arm() noexcept
{
    counts = {};
    armed = true;
}

AllocationProbe::Counts AllocationProbe::disarm() noexcept
{
    armed = false;
    return counts;
}

extern "C"
{
    void* malloc (size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        countAllocation();
        return __libc_realloc (pointer, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using Lock = int (*) (pthread_mutex_t*);
        static const auto realLock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        if (armed)
            ++counts.mutexLocks;
        return realLock (mutex);
    }
}

void* operator new (size_t size)
{
    countAllocation();
    // A zero-byte request asks for one byte, so new still returns a distinct non-null pointer.
    if (auto* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    // Forwards to operator new, so an array new counts once.
    return operator new (size);
}

void operator delete (void* pointer) noexcept
{
    // free is not replaced, so releasing memory is never counted.
    std::free (pointer);
}

void operator delete[] (void* pointer) noexcept
{
    std::free (pointer);
}

void operator delete (void* pointer, size_t) noexcept
{
    std::free (pointer);
}

void operator delete[] (void* pointer, size_t) noexcept
{
    std::free (pointer);
}
