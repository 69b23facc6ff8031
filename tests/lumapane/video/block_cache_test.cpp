#include "video/BlockCache.h"

#include "core/PrivateFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <vector>

namespace
{

struct CutCase
{
    std::int64_t total;
    int blockSize;
    int blocks;
};

class BlockCacheCuts : public testing::TestWithParam<CutCase> {};

// Every block is handed out once, at the right place, until none is left; a release lets one
// more out; every address stays inside the storage the cache asked for.
TEST_P (BlockCacheCuts, HandsOutEachBlockOnceUntilNoneIsLeft)
{
    const auto& param = GetParam();
    video::BlockCache cache (param.total, param.blockSize, video::BlockCache::memory);
    ASSERT_TRUE (cache.isValid());
    EXPECT_EQ (cache.getBlockCount(), param.blocks);
    EXPECT_EQ (cache.freeCount(), param.blocks);

    std::vector<std::uint8_t*> blocks;
    std::set<std::uint8_t*> distinct;

    for (int i = 0; i < param.blocks; ++i)
    {
        auto* block = static_cast<std::uint8_t*> (cache.allocate (param.blockSize));
        ASSERT_NE (block, nullptr) << i;
        // Writing the whole block must leave every other block's header alone.
        std::memset (block, 0xab, (size_t) param.blockSize);
        blocks.push_back (block);
        distinct.insert (block);
    }

    EXPECT_EQ (distinct.size(), (size_t) param.blocks);
    EXPECT_EQ (cache.allocate (param.blockSize), nullptr) << "one more than the cache holds";
    EXPECT_EQ (cache.freeCount(), 0);

    const auto lowest = *distinct.begin();
    const auto highest = *distinct.rbegin();
    EXPECT_LE (highest + param.blockSize - (lowest - video::BlockCache::headerSize),
               param.total + video::BlockCache::headerSize * video::BlockCache::maxBlockCount);

    cache.release (blocks[(size_t) param.blocks / 2]);
    EXPECT_EQ (cache.freeCount(), 1);
    EXPECT_EQ (cache.allocate (param.blockSize), blocks[(size_t) param.blocks / 2]) << "the block returned last goes first";

    for (auto* block : blocks)
        cache.release (block);

    EXPECT_EQ (cache.freeCount(), param.blocks);

    // All blocks come back out again after a full round.
    for (int i = 0; i < param.blocks; ++i)
        ASSERT_NE (cache.allocate (param.blockSize), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Sizes, BlockCacheCuts,
                          testing::Values (CutCase { 104857600, 921600, 113 },
                                           CutCase { 2000000, 1000, 1000 },   // room for 2000: the cap
                                           CutCase { 4000, 1000, 4 },
                                           CutCase { 4095, 1000, 4 }));

TEST (BlockCache, WrongSizesAndForeignPointersChangeNothing)
{
    video::BlockCache cache (100000, 1000, video::BlockCache::memory);
    EXPECT_EQ (cache.allocate (999), nullptr);
    EXPECT_EQ (cache.allocate (1001), nullptr);
    EXPECT_EQ (cache.allocate (0), nullptr);
    EXPECT_EQ (cache.freeCount(), 100);

    auto* first = static_cast<std::uint8_t*> (cache.allocate (1000));
    auto* second = static_cast<std::uint8_t*> (cache.allocate (1000));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    int elsewhere = 0;
    cache.release (&elsewhere);
    cache.release (nullptr);
    cache.release (first + 1);
    cache.release (first + 500);
    cache.release (first - video::BlockCache::headerSize);
    EXPECT_EQ (cache.freeCount(), 98);

    cache.release (first);
    cache.release (first); // already free
    EXPECT_EQ (cache.freeCount(), 99);

    // The free list still holds each block once.
    std::set<void*> seen;

    while (auto* block = cache.allocate (1000))
        EXPECT_TRUE (seen.insert (block).second);

    EXPECT_EQ (seen.size(), 99u);
}

TEST (BlockCache, NewBlockSizeFreesEveryBlock)
{
    video::BlockCache cache (100000, 1000, video::BlockCache::memory);

    for (int i = 0; i < 10; ++i)
        cache.allocate (1000);

    cache.setBlockSize (3000);
    EXPECT_EQ (cache.getBlockCount(), 33);
    EXPECT_EQ (cache.freeCount(), 33);
    EXPECT_EQ (cache.allocate (1000), nullptr);
    EXPECT_NE (cache.allocate (3000), nullptr);

    cache.setBlockSize (0);
    EXPECT_EQ (cache.freeCount(), 0);
    EXPECT_EQ (cache.allocate (0), nullptr);

    video::BlockCache uncut (100000, 0, video::BlockCache::memory);
    EXPECT_TRUE (uncut.isValid());
    EXPECT_EQ (uncut.allocate (1000), nullptr);
}

TEST (BlockCache, AMappedCacheWithoutAPathUsesAPrivateFileAndDeletesIt)
{
    constexpr std::int64_t total = 1000000;
    juce::File made;

    {
        video::BlockCache cache (total, 0, video::BlockCache::mappedFile);
        ASSERT_TRUE (cache.isValid());
        made = cache.getFile();

        EXPECT_TRUE (made.existsAsFile());
        EXPECT_EQ (made.getParentDirectory(), core::getPrivateTemporaryFolder());
        EXPECT_TRUE (made.getFileName().startsWith ("brelvox_cache"));
        EXPECT_EQ (made.getFileExtension(), ".mem");
        EXPECT_EQ (made.getSize(), total + 8000);

        struct stat status {};
        ASSERT_EQ (::stat (made.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_mode & 0777, 0600u);

        // Zero-filled, and usable.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (made.loadFileAsData (bytes));
        EXPECT_EQ (std::count (static_cast<const char*> (bytes.getData()),
                               static_cast<const char*> (bytes.getData()) + bytes.getSize(), 0),
                   (long) bytes.getSize());

        cache.setBlockSize (10000);
        EXPECT_EQ (cache.freeCount(), 100);
        auto* block = static_cast<char*> (cache.allocate (10000));
        ASSERT_NE (block, nullptr);
        block[0] = 'z';

        // A second cache at the same time gets a file of its own.
        video::BlockCache other (total, 10000, video::BlockCache::mappedFile);
        ASSERT_TRUE (other.isValid());
        EXPECT_NE (other.getFile(), made);
    }

    EXPECT_FALSE (made.exists());
}

TEST (BlockCache, AMappedCacheWithAPathLeavesTheFileAndExtendsAShortOne)
{
    const auto folder = juce::File::createTempFile ("blockcache");
    ASSERT_TRUE (folder.createDirectory());
    const auto path = folder.getChildFile ("frames.mem");

    // An existing file keeps its bytes and is extended to the storage size.
    ASSERT_TRUE (path.replaceWithText ("12345678keep"));
    {
        video::BlockCache cache (50000, 1000, video::BlockCache::mappedFile, path.getFullPathName());
        ASSERT_TRUE (cache.isValid());
        EXPECT_EQ (path.getSize(), 58000);
        EXPECT_EQ (cache.freeCount(), 50);
    }
    EXPECT_TRUE (path.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (path.loadFileAsData (bytes));
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + 8, 4), "keep")
        << "the first block's data is the file's old bytes";

    // A link in the file's place is not followed.
    const auto victim = folder.getChildFile ("victim");
    ASSERT_TRUE (victim.replaceWithText ("victim"));
    const auto link = folder.getChildFile ("link.mem");
    ASSERT_TRUE (victim.createSymbolicLink (link, true));
    {
        video::BlockCache cache (50000, 1000, video::BlockCache::mappedFile, link.getFullPathName());
        EXPECT_FALSE (cache.isValid());
        EXPECT_EQ (cache.allocate (1000), nullptr);
    }
    EXPECT_EQ (victim.loadFileAsString(), "victim");

    folder.deleteRecursively();
}

TEST (BlockCache, AnyOtherModeHasNoStorage)
{
    video::BlockCache cache (100000, 1000, 2);
    EXPECT_FALSE (cache.isValid());
    EXPECT_EQ (cache.getBlockCount(), 0);
    EXPECT_EQ (cache.allocate (1000), nullptr);
    EXPECT_EQ (cache.freeCount(), 0);
}

} // namespace
