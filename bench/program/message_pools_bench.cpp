#include "program/MessageMemoryPoolFactory.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <vector>

#include <cstddef>
#include <cstdlib>
#include <memory>

//==============================================================================
// The counting hook: this program replaces the C heap's entry points with ones that count the
// calls made on each thread and hand them on to glibc's own. operator new ends in malloc, so
// every heap call of the process is seen.

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
}

namespace
{
thread_local std::size_t heapCallsOnThisThread = 0;
}

extern "C"
{
void* malloc (std::size_t size)
{
    ++heapCallsOnThisThread;
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    ++heapCallsOnThisThread;
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size)
{
    ++heapCallsOnThisThread;
    return __libc_realloc (block, size);
}

void free (void* block)
{
    if (block != nullptr)
        ++heapCallsOnThisThread;
    __libc_free (block);
}
}

//==============================================================================
namespace
{

constexpr int pairsPerThread = 250'000; // 1 million pairs on 4 threads
constexpr int threads = 4;

struct BenchMessage : program::PooledMessage
{
    int payload[4] {};
};

/** The process-wide factory, installed on first use with the benchmark message's size reserved,
    as the program reserves the sizes its real-time threads post. */
brelvox::MessageMemoryPoolFactory& factory()
{
    static auto* const installed = []
    {
        auto pools = std::make_unique<brelvox::MessageMemoryPoolFactory>();
        pools->reserve (program::getMessageBlockSize (sizeof (BenchMessage)), 1024);
        auto* raw = pools.get();
        program::installMessageMemoryFactory (std::move (pools));
        return raw;
    }();

    return *installed;
}

/** Runs the loop body, then reports the heap calls the thread made inside the loop and fails
    the run when there were any. */
template <class Body>
void countHeapCalls (benchmark::State& state, Body&& body, bool mustStayOffTheHeap)
{
    // Warm-up: the first calls may set up per-thread state.
    body();

    const auto before = heapCallsOnThisThread;

    for (auto _ : state)
        body();

    const auto calls = heapCallsOnThisThread - before;
    state.counters["heapCalls"] = static_cast<double> (calls);

    if (mustStayOffTheHeap && calls != 0)
        state.SkipWithError ("the heap was called after warm-up");

    if (state.thread_index() == 0)
        state.SetItemsProcessed (state.iterations() * state.threads());
}

// One message's life in the pool: allocate a 28-byte block, give it back. All threads share one
// factory and its lock, as every thread that posts a message does.
void poolAllocateRelease (benchmark::State& state)
{
    auto& pools = factory();

    countHeapCalls (state, [&pools]
    {
        void* block = pools.allocate (28);
        benchmark::DoNotOptimize (block);
        pools.release (block);
    }, true);
}
BENCHMARK (poolAllocateRelease)->Threads (1)->Threads (threads)->Iterations (bench_support::iterations (pairsPerThread))->UseRealTime();

// The same pairs through the C heap.
void mallocFree (benchmark::State& state)
{
    countHeapCalls (state, []
    {
        void* block = std::malloc (28);
        benchmark::DoNotOptimize (block);
        std::free (block);
    }, false);
}
BENCHMARK (mallocFree)->Threads (1)->Threads (threads)->Iterations (bench_support::iterations (pairsPerThread))->UseRealTime();

// A pooled message created and deleted, as posting and delivery do, with the factory installed
// and the message's size reserved at start.
void pooledMessageNewDelete (benchmark::State& state)
{
    factory();

    countHeapCalls (state, []
    {
        juce::Message::Ptr message (new BenchMessage);
        benchmark::DoNotOptimize (message.get());
    }, true);
}
BENCHMARK (pooledMessageNewDelete)->Threads (threads)->Iterations (bench_support::iterations (pairsPerThread))->UseRealTime();

// A burst: count blocks in use at once (a busy message queue), then all released in the order
// of allocation. Each release must take constant time, whatever the number in use.
void burstOfReleases (benchmark::State& state)
{
    brelvox::MessageMemoryPoolFactory pools;
    const auto count = static_cast<std::size_t> (state.range (0));
    std::vector<void*> blocks (count);

    for (auto _ : state)
    {
        for (auto& block : blocks)
            block = pools.allocate (28);

        for (void* block : blocks)
            pools.release (block);
    }

    state.SetItemsProcessed (state.iterations() * static_cast<std::int64_t> (count));
}
BENCHMARK (burstOfReleases)->Arg (2000)->Arg (20000)->Arg (200000)->Unit (benchmark::kMillisecond);

} // namespace
