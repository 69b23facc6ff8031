#include "program/MessageMemoryPoolFactory.h"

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
    pools.push_back (std::move (pool));
    blockSizes.push_back (blockSize);
    return *pools.back();
}

void MessageMemoryPoolFactory::reserve (int blockSize, int count)
{
    const core::CriticalSection::ScopedLock sl (lock);

    if (auto* pool = findPool (blockSize))
        pool->reserve (count);
    else
        addPool (blockSize, count);
}

void* MessageMemoryPoolFactory::allocate (int size)
{
    const core::CriticalSection::ScopedLock sl (lock);
    auto* pool = findPool (size);

    if (pool == nullptr)
        pool = &addPool (size, reserveCount);

    return pool->allocate();
}

void MessageMemoryPoolFactory::release (void* block)
{
    const core::CriticalSection::ScopedLock sl (lock);

    for (auto& pool : pools)
        if (pool->release (block))
            return;
}

void MessageMemoryPoolFactory::trim()
{
    const core::CriticalSection::ScopedLock sl (lock);

    for (auto& pool : pools)
        pool->releaseFreeBlocks();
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
