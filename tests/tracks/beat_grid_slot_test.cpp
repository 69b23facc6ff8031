#include "BeatGridSlotDoubles.h"

#include "support/MessageLoop.h"
#include "tracks/StraightBeatGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{

using zindo::test::TestBeatGridSlot;
using zindo::test::TestBeatGridTrasher;
namespace Res = tracks::BeatResolution;

std::atomic<int> liveGrids { 0 };

/** A constant-tempo grid that counts its instances, clones included. */
class CountedGrid : public tracks::StraightBeatGrid
{
public:
    CountedGrid (double bpm, double firstBeat) : StraightBeatGrid (bpm, firstBeat, 600000.0, 0.0) { ++liveGrids; }
    ~CountedGrid() override { --liveGrids; }

    std::unique_ptr<tracks::BeatGridBase> clone() const override
    {
        return std::make_unique<CountedGrid> (getBpm (0.0), getFirstBeat (0.0));
    }
};

class BeatGridSlotProtocol : public testing::Test
{
protected:
    ~BeatGridSlotProtocol() override { EXPECT_EQ (liveGrids.load(), 0); }

    // This thread runs the messages (the trasher's timer); the timer thread ends with it.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (BeatGridSlotProtocol, RetiredGridsAreDeletedOnceNobodyUsesThem)
{
    TestBeatGridTrasher trasher;
    {
        TestBeatGridSlot slot (trasher);

        slot.install (CountedGrid (120.0, 0.0));
        slot.install (CountedGrid (121.0, 0.0)); // the first was never taken over
        EXPECT_TRUE (trasher.isRunning());
        trasher.tick();
        EXPECT_EQ (trasher.getNumHeld(), 1u);
        EXPECT_FALSE (trasher.isRunning()); // one grid left: the timer stops

        slot.takeOverPending();
        slot.install (CountedGrid (122.0, 0.0));
        auto* reading = slot.acquireCurrent(); // a reader holds 121 while it is replaced
        ASSERT_NE (reading, nullptr);
        slot.takeOverPending();
        trasher.tick();
        EXPECT_EQ (trasher.getNumHeld(), 2u);
        EXPECT_DOUBLE_EQ (reading->getBpm (0.0), 121.0);
        EXPECT_TRUE (trasher.isRunning());

        reading->release();
        trasher.tick();
        EXPECT_EQ (trasher.getNumHeld(), 1u);
        EXPECT_EQ (liveGrids.load(), 1);

        auto* current = slot.acquireCurrent();
        EXPECT_DOUBLE_EQ (current->getBpm (0.0), 122.0);
        current->release();
    }
    EXPECT_EQ (liveGrids.load(), 1); // the slot let go; the trasher's last pass deletes it
}

// Run once under ThreadSanitizer and AddressSanitizer as well: a grid deleted while the
// audio thread reads it, or a publication without ordering, shows there.
TEST_F (BeatGridSlotProtocol, AudioThreadQueriesWhileTheMessageThreadReplacesGrids)
{
    constexpr int queries = 1'000'000;
    constexpr int installs = 1000;

    TestBeatGridTrasher trasher (2);
    {
        TestBeatGridSlot slot (trasher);
        slot.install (CountedGrid (120.0, 0.0));

        std::atomic<int> answered { 0 };
        std::thread audio ([&]
                           {
                               double checksum = 0.0;
                               for (int i = 0; i < queries; ++i)
                               {
                                   slot.takeOverPending();
                                   if (auto* grid = slot.acquireCurrent())
                                   {
                                       const auto t = (i % 4096) * 73.0;
                                       const auto previous = grid->getPreviousBeat (t, Res::beat, 0.0);
                                       const auto next = grid->getNextBeat (t, Res::bar, 0.0);
                                       const auto nearest = grid->getNearestBeat (t, Res::phrase, 0.0);
                                       checksum += previous + next + nearest;
                                       if (previous <= t)
                                           answered.fetch_add (1, std::memory_order_relaxed);
                                       grid->release();
                                   }
                               }
                               EXPECT_TRUE (std::isfinite (checksum));
                           });

        for (int i = 0; i < installs; ++i)
        {
            slot.install (CountedGrid (90.0 + i % 60, (i % 11) * 10.0));
            if (i % 20 == 0)
                zindo::test::runMessageLoopFor (1); // the trasher's ticks
        }

        audio.join();
        EXPECT_EQ (answered.load(), queries);

        // At the next block the audio thread takes the last grid over; the rest then goes.
        slot.takeOverPending();
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return trasher.getNumHeld() == 1; }));
        EXPECT_FALSE (trasher.isRunning());
        EXPECT_EQ (liveGrids.load(), 1);
    }
}

} // namespace
