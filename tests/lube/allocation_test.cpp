#include "support/AllocationCounter.h"

#include "lube/Value.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/NumericTypes.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

using namespace lube;
using zindo::test::ScopedAllocationCounter;

TEST (ScopedAllocationCounter, SeesAllocationsOfThisThreadOnly)
{
    ScopedAllocationCounter counter;
    auto p = std::make_unique<int> (1);
    zindo::test::keepAllocation (p.get());
    EXPECT_EQ (counter.count(), 1u);

    ScopedAllocationCounter inner;
    std::thread ([] {
        for (int i = 0; i < 100; ++i)
            auto q = std::make_unique<int> (i);
    }).join();
    EXPECT_LT (inner.count(), 100u) << "the other thread's allocations are not counted here";
}

TEST (ScopedAllocationCounter, SeesTheCAllocatorAndEveryFree)
{
    if (! zindo::test::allocationCounterSeesMalloc)
        GTEST_SKIP() << "RealtimeSanitizer owns malloc here";

    ScopedAllocationCounter counter;
    void* p = std::malloc (24);
    zindo::test::keepAllocation (p);
    EXPECT_EQ (counter.count(), 1u);
    p = std::realloc (p, 4096);
    zindo::test::keepAllocation (p);
    EXPECT_EQ (counter.count(), 2u);
    std::free (p);
    EXPECT_EQ (counter.count(), 3u);

    void* aligned = nullptr;
    ASSERT_EQ (posix_memalign (&aligned, 64, 256), 0);
    zindo::test::keepAllocation (aligned);
    std::free (aligned);
    void* zeroed = std::calloc (4, 8);
    zindo::test::keepAllocation (zeroed);
    std::free (zeroed);
    EXPECT_EQ (counter.count(), 7u);

    auto* q = new int (2);
    zindo::test::keepAllocation (q);
    delete q;
    EXPECT_EQ (counter.count(), 9u);
}

template <class C>
std::size_t allocationsOfAValueLife (C a, C b)
{
    // The type objects (and what comparing them uses) are statics made on first use: run the
    // whole life once before counting.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::optional<ScopedAllocationCounter> counter;
        if (pass == 1)
            counter.emplace();
        Value first (a);
        Value second (b);
        Value copy (first);
        Value undefined;
        Value undefinedCopy (undefined);

        volatile bool results[] = { first == copy, first < second, first.compare (undefined) != 0,
                                    undefined == undefinedCopy };
        (void) results;

        copy = second;
        first.swap (second);

        if (pass == 1)
            return counter->count();
    }
    return 0;
}

TEST (ValueAllocations, BuiltInValuesNeverTouchTheHeap)
{
    EXPECT_EQ (allocationsOfAValueLife<bool> (false, true), 0u);
    EXPECT_EQ (allocationsOfAValueLife<std::int32_t> (1, 2), 0u);
    EXPECT_EQ (allocationsOfAValueLife<double> (1.5, 2.5), 0u);
}

TEST (ValueAllocations, OnlyTheFirstListenerMakesTheNotifier)
{
    struct Quiet : ValueListener
    {
    } listener;

    // The type objects are statics made on first use: make them before counting.
    {
        Value warmUp (1);
        warmUp.setDouble (2.5);
        warmUp.setLogic (true);
    }

    Value value (1);
    ScopedAllocationCounter counter;
    value.setInt32 (2);
    value.setDouble (2.5);
    value.setLogic (true);
    EXPECT_EQ (counter.count(), 0u);

    value.addListener (&listener);
    EXPECT_GT (counter.count(), 0u);
    value.removeListener (&listener);
}

} // namespace
