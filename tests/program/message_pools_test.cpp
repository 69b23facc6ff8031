#include "program/MessageMemoryPoolFactory.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using brelvox::MessageMemoryPoolFactory;
using PoolState = MessageMemoryPoolFactory::PoolState;

namespace
{

/** The state of the pool of that block size; blockSize 0 when there is none. */
PoolState poolOf (const MessageMemoryPoolFactory& factory, int blockSize)
{
    for (int i = 0; i < factory.getNumPools(); ++i)
        if (factory.getPoolState (i).blockSize == blockSize)
            return factory.getPoolState (i);

    return {};
}

int blocksHeld (const MessageMemoryPoolFactory& factory, int blockSize)
{
    const auto state = poolOf (factory, blockSize);
    return state.blocksInUse + state.freeBlocks;
}

} // namespace

TEST (MessageMemoryPoolFactory, StartsWithTheTwoCommonSizesAndAddsAFullPoolPerNewSize)
{
    MessageMemoryPoolFactory factory;

    ASSERT_EQ (factory.getNumPools(), 2);
    EXPECT_EQ (factory.getPoolState (0).blockSize, 28);
    EXPECT_EQ (factory.getPoolState (0).freeBlocks, 1024);
    EXPECT_EQ (factory.getPoolState (1).blockSize, 32);
    EXPECT_EQ (factory.getPoolState (1).freeBlocks, 64);

    void* block = factory.allocate (40);
    ASSERT_EQ (factory.getNumPools(), 3);
    EXPECT_EQ (factory.getPoolState (2).blockSize, 40);
    EXPECT_EQ (factory.getPoolState (2).blocksInUse, 1);
    EXPECT_EQ (factory.getPoolState (2).freeBlocks, 1023);
    factory.release (block);
    EXPECT_EQ (poolOf (factory, 40).freeBlocks, 1024);

    // Reserving only ever grows a pool; an unknown size gets exactly what is asked.
    factory.reserve (32, 10);
    EXPECT_EQ (blocksHeld (factory, 32), 64);
    factory.reserve (32, 100);
    EXPECT_EQ (blocksHeld (factory, 32), 100);
    factory.reserve (48, 5);
    EXPECT_EQ (blocksHeld (factory, 48), 5);
    EXPECT_EQ (factory.getNumPools(), 4);
}

TEST (MessageMemoryPoolFactory, RecyclesBlocksWithoutTheHeapUntilAPoolRunsDry)
{
    MessageMemoryPoolFactory factory;
    std::vector<void*> blocks;
    blocks.reserve (1025);

    {
        zindo::test::ScopedAllocationCounter allocations;

        for (int i = 0; i < 1024; ++i)
            blocks.push_back (factory.allocate (28));

        for (void* block : blocks)
            factory.release (block);

        for (int round = 0; round < 3; ++round)
            factory.release (factory.allocate (28));

        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (blocksHeld (factory, 28), 1024);
    }

    blocks.clear();
    for (int i = 0; i < 1025; ++i)
        blocks.push_back (factory.allocate (28));

    EXPECT_EQ (poolOf (factory, 28).blocksInUse, 1025);
    EXPECT_EQ (poolOf (factory, 28).freeBlocks, 0);

    // Distinct, writable blocks.
    std::sort (blocks.begin(), blocks.end());
    EXPECT_EQ (std::adjacent_find (blocks.begin(), blocks.end()), blocks.end());
    for (void* block : blocks)
        std::memset (block, 0xab, 28);

    for (void* block : blocks)
        factory.release (block);

    EXPECT_EQ (poolOf (factory, 28).blocksInUse, 0);
    EXPECT_EQ (poolOf (factory, 28).freeBlocks, 1025);
}

TEST (MessageMemoryPoolFactory, TrimFreesEveryFreeBlockAndKeepsThoseInUse)
{
    MessageMemoryPoolFactory factory;
    void* kept = factory.allocate (32);
    factory.release (factory.allocate (60));

    factory.trim();

    for (int i = 0; i < factory.getNumPools(); ++i)
        EXPECT_EQ (factory.getPoolState (i).freeBlocks, 0) << factory.getPoolState (i).blockSize;

    EXPECT_EQ (poolOf (factory, 32).blocksInUse, 1);

    // The next allocation takes a fresh block from the heap; the kept one is still released
    // normally.
    void* fresh = factory.allocate (28);
    EXPECT_EQ (poolOf (factory, 28).blocksInUse, 1);
    EXPECT_EQ (poolOf (factory, 28).freeBlocks, 0);
    factory.release (fresh);
    factory.release (kept);
    EXPECT_EQ (poolOf (factory, 32).freeBlocks, 1);
}

TEST (MessageMemoryPoolFactory, IgnoresASecondReleaseAndForeignBlocks)
{
    MessageMemoryPoolFactory factory;
    void* a = factory.allocate (28);
    void* b = factory.allocate (28);

    factory.release (a);
    factory.release (a);
    EXPECT_EQ (poolOf (factory, 28).blocksInUse, 1);
    EXPECT_EQ (poolOf (factory, 28).freeBlocks, 1023);

    // The block the pool hands out next is the one released once, not a duplicate.
    EXPECT_EQ (factory.allocate (28), a);
    EXPECT_NE (factory.allocate (28), a);

    void* foreign = std::malloc (28);
    factory.release (foreign);
    factory.release (nullptr);
    EXPECT_EQ (poolOf (factory, 28).blocksInUse, 3);
    std::free (foreign);

    factory.release (b);
}

TEST (MessageMemoryPoolFactory, KnowsEveryBlockInUseAmongThousandsReleasedInAnyOrder)
{
    MessageMemoryPoolFactory factory;
    std::vector<void*> blocks;

    for (int i = 0; i < 5000; ++i)
        blocks.push_back (factory.allocate (28));

    std::shuffle (blocks.begin(), blocks.end(), std::mt19937 (7));

    // Every other block goes back twice, and a foreign block comes between the two.
    void* foreign = std::malloc (28);

    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        factory.release (blocks[i]);

        if (i % 2 == 0)
        {
            factory.release (foreign);
            factory.release (blocks[i]);
        }

        ASSERT_EQ (poolOf (factory, 28).blocksInUse, static_cast<int> (blocks.size() - i - 1)) << i;
    }

    std::free (foreign);
    EXPECT_EQ (blocksHeld (factory, 28), 5000);

    // Handed out again, each once.
    std::vector<void*> again;

    for (int i = 0; i < 5000; ++i)
        again.push_back (factory.allocate (28));

    std::sort (again.begin(), again.end());
    EXPECT_EQ (std::adjacent_find (again.begin(), again.end()), again.end());
    EXPECT_EQ (poolOf (factory, 28).freeBlocks, 0);

    for (void* block : again)
        factory.release (block);
}

TEST (MessageMemoryPoolFactory, KeepsNoMoreFreeMemoryThanItsBoundHoweverManySizesArePosted)
{
    MessageMemoryPoolFactory factory;
    std::vector<void*> blocks;

    // Fifty message sizes from 64 to 848 bytes, each with a burst of 300 messages.
    for (int size = 64; size < 64 + 50 * 16; size += 16)
    {
        for (int i = 0; i < 300; ++i)
            blocks.push_back (factory.allocate (size));

        for (void* block : blocks)
            factory.release (block);

        blocks.clear();
    }

    std::size_t kept = 0;

    for (int i = 0; i < factory.getNumPools(); ++i)
        kept += static_cast<std::size_t> (factory.getPoolState (i).freeBlocks) * static_cast<std::size_t> (factory.getPoolState (i).blockSize);

    EXPECT_EQ (kept, factory.getKeptBytes());
    EXPECT_LE (kept, MessageMemoryPoolFactory::keptBytesLimit);

    // Blocks beyond the bound went back to the heap from their own pools: none is left in use.
    for (int i = 0; i < factory.getNumPools(); ++i)
        EXPECT_EQ (factory.getPoolState (i).blocksInUse, 0) << factory.getPoolState (i).blockSize;
    EXPECT_EQ (factory.getNumPools(), 52);

    // The sizes reserved at start are still held in full.
    EXPECT_EQ (blocksHeld (factory, 28), 1024);
    EXPECT_EQ (blocksHeld (factory, 32), 64);

    factory.trim();
    EXPECT_EQ (factory.getKeptBytes(), 0u);
}

TEST (MessageMemoryPoolFactory, KeepsItsPoolsConsistentUnderConcurrentPosting)
{
    MessageMemoryPoolFactory factory;
    constexpr int threads = 4;
    constexpr int rounds = 5000;
    std::atomic<bool> go { false };
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back ([&factory, &go, t]
        {
            while (! go.load())
                std::this_thread::yield();

            std::vector<void*> held;
            held.reserve (8);

            for (int i = 0; i < rounds; ++i)
            {
                const int size = (i + t) % 3 == 0 ? 32 : 28;
                auto* block = static_cast<unsigned char*> (factory.allocate (size));
                block[0] = static_cast<unsigned char> (t);
                held.push_back (block);

                if (held.size() == 8)
                {
                    for (void* h : held)
                    {
                        EXPECT_EQ (*static_cast<unsigned char*> (h), t);
                        factory.release (h);
                    }
                    held.clear();
                }
            }

            for (void* h : held)
                factory.release (h);
        });
    }

    go = true;
    for (auto& worker : workers)
        worker.join();

    for (int i = 0; i < factory.getNumPools(); ++i)
        EXPECT_EQ (factory.getPoolState (i).blocksInUse, 0);

    // At most 32 blocks were in use at once, far below what each pool started with.
    EXPECT_EQ (blocksHeld (factory, 28), 1024);
    EXPECT_EQ (blocksHeld (factory, 32), 64);
}

//==============================================================================
namespace
{

struct Delivery
{
    std::atomic<int> messages { 0 };
    std::atomic<int> callbacks { 0 };
};

struct CountedMessage : program::PooledMessage
{
    explicit CountedMessage (int v) : value (v) {}
    int value;
};

struct CountingListener : juce::MessageListener
{
    void handleMessage (const juce::Message& message) override
    {
        sum += dynamic_cast<const CountedMessage&> (message).value;
        ++delivery.messages;
    }

    Delivery& delivery;
    int sum = 0;

    explicit CountingListener (Delivery& d) : delivery (d) {}
};

struct CountedCallback : program::PooledCallbackMessage
{
    explicit CountedCallback (Delivery& d) : delivery (d) {}
    void messageCallback() override { ++delivery.callbacks; }
    Delivery& delivery;
    char padding[20] {};
};

/** Installs a pool factory for the test and deletes it after JUCE has shut down. */
struct MessagePoolsTest : ::testing::Test
{
    struct Installation
    {
        Installation() { program::installMessageMemoryFactory (std::make_unique<MessageMemoryPoolFactory>()); }
        ~Installation() { program::deleteMessageMemoryFactory(); }
    };

    static MessageMemoryPoolFactory& factory()
    {
        return *static_cast<MessageMemoryPoolFactory*> (program::getMessageMemoryFactory());
    }

    Installation installation;
    juce::ScopedJuceInitialiser_GUI juce;
};

} // namespace

TEST_F (MessagePoolsTest, PostedMessagesTakeTheirMemoryFromThePoolsAndGiveItBack)
{
    const int messageSize = program::getMessageBlockSize (sizeof (CountedMessage));
    const int callbackSize = program::getMessageBlockSize (sizeof (CountedCallback));
    ASSERT_NE (messageSize, callbackSize);

    Delivery delivery;
    CountingListener listener (delivery);

    // Posted from the message thread and from a worker alike.
    std::thread worker ([&]
    {
        for (int i = 1; i <= 100; ++i)
        {
            listener.postMessage (new CountedMessage (i));
            (new CountedCallback (delivery))->post();
        }
    });
    worker.join();

    EXPECT_EQ (poolOf (factory(), messageSize).blocksInUse, 100);
    EXPECT_EQ (poolOf (factory(), callbackSize).blocksInUse, 100);

    auto* onHere = new CountedMessage (1000);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (onHere) % alignof (std::max_align_t), 0u);
    listener.postMessage (onHere);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return delivery.messages == 101 && delivery.callbacks == 100; }));
    EXPECT_EQ (listener.sum, 5050 + 1000);

    for (int size : { messageSize, callbackSize })
    {
        EXPECT_EQ (poolOf (factory(), size).blocksInUse, 0) << size;
        EXPECT_EQ (blocksHeld (factory(), size), 1024) << size;
    }
}

TEST_F (MessagePoolsTest, AMessageMadeBeforeTheFactoryGoesBackToTheHeap)
{
    // A message allocated while another factory (or none) was installed must not be handed to
    // the current one, which would ignore it and leak it.
    program::deleteMessageMemoryFactory();
    juce::Message::Ptr early (new CountedMessage (1));

    program::installMessageMemoryFactory (std::make_unique<MessageMemoryPoolFactory>());
    juce::Message::Ptr late (new CountedMessage (2));

    const int size = program::getMessageBlockSize (sizeof (CountedMessage));
    EXPECT_EQ (poolOf (factory(), size).blocksInUse, 1);

    early = nullptr;
    EXPECT_EQ (poolOf (factory(), size).blocksInUse, 1);
    EXPECT_EQ (poolOf (factory(), size).freeBlocks, 1023);

    late = nullptr;
    EXPECT_EQ (poolOf (factory(), size).blocksInUse, 0);
    EXPECT_EQ (poolOf (factory(), size).freeBlocks, 1024);
}
