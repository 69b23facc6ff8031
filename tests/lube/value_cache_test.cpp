#include "lube/ValueCache.h"

#include <gtest/gtest.h>

namespace
{

juce::String held (const lube::ValueCache& cache, std::uint64_t id)
{
    lube::Value value;
    return cache.find (id, value) ? value.toString() : juce::String ("-");
}

TEST (ValueCache, StoringPastTheCapacityDropsThePurgeCountOfOldestEntries)
{
    lube::ValueCache cache (100, 50);

    for (std::uint64_t id = 1; id <= 101; ++id)
        cache.store (id, lube::Value (juce::String (id)));

    // The 101st store dropped the 50 stored first; the newest 51 are kept.
    EXPECT_EQ (cache.size(), 51u);
    for (std::uint64_t id = 1; id <= 50; ++id)
        EXPECT_FALSE (cache.contains (id)) << id;
    for (std::uint64_t id = 51; id <= 101; ++id)
        EXPECT_EQ (held (cache, id), juce::String (id));
}

TEST (ValueCache, ReplacingMakesAnEntryNewestAndLookUpsChangeNoOrder)
{
    lube::ValueCache cache (3, 2);
    cache.store (1, lube::Value ("a"));
    cache.store (2, lube::Value ("b"));
    cache.store (3, lube::Value ("c"));

    // Looking 1 up keeps it oldest; storing 2 again makes it newest.
    EXPECT_EQ (held (cache, 1), "a");
    cache.store (2, lube::Value ("b2"));
    EXPECT_EQ (cache.size(), 3u);

    cache.store (4, lube::Value ("d"));   // full: 1 and 3 go, 2 (replaced) stays
    EXPECT_EQ (held (cache, 1), "-");
    EXPECT_EQ (held (cache, 3), "-");
    EXPECT_EQ (held (cache, 2), "b2");
    EXPECT_EQ (held (cache, 4), "d");

    lube::Value untouched ("kept");
    EXPECT_FALSE (cache.find (9, untouched));
    EXPECT_EQ (untouched.toString(), "kept");

    lube::ValueCache noPurge (2, 0);
    for (std::uint64_t id = 1; id <= 5; ++id)
        noPurge.store (id, lube::Value ("x"));
    EXPECT_EQ (noPurge.size(), 2u);
}

} // namespace
