#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace velqa
{

/** Blocks of one size from the C heap, recycled: a released block waits in the free list for
    the next allocation instead of going back to the heap.

    Allocation and release take constant time: the free list is a stack (the block released
    last is handed out first), and the blocks in use are found in an open-addressing table of
    their addresses, so that a release recognises a block of its own (and ignores a second
    release or a foreign block) without searching. Both are sized whenever a block comes from
    the heap, so recycling never calls the heap. Memory goes back to the heap through discard,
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
        return static_cast<int> (inUseCount);
    }

    int getNumFreeBlocks() const
    {
        const typename LockType::ScopedLockType sl (lock);
        return static_cast<int> (freeBlocks.size());
    }

    /** Makes the pool hold count blocks in all, taking the missing ones from the heap now. */
    void reserve (int count)
    {
        const typename LockType::ScopedLockType sl (lock);
        const auto wanted = static_cast<std::size_t> (std::max (count, 0));
        const auto held = inUseCount + freeBlocks.size();

        if (wanted <= held)
            return;

        makeRoomFor (wanted);

        for (auto missing = wanted - held; missing > 0; --missing)
            freeBlocks.push_back (takeFromHeap());
    }

    /** The free block released last, or a new one from the heap when none is free. Throws
        std::bad_alloc when the heap is exhausted. */
    void* allocate()
    {
        const typename LockType::ScopedLockType sl (lock);
        void* block;

        if (freeBlocks.empty())
        {
            makeRoomFor (inUseCount + 1);
            block = takeFromHeap();
        }
        else
        {
            block = freeBlocks.back();
            freeBlocks.pop_back();
        }

        insertInUse (block);
        return block;
    }

    /** Moves an in-use block to the free list. False, touching nothing, when the block is not
        in use here (another pool's, or released already). */
    bool release (void* block)
    {
        const typename LockType::ScopedLockType sl (lock);

        if (! eraseInUse (block))
            return false;

        // Never reallocates: the list has room for every block the pool holds.
        freeBlocks.push_back (block);
        return true;
    }

    /** Gives an in-use block back to the heap instead of keeping it. False, touching nothing,
        when the block is not in use here. */
    bool discard (void* block)
    {
        const typename LockType::ScopedLockType sl (lock);

        if (! eraseInUse (block))
            return false;

        std::free (block);
        return true;
    }

    /** Gives every free block back to the heap; blocks in use stay. */
    void releaseFreeBlocks()
    {
        const typename LockType::ScopedLockType sl (lock);

        for (void* block : freeBlocks)
            std::free (block);

        freeBlocks.clear();
    }

    /** Gives every block back to the heap, in use or free. */
    void releaseAll()
    {
        const typename LockType::ScopedLockType sl (lock);

        for (void*& slot : table)
        {
            if (slot != nullptr)
                std::free (slot);

            slot = nullptr;
        }

        inUseCount = 0;

        for (void* block : freeBlocks)
            std::free (block);

        freeBlocks.clear();
    }

private:
    void* takeFromHeap() const
    {
        if (void* block = std::malloc (static_cast<std::size_t> (std::max (blockSize, 1))))
            return block;

        throw std::bad_alloc();
    }

    std::size_t slotOf (const void* block) const noexcept
    {
        // Heap blocks are aligned, so the low bits carry nothing; a multiplicative hash spreads
        // the rest over the table.
        auto value = static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (block)) >> 4;
        value *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t> (value >> 32) & (table.size() - 1);
    }

    /** Room for held blocks: the free list never reallocates while they circulate, and the
        table stays at most half full. */
    void makeRoomFor (std::size_t held)
    {
        if (freeBlocks.capacity() < held)
            freeBlocks.reserve (std::max (held, freeBlocks.capacity() * 2));

        if (table.size() >= 2 * held && ! table.empty())
            return;

        std::size_t size = 16;

        while (size < 2 * held)
            size *= 2;

        std::vector<void*> old (size, nullptr);
        std::swap (old, table);

        for (void* block : old)
            if (block != nullptr)
                table[findSlot (block)] = block;
    }

    /** The slot that holds the block, or the empty slot where it would go. */
    std::size_t findSlot (const void* block) const noexcept
    {
        auto slot = slotOf (block);

        while (table[slot] != nullptr && table[slot] != block)
            slot = (slot + 1) & (table.size() - 1);

        return slot;
    }

    void insertInUse (void* block) noexcept
    {
        table[findSlot (block)] = block;
        ++inUseCount;
    }

    bool eraseInUse (void* block) noexcept
    {
        if (table.empty() || block == nullptr)
            return false;

        auto slot = findSlot (block);

        if (table[slot] != block)
            return false;

        // Linear probing without markers: the blocks after the hole that would no longer be
        // found move back into it.
        const auto mask = table.size() - 1;
        auto next = slot;

        for (;;)
        {
            next = (next + 1) & mask;

            if (table[next] == nullptr)
                break;

            const auto home = slotOf (table[next]);

            // The moved block's home must not lie cyclically within (slot, next].
            if (((next - home) & mask) >= ((next - slot) & mask))
            {
                table[slot] = table[next];
                slot = next;
            }
        }

        table[slot] = nullptr;
        --inUseCount;
        return true;
    }

    const int blockSize;
    std::vector<void*> table;
    std::size_t inUseCount = 0;
    std::vector<void*> freeBlocks;
    mutable LockType lock;

    JUCE_DECLARE_NON_COPYABLE (MemoryPool)
};

} // namespace velqa
