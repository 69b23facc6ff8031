#include "velqa/engine/player/BeatGridTrasher.h"

#include "support/MessageLoop.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

struct Deletion
{
    bool deleted = false;
    bool onMessageThread = false;
};

/** A grid that reports its deletion and the thread it happened on. */
class WatchedGrid final : public tracks::StraightBeatGrid
{
public:
    explicit WatchedGrid (Deletion& d) : tracks::StraightBeatGrid (120.0, 0.0, 60000.0, 0.0), deletion (d) {}
    ~WatchedGrid() override
    {
        deletion.deleted = true;
        deletion.onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

private:
    Deletion& deletion;
};

class TrasherTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

TEST_F (TrasherTest, AReplacedGridIsDeletedOnTheMessageThreadAtATickAfterItsRelease)
{
    Deletion first, second; // outlive the trasher, which deletes what it still holds
    velqa::BeatGridTrasher trasher;
    auto* old = new WatchedGrid (first);
    auto* current = new WatchedGrid (second);
    old->acquire();     // the audio thread still reads the old grid
    current->acquire(); // and has taken the new one

    // The deck hands both over from its audio thread.
    std::thread audio ([&] { trasher.add (old); trasher.add (current); });
    audio.join();
    EXPECT_EQ (trasher.getNumHeld(), 2);

    zindo::test::runMessageLoopFor (1300);
    EXPECT_FALSE (first.deleted);
    EXPECT_EQ (trasher.getNumHeld(), 2);

    old->release();
    // At the next one-second tick; the wait is generous, as a loaded machine (or a sanitizer
    // build) may run the timer late.
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return first.deleted; }, 10000));
    EXPECT_TRUE (first.onMessageThread);
    EXPECT_FALSE (second.deleted);
    EXPECT_EQ (trasher.getNumHeld(), 1);

    current->release();
    zindo::test::runMessageLoopFor (1300);
    EXPECT_FALSE (second.deleted) << "a lone grid is kept until another arrives or the trasher goes";
}

TEST_F (TrasherTest, TheTrasherDeletesTheUnusedGridsItStillHoldsAndLeavesTheOthers)
{
    Deletion unused, used;
    auto* inUse = new WatchedGrid (used);
    inUse->acquire();
    {
        velqa::BeatGridTrasher trasher;
        EXPECT_TRUE (trasher.add (new WatchedGrid (unused)));
        EXPECT_TRUE (trasher.add (inUse));
        EXPECT_TRUE (trasher.add (nullptr));
    }
    EXPECT_TRUE (unused.deleted);
    EXPECT_TRUE (unused.onMessageThread);
    EXPECT_FALSE (used.deleted);
    inUse->release();
    delete inUse;
}

TEST_F (TrasherTest, WhenEverySlotIsTakenAGridIsRefusedNotLost)
{
    Deletion d[velqa::BeatGridTrasher::slotCount + 1];
    velqa::BeatGridTrasher trasher;
    for (int i = 0; i < velqa::BeatGridTrasher::slotCount; ++i)
        ASSERT_TRUE (trasher.add (new WatchedGrid (d[i])));
    auto* refused = new WatchedGrid (d[velqa::BeatGridTrasher::slotCount]);
    EXPECT_FALSE (trasher.add (refused));

    trasher.collect(); // the timer's work: the slots are free again
    EXPECT_TRUE (d[0].deleted);
    EXPECT_TRUE (trasher.add (refused));
}

} // namespace
