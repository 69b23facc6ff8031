#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace velqa
{

/** Blocks of one size from the C heap, recycled: a released block waits in the free list for
    the next allocation instead of going back to the heap.

    Both lists are kept sorted by address, so that a release finds its block by binary search;
    the free list is used as a stack from its end. Memory goes back to the heap only through
    releaseFreeBlocks, releaseAll and the destructor. Blocks still in use when the pool is
    destroyed are freed with it.

    Every operation holds the lock of type LockType (juce::DummyCriticalSection when the owner
    serialises the calls itself). Not copyable. */
template <class LockType>
class MemoryPool
{
public:
    explicit MemoryPool (int blockSizeInBytes) noexcept : blockSize (blockSizeInBytes) {}

    ~MemoryPool() { releaseAll(); }

    int getBlockSize() const noexcept { return blockSize; }

    int getNumBlocksInUse() const
    {
        const typename LockType::ScopedLockType sl (lock);
        return static_cast<int> (inUse.size());
    }

    int getNumFreeBlocks() const
    {
        const typename LockType::ScopedLockType sl (lock);
        return static_cast<int> (freeBlocks.size());
    }

    /** Makes the pool hold count blocks in all, taking the missing ones from the heap now and
        making room for count blocks in both lists. */
    void reserve (int count)
    {
        const typename LockType::ScopedLockType sl (lock);
        const auto wanted = static_cast<std::size_t> (std::max (count, 0));
        const auto held = inUse.size() + freeBlocks.size();

        if (wanted <= held)
            return;

        inUse.reserve (wanted);
        freeBlocks.reserve (wanted);

        for (auto missing = wanted - held; missing > 0; --missing)
            insertSorted (freeBlocks, takeFromHeap());
    }

    /** The free block with the highest address, or a new one from the heap when none is free.
        Throws std::bad_alloc when the heap is exhausted. */
    void* allocate()
    {
        const typename LockType::ScopedLockType sl (lock);
        void* block;

        if (freeBlocks.empty())
        {
            block = takeFromHeap();
        }
        else
        {
            block = freeBlocks.back();
            freeBlocks.pop_back();
        }

        insertSorted (inUse, block);
        return block;
    }

    /** Moves an in-use block to the free list. False, touching nothing, when the block is not
        in use here (another pool's, or released already). */
    bool release (void* block)
    {
        const typename LockType::ScopedLockType sl (lock);
        const auto found = std::lower_bound (inUse.begin(), inUse.end(), block, std::less<void*>());

        if (found == inUse.end() || *found != block)
            return false;

        inUse.erase (found);
        insertSorted (freeBlocks, block);
        return true;
    }

    /** Gives every free block back to the heap; blocks in use stay. */
    void releaseFreeBlocks()
    {
        const typename LockType::ScopedLockType sl (lock);
        freeAll (freeBlocks);
    }

    /** Gives every block back to the heap, in use or free. */
    void releaseAll()
    {
        const typename LockType::ScopedLockType sl (lock);
        freeAll (inUse);
        freeAll (freeBlocks);
    }

private:
    void* takeFromHeap() const
    {
        if (void* block = std::malloc (static_cast<std::size_t> (std::max (blockSize, 1))))
            return block;

        throw std::bad_alloc();
    }

    static void insertSorted (std::vector<void*>& blocks, void* block)
    {
        blocks.insert (std::lower_bound (blocks.begin(), blocks.end(), block, std::less<void*>()), block);
    }

    static void freeAll (std::vector<void*>& blocks) noexcept
    {
        for (void* block : blocks)
            std::free (block);

        blocks.clear();
    }

    const int blockSize;
    std::vector<void*> inUse;
    std::vector<void*> freeBlocks;
    mutable LockType lock;

    JUCE_DECLARE_NON_COPYABLE (MemoryPool)
};

} // namespace velqa
