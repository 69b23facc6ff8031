#pragma once

#include <cstddef>

// Sanitizers that put their own allocator in place (RealtimeSanitizer, ThreadSanitizer,
// AddressSanitizer) must keep malloc to themselves: they call it before they are initialised.
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  #define ZINDO_TEST_SANITIZER_OWNS_MALLOC 1
 #endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define ZINDO_TEST_SANITIZER_OWNS_MALLOC 1
#endif

namespace zindo::test
{

/** Whether ScopedAllocationCounter sees malloc and its siblings (not under a sanitizer). */
#if ZINDO_TEST_SANITIZER_OWNS_MALLOC
inline constexpr bool allocationCounterSeesMalloc = false;
#else
inline constexpr bool allocationCounterSeesMalloc = true;
#endif

/** Counts the calls into the heap made on the calling thread while it is alive, to show that
    code meant for the audio thread allocates and frees nothing. Every allocation function is
    seen: malloc, calloc, realloc, free, aligned_alloc, posix_memalign, memalign and valloc, and
    so every form of operator new and delete, which go through them. Nestable.

    Under a sanitizer, which owns malloc and its siblings, only operator new and delete are
    counted; RealtimeSanitizer itself stops the program on any heap call inside a function
    marked ZINDO_REALTIME. Counts nothing under valgrind, which puts its own allocator in place. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();
    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    /** Allocations and frees on this thread since construction. */
    std::size_t count() const noexcept;

private:
    std::size_t start;
};

/** Keeps the compiler from removing an allocation whose result is otherwise unused (clang drops
    a new and delete pair, or a malloc and free pair, that nothing reads), so that a test can
    show the counter at work. */
inline void keepAllocation (const void* p) noexcept
{
    asm volatile ("" : : "r"(p) : "memory");
}

} // namespace zindo::test
