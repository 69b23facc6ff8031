#include "program/MessageMemoryFactory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace program
{

namespace
{
std::atomic<MessageMemoryFactory*> installedFactory { nullptr };

// Every block starts with the factory it came from (null: the heap), padded so that the
// object after it keeps the heap's alignment.
constexpr std::size_t originSize = alignof (std::max_align_t);
static_assert (originSize >= sizeof (MessageMemoryFactory*));
} // namespace

void installMessageMemoryFactory (std::unique_ptr<MessageMemoryFactory> factory)
{
    delete installedFactory.exchange (factory.release(), std::memory_order_acq_rel);
}

MessageMemoryFactory* getMessageMemoryFactory() noexcept
{
    return installedFactory.load (std::memory_order_acquire);
}

void deleteMessageMemoryFactory()
{
    delete installedFactory.exchange (nullptr, std::memory_order_acq_rel);
}

void* allocateMessageMemory (std::size_t size)
{
    auto* factory = installedFactory.load (std::memory_order_acquire);
    const auto total = size + originSize;

    void* block = factory != nullptr ? factory->allocate (getMessageBlockSize (size))
                                     : std::malloc (total);

    if (block == nullptr)
        throw std::bad_alloc();

    *static_cast<MessageMemoryFactory**> (block) = factory;
    return static_cast<char*> (block) + originSize;
}

void releaseMessageMemory (void* memory) noexcept
{
    if (memory == nullptr)
        return;

    void* block = static_cast<char*> (memory) - originSize;

    if (auto* factory = *static_cast<MessageMemoryFactory**> (block))
        factory->release (block);
    else
        std::free (block);
}

} // namespace program
