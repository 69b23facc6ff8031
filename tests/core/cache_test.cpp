#include "core/Cache.h"
#include "core/Dictionary.h"
#include "core/RefCounted.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST (Cache, PurgesTheOldestEntriesOnceOverCapacity)
{
    core::Cache<int, std::string> cache (3, 2);

    for (int key = 1; key <= 3; ++key)
        cache.set (key, "v" + std::to_string (key));

    ASSERT_NE (cache.get (1), nullptr);
    EXPECT_EQ (*cache.get (1), "v1") << "a look-up does not make an entry younger";
    cache.set (2, "two");
    EXPECT_EQ (*cache.get (2), "two");
    EXPECT_EQ (cache.size(), 3u);

    cache.set (4, "v4");
    EXPECT_EQ (cache.size(), 2u) << "the two oldest went";
    EXPECT_FALSE (cache.contains (1));
    EXPECT_FALSE (cache.contains (2));
    EXPECT_TRUE (cache.contains (3));
    EXPECT_TRUE (cache.contains (4));
    EXPECT_EQ (cache.get (1), nullptr);
}

struct Named : core::RefCounted
{
    explicit Named (int n) : number (n) {}
    int number;
};

TEST (Dictionary, FindsByKeyOrNumberAndWalksInOrder)
{
    core::Dictionary<Named, std::string> dictionary;
    dictionary.add ("b", 2, new Named (2));
    dictionary.add ("a", 1, new Named (1));

    EXPECT_EQ (dictionary.getByKey ("a")->number, 1);
    EXPECT_EQ (dictionary.getByNumber (2)->number, 2);
    EXPECT_EQ (dictionary.getByKey ("c"), nullptr);
    ASSERT_EQ (dictionary.size(), 2u);
    EXPECT_EQ (dictionary.getObjects()[0]->number, 2);

    dictionary.add ("a", 3, new Named (3));
    EXPECT_EQ (dictionary.getByKey ("a")->number, 3) << "the later object wins its key";
}

} // namespace
