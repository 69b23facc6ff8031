#include "stuff/DragAndDropDataPool.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using Pool = stuff::DragAndDropDataPool;

/** A full pool of the values 0 to 99, with their keys in the order added. */
struct FullPool
{
    FullPool()
    {
        for (int i = 0; i < Pool::capacity; ++i)
            keys.add (pool->add (lube::Value (i)));
    }

    std::unique_ptr<Pool> pool = std::make_unique<Pool>();
    juce::StringArray keys;
};

TEST (DragAndDropDataPool, KeysAreDistinctRandomWords)
{
    FullPool full;
    std::set<juce::String> distinct (full.keys.begin(), full.keys.end());
    EXPECT_EQ (distinct.size(), static_cast<std::size_t> (Pool::capacity));

    for (const auto& key : full.keys)
    {
        EXPECT_TRUE (key.length() >= 10 && key.length() <= 29) << key;
        EXPECT_TRUE (key.containsOnly ("abcdefghijklmnopqrstuvwxy")) << key;
    }

    EXPECT_EQ (Pool::getInstance(), Pool::getInstance());
}

TEST (DragAndDropDataPool, TheOldestValueMakesRoomAndOtherTextsFindNothing)
{
    FullPool full;
    EXPECT_EQ (full.pool->get (full.keys[0]), lube::Value (0));

    const auto newest = full.pool->add (lube::Value (100));
    EXPECT_EQ (full.pool->size(), Pool::capacity);
    EXPECT_TRUE (full.pool->get (full.keys[0]).isUndefined()) << "the 101st add evicts the first";
    EXPECT_EQ (full.pool->get (full.keys[1]), lube::Value (1));
    EXPECT_EQ (full.pool->get (newest), lube::Value (100));

    // Descriptions dropped from other programs are only ever keys that are not there.
    for (const auto* outside : { "", "never a key", "/etc/passwd", "file:///etc/passwd", "database-tracks://x/Music?all" })
        EXPECT_TRUE (full.pool->get (outside).isUndefined()) << outside;

    full.pool->remove (full.keys[1]);
    EXPECT_TRUE (full.pool->get (full.keys[1]).isUndefined());
    EXPECT_EQ (full.pool->size(), Pool::capacity - 1);
}

TEST (DragAndDropDataPool, SetStoresAsTheNewestEvenWhenFull)
{
    FullPool full;
    full.pool->set ("cloneVideoPlayerA", lube::Value ("deck A"));
    EXPECT_EQ (full.pool->size(), Pool::capacity + 1);
    EXPECT_EQ (full.pool->get ("cloneVideoPlayerA"), lube::Value ("deck A"));

    // Replacing a value makes it the newest: the next add evicts the one after it.
    full.pool->set (full.keys[0], lube::Value ("again"));
    EXPECT_EQ (full.pool->size(), Pool::capacity + 1);
    full.pool->add (lube::Value (-1));
    EXPECT_EQ (full.pool->get (full.keys[0]), lube::Value ("again"));
    EXPECT_TRUE (full.pool->get (full.keys[1]).isUndefined());
    EXPECT_EQ (full.pool->size(), Pool::capacity + 1) << "an add on an overfull pool does not grow it";
}

TEST (DragAndDropDataPool, AppendingToAKeyRenamesItInPlace)
{
    FullPool full;
    const auto longer = full.keys[0] + ";mediaType=1";
    full.pool->appendToKey (full.keys[0], ";mediaType=1");
    EXPECT_TRUE (full.pool->get (full.keys[0]).isUndefined());
    EXPECT_EQ (full.pool->get (longer), lube::Value (0));
    EXPECT_EQ (full.pool->size(), Pool::capacity);

    // A value held under the longer key before gives way.
    full.pool->set (full.keys[2] + ";x", lube::Value ("older"));
    full.pool->appendToKey (full.keys[2], ";x");
    EXPECT_EQ (full.pool->get (full.keys[2] + ";x"), lube::Value (2));
    EXPECT_EQ (full.pool->size(), Pool::capacity);

    full.pool->appendToKey ("never a key", ";x");
    EXPECT_TRUE (full.pool->get ("never a key;x").isUndefined());

    // It kept its age: still the first to go.
    full.pool->add (lube::Value (100));
    EXPECT_TRUE (full.pool->get (longer).isUndefined());
    EXPECT_EQ (full.pool->get (full.keys[1]), lube::Value (1));
}

} // namespace
