#pragma once

// Counts heap allocations and mutex acquisitions made by the current thread while a probe is
// armed. The counting replaces malloc, operator new and pthread_mutex_lock in this test binary.
namespace AllocationProbe
{
struct Counts
{
    long allocations = 0;
    long mutexLocks = 0;
};

void arm() noexcept;
Counts disarm() noexcept;
} // namespace AllocationProbe
