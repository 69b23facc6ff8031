#pragma once

#include <cstddef>

namespace zindo::test
{

/** Counts the global operator new calls made on the calling thread while it is alive, to show
    that code meant for the audio thread allocates nothing. Covers every form of operator new
    (array, aligned, nothrow); memory taken with malloc directly is not seen. Nestable. Counts
    nothing under valgrind, which puts its own operator new in place. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();
    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    /** Allocations on this thread since construction. */
    std::size_t count() const noexcept;

private:
    std::size_t start;
};

} // namespace zindo::test
