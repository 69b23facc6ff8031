#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t heapCallsOnThisThread = 0;
} // namespace

#if ZINDO_TEST_SANITIZER_OWNS_MALLOC

// RealtimeSanitizer intercepts malloc and its siblings itself: only operator new and delete are
// replaced here. They count, then allocate exactly as the standard ones do.

namespace
{
void* allocate (std::size_t size)
{
    ++heapCallsOnThisThread;
    if (size == 0)
        size = 1;
    for (;;)
    {
        if (void* p = std::malloc (size))
            return p;
        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++heapCallsOnThisThread;
    const auto a = static_cast<std::size_t> (alignment);
    const std::size_t rounded = (size == 0 ? a : (size + a - 1) / a * a);
    for (;;)
    {
        if (void* p = std::aligned_alloc (a, rounded))
            return p;
        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void release (void* p) noexcept
{
    if (p != nullptr)
        ++heapCallsOnThisThread;
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

#else

// Replacements of the C allocation functions for the test executables that use the counter:
// they count, then hand over to glibc's own allocator. The standard library's operator new and
// delete call these, so every form of them is counted once.

extern "C"
{
void* __libc_malloc (std::size_t) noexcept;
void* __libc_calloc (std::size_t, std::size_t) noexcept;
void* __libc_realloc (void*, std::size_t) noexcept;
void* __libc_memalign (std::size_t, std::size_t) noexcept;
void* __libc_valloc (std::size_t) noexcept;
void* __libc_pvalloc (std::size_t) noexcept;
void __libc_free (void*) noexcept;

void* malloc (std::size_t size) noexcept
{
    ++heapCallsOnThisThread;
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    ++heapCallsOnThisThread;
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    ++heapCallsOnThisThread;
    return __libc_realloc (p, size);
}

void free (void* p) noexcept
{
    if (p != nullptr)
        ++heapCallsOnThisThread;
    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    ++heapCallsOnThisThread;
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    ++heapCallsOnThisThread;
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    ++heapCallsOnThisThread;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* valloc (std::size_t size) noexcept
{
    ++heapCallsOnThisThread;
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    ++heapCallsOnThisThread;
    return __libc_pvalloc (size);
}
}

#endif

namespace zindo::test
{

ScopedAllocationCounter::ScopedAllocationCounter() noexcept : start (heapCallsOnThisThread)
{
}

ScopedAllocationCounter::~ScopedAllocationCounter() = default;

std::size_t ScopedAllocationCounter::count() const noexcept
{
    return heapCallsOnThisThread - start;
}

} // namespace zindo::test
