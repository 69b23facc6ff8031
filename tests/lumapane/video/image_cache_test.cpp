#include "video/BlockCache.h"
#include "video/SourceVideoClientImageCache.h"

#include <gtest/gtest.h>

namespace
{

constexpr int frameBytes = 1024;
constexpr double frameRate = 25.0;

using video::SourceVideoClientImage;
using video::SourceVideoClientImageList;

// Acquires a slot for time t and publishes it as a decoder would after filling it.
SourceVideoClientImage* store (SourceVideoClientImageList& list, double t, int number = 0, bool wrapped = false)
{
    auto* slot = list.acquire (t, number, frameBytes, frameRate, wrapped);
    if (slot != nullptr)
    {
        EXPECT_EQ (slot->time, -1.0) << "a slot being filled stays hidden";
        SourceVideoClientImageList::publish (*slot, t);
    }
    return slot;
}

struct BudgetCase
{
    int cacheBlocks;
    int expectedSlots;
};

class ImageListBudget : public testing::TestWithParam<BudgetCase> {};

// A budget of exactly 100 frames holds at most 100; a block cache with fewer blocks stops the
// list earlier. Storing past that recycles the oldest frame instead of taking a block.
TEST_P (ImageListBudget, HoldsNoMoreThanTheBudgetOrTheCacheAllows)
{
    video::BlockCache cache ((std::int64_t) GetParam().cacheBlocks * frameBytes, frameBytes, video::BlockCache::memory);
    SourceVideoClientImageList list (cache);
    list.configure (100u * frameBytes, frameBytes, false);

    for (int i = 0; i < 150; ++i)
        ASSERT_NE (store (list, i * 40.0, i), nullptr) << i;

    EXPECT_EQ (list.countFrames (true), GetParam().expectedSlots);
    ASSERT_NE (list.firstFrame(), nullptr);
    EXPECT_EQ (list.firstFrame()->time, (150 - GetParam().expectedSlots) * 40.0) << "the oldest frames were reused";
    EXPECT_EQ (list.lastFrame()->time, 149 * 40.0);
}

INSTANTIATE_TEST_SUITE_P (Budgets, ImageListBudget,
                          testing::Values (BudgetCase { 200, 100 }, BudgetCase { 100, 100 }, BudgetCase { 60, 60 }));

TEST (ImageList, FillingWithEmptySlotsStopsAtTheBudget)
{
    video::BlockCache cache (300 * frameBytes, frameBytes, video::BlockCache::memory);
    SourceVideoClientImageList list (cache);
    list.configure (100u * frameBytes, frameBytes, true);
    EXPECT_EQ (list.countFrames (false), 100);
    EXPECT_EQ (list.countFrames (true), 0) << "empty slots are not frames";
    EXPECT_EQ (cache.freeCount(), 200);
}

// Within frame rate x 0.25 ms (6.25 ms at 25 fps) at or after a held frame: not stored again.
TEST (ImageList, AFrameAlreadyHeldIsNotStoredAgain)
{
    video::BlockCache cache (10 * frameBytes, frameBytes, video::BlockCache::memory);
    SourceVideoClientImageList list (cache);
    list.configure (10u * frameBytes, frameBytes, false);

    ASSERT_NE (store (list, 100.0), nullptr);
    EXPECT_EQ (store (list, 100.0), nullptr);
    EXPECT_EQ (store (list, 94.0), nullptr) << "6 ms before the held frame";
    EXPECT_NE (store (list, 93.0), nullptr) << "7 ms before it";
    EXPECT_NE (store (list, 106.5), nullptr) << "after the held frame";
    EXPECT_EQ (list.countFrames (true), 3);
}

TEST (ImageList, AfterClearTheExistingSlotsAreReusedBeforeANewBlock)
{
    video::BlockCache cache (20 * frameBytes, frameBytes, video::BlockCache::memory);
    SourceVideoClientImageList list (cache);
    list.configure (20u * frameBytes, frameBytes, false);

    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back (store (list, i * 40.0)->block);

    list.clear();
    EXPECT_EQ (list.countFrames (true), 0);
    EXPECT_EQ (list.countFrames (false), 5);
    const auto freeBefore = cache.freeCount();

    for (int i = 0; i < 5; ++i)
    {
        auto* slot = store (list, 1000.0 + i * 40.0);
        ASSERT_NE (slot, nullptr);
        EXPECT_NE (std::find (blocks.begin(), blocks.end(), slot->block), blocks.end()) << i;
    }
    EXPECT_EQ (cache.freeCount(), freeBefore) << "no block taken while free slots remained";
    EXPECT_EQ (list.firstFrame()->time, 1000.0);

    store (list, 2000.0);
    EXPECT_EQ (cache.freeCount(), freeBefore - 1) << "then the next frame takes a new block";
}

// The first frame at or after the wanted time, within two frame durations (80 ms at 25 fps).
TEST (ImageList, FindNearNeverAnswersAnEarlierFrame)
{
    video::BlockCache cache (10 * frameBytes, frameBytes, video::BlockCache::memory);
    SourceVideoClientImageList list (cache);
    list.configure (10u * frameBytes, frameBytes, false);
    EXPECT_EQ (list.findNear (0.0, frameRate), nullptr) << "empty list";

    store (list, 0.0);
    store (list, 40.0);
    store (list, 200.0);

    struct Case { double wanted; double expected; };
    for (auto c : { Case { -50.0, 0.0 }, Case { 0.0, 0.0 }, Case { 1.0, 40.0 }, Case { 40.0, 40.0 },
                    Case { 41.0, -1.0 }, Case { 120.0, 200.0 }, Case { 119.0, -1.0 }, Case { 201.0, -1.0 } })
    {
        auto* found = list.findNear (c.wanted, frameRate);
        if (c.expected < 0.0)
            EXPECT_EQ (found, nullptr) << c.wanted;
        else
        {
            ASSERT_NE (found, nullptr) << c.wanted;
            EXPECT_EQ (found->time, c.expected) << c.wanted;
        }
    }

    // A slot that is being filled is never chosen.
    auto* hidden = list.acquire (300.0, 0, frameBytes, frameRate, false);
    ASSERT_NE (hidden, nullptr);
    EXPECT_EQ (list.findNear (290.0, frameRate), nullptr);
}

TEST (ImageList, BoundsOfTheForwardRegionAndOfAnEmptyList)
{
    video::BlockCache cache (10 * frameBytes, frameBytes, video::BlockCache::memory);
    SourceVideoClientImageList list (cache);
    list.configure (10u * frameBytes, frameBytes, true);

    double start = 99.0, end = 99.0;
    list.bounds (frameRate, start, end);
    EXPECT_EQ (start, 0.0);
    EXPECT_EQ (end, 0.0);

    store (list, 400.0);
    store (list, 440.0);
    list.bounds (frameRate, start, end);
    EXPECT_EQ (start, 400.0);
    EXPECT_EQ (end, 480.0) << "the last frame lasts one frame duration";

    list.clear();
    list.bounds (frameRate, start, end);
    EXPECT_EQ (start, 0.0);
    EXPECT_EQ (end, 0.0);
}

// After a loop the decoder goes back: frames before the forward region form the wrapped
// region, which comes last in playback order and becomes the forward region when promoted.
TEST (ImageList, FramesBeforeTheForwardRegionAreWrappedUntilPromoted)
{
    video::BlockCache cache (10 * frameBytes, frameBytes, video::BlockCache::memory);
    SourceVideoClientImageList list (cache);
    list.configure (10u * frameBytes, frameBytes, false);

    store (list, 1000.0);
    store (list, 1040.0);
    store (list, 200.0, 0, true);
    store (list, 240.0, 0, true);

    EXPECT_EQ (list.getWrappedCount(), 2);
    EXPECT_EQ (list.lastFrame()->time, 240.0);
    double start = 0.0, end = 0.0;
    list.bounds (frameRate, start, end);
    EXPECT_EQ (start, 1000.0);

    list.promoteWrapped();
    list.bounds (frameRate, start, end);
    EXPECT_EQ (start, 200.0);
    EXPECT_EQ (end, 280.0);
    EXPECT_EQ (list.getWrappedCount(), 0);
}

TEST (ImageCache, ListsFollowTheirBlockCaches)
{
    video::BlockCache first (10 * frameBytes, frameBytes, video::BlockCache::memory);
    video::BlockCache second (10 * frameBytes, frameBytes, video::BlockCache::memory);
    video::BlockCache none (10 * frameBytes, frameBytes, 7);

    video::SourceVideoClientImageCache pair (&first, &second, true);
    EXPECT_NE (pair.getList (0), nullptr);
    EXPECT_NE (pair.getList (1), nullptr);
    EXPECT_EQ (pair.getList (2), nullptr);
    EXPECT_EQ (pair.countFrames (8, true), -1);
    EXPECT_EQ (pair.countFrames (2, true), 0);

    video::SourceVideoClientImageCache single (&first, &none, true);
    EXPECT_EQ (single.getList (1), nullptr);
    EXPECT_EQ (single.getListBudget (1), 0u);

    pair.configure (0, 10u * frameBytes, frameBytes);
    pair.configure (1, 10u * frameBytes, frameBytes);
    store (*pair.getList (1), 500.0);
    EXPECT_EQ (pair.findFrame (480.0, frameRate)->time, 500.0);
    EXPECT_EQ (pair.findListCovering (600.0, frameRate), 1) << "within 100 ms of the list's end";
    EXPECT_EQ (pair.findListCovering (700.0, frameRate), -1);

    double start = 7.0, end = 7.0;
    pair.bounds (9, frameRate, start, end);
    EXPECT_EQ (start, 7.0) << "a bad index leaves the bounds alone";
}

} // namespace
