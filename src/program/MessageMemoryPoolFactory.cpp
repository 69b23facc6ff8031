#include "program/MessageMemoryPoolFactory.h"

#include <algorithm>

namespace brelvox
{

MessageMemoryPoolFactory::MessageMemoryPoolFactory()
{
    reserve (28, defaultReserveCount);
    reserve (32, 64);
}

MessageMemoryPoolFactory::~MessageMemoryPoolFactory()
{
    const core::CriticalSection::ScopedLock sl (lock);

    for (auto& pool : pools)
        pool->releaseAll();

    pools.clear();
    blockSizes.clear();
    keptBytes = 0;
}

MessageMemoryPoolFactory::Pool* MessageMemoryPoolFactory::findPool (int blockSize) const
{
    // Only a handful of sizes exist, so a linear search beats anything cleverer.
    for (std::size_t i = 0; i < blockSizes.size(); ++i)
        if (blockSizes[i] == blockSize)
            return pools[i].get();

    return nullptr;
}

MessageMemoryPoolFactory::Pool& MessageMemoryPoolFactory::addPool (int blockSize, int count)
{
    auto pool = std::make_unique<Pool> (blockSize);
    pool->reserve (count);
    keptBytes += static_cast<std::size_t> (pool->getNumFreeBlocks()) * static_cast<std::size_t> (std::max (blockSize, 1));
    pools.push_back (std::move (pool));
    blockSizes.push_back (blockSize);
    return *pools.back();
}

void MessageMemoryPoolFactory::reserve (int blockSize, int count)
{
    const core::CriticalSection::ScopedLock sl (lock);

    if (auto* pool = findPool (blockSize))
    {
        const auto before = pool->getNumFreeBlocks();
        pool->reserve (count);
        keptBytes += static_cast<std::size_t> (pool->getNumFreeBlocks() - before) * static_cast<std::size_t> (std::max (blockSize, 1));
    }
    else
    {
        addPool (blockSize, count);
    }
}

void* MessageMemoryPoolFactory::allocate (int size)
{
    const core::CriticalSection::ScopedLock sl (lock);
    auto* pool = findPool (size);
    const auto bytes = static_cast<std::size_t> (std::max (size, 1));

    if (pool == nullptr)
    {
        // Each new size would otherwise keep a full reserve for good, however rarely it is used.
        const auto room = keptBytes < keptBytesLimit ? (keptBytesLimit - keptBytes) / bytes : 0;
        pool = &addPool (size, static_cast<int> (std::min<std::size_t> (room, static_cast<std::size_t> (reserveCount))));
    }

    const bool recycled = pool->getNumFreeBlocks() > 0;
    void* block = pool->allocate();

    if (recycled)
        keptBytes -= bytes;

    return block;
}

void MessageMemoryPoolFactory::release (void* block)
{
    const core::CriticalSection::ScopedLock sl (lock);

    for (auto& pool : pools)
    {
        const auto bytes = static_cast<std::size_t> (std::max (pool->getBlockSize(), 1));

        if (keptBytes + bytes > keptBytesLimit)
        {
            if (pool->discard (block))
                return;
        }
        else if (pool->release (block))
        {
            keptBytes += bytes;
            return;
        }
    }
}

void MessageMemoryPoolFactory::trim()
{
    const core::CriticalSection::ScopedLock sl (lock);

    for (auto& pool : pools)
        pool->releaseFreeBlocks();

    keptBytes = 0;
}

std::size_t MessageMemoryPoolFactory::getKeptBytes() const
{
    const core::CriticalSection::ScopedLock sl (lock);
    return keptBytes;
}

int MessageMemoryPoolFactory::getNumPools() const
{
    const core::CriticalSection::ScopedLock sl (lock);
    return static_cast<int> (pools.size());
}

MessageMemoryPoolFactory::PoolState MessageMemoryPoolFactory::getPoolState (int index) const
{
    const core::CriticalSection::ScopedLock sl (lock);

    if (index < 0 || index >= static_cast<int> (pools.size()))
        return {};

    const auto& pool = *pools[static_cast<std::size_t> (index)];
    return { pool.getBlockSize(), pool.getNumBlocksInUse(), pool.getNumFreeBlocks() };
}

} // namespace brelvox
