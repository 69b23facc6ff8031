#pragma once

#include "core/Locks.h"
#include "program/MemoryPool.h"
#include "program/MessageMemoryFactory.h"

#include <memory>
#include <vector>

namespace brelvox
{

/** The program's message memory: one pool of recycled blocks per exact block size, so that
    posting a message normally takes a block from a free list instead of calling the heap.

    Starts with 1024 blocks of 28 bytes and 64 of 32 bytes; the first request of any other size
    makes a pool and reserves up to 1024 blocks in it at once. What the pools keep free is
    bounded (keptBytesLimit): a pool made on demand reserves only what fits, and a block
    released while the free blocks already fill the bound goes back to the heap. Sizes reserved
    explicitly (reserve) are always held in full. A released block that no pool has in use is
    left alone. Allocation and release take constant time per pool.

    Any thread: one critical section serialises allocate, release, reserve and trim. A new size
    takes its blocks from the heap under that lock, so real-time threads must only post
    messages of sizes reserved beforehand. Destroying the factory frees every block, also those
    still in use: it must outlive every message it provided. Not copyable. */
class MessageMemoryPoolFactory : public program::MessageMemoryFactory
{
public:
    static constexpr int defaultReserveCount = 1024;
    static constexpr std::size_t keptBytesLimit = 1 << 20;

    MessageMemoryPoolFactory();
    ~MessageMemoryPoolFactory() override;

    /** Makes the pool of exactly that block size hold count blocks, creating it when missing. */
    void reserve (int blockSize, int count);

    /** A block from the pool of exactly that size (created when missing); from the heap when
        the pool has no free block. */
    void* allocate (int size) override;

    /** Puts the block back on its pool's free list, or back on the heap when the free blocks
        already fill the bound; nothing for a block no pool has in use. */
    void release (void* block) override;

    /** Frees every pool's free blocks; blocks in use stay. */
    void trim() override;

    /** The bytes that the pools' free blocks hold. */
    std::size_t getKeptBytes() const;

    /** The pools in creation order, for inspection. */
    int getNumPools() const;

    struct PoolState
    {
        int blockSize = 0;
        int blocksInUse = 0;
        int freeBlocks = 0;
    };

    /** The pool's state, or all zero for an index out of range. */
    PoolState getPoolState (int index) const;

private:
    using Pool = velqa::MemoryPool<juce::DummyCriticalSection>;

    Pool* findPool (int blockSize) const;
    Pool& addPool (int blockSize, int count);

    int reserveCount = defaultReserveCount;
    std::size_t keptBytes = 0;
    std::vector<int> blockSizes;
    std::vector<std::unique_ptr<Pool>> pools;
    // Not juce::CriticalSection: on Linux that is a priority-inheritance mutex, which enters
    // the kernel on every contended entry, so that several posting threads would wait on each
    // other for microseconds per message.
    mutable core::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (MessageMemoryPoolFactory)
};

} // namespace brelvox
