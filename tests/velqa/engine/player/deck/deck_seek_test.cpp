// How a deck changes its position: seeks and queued moves, moves that carry or wrap in the
// loop, jumps and loops waiting for a beat of the deck's own grid, the loop command, the loop
// end adjustment, and the deck's beat clock.
#include "DeckTesting.h"

#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;
using decktest::SignalCount;

/** The media loop in ms, from the media source's samples. */
std::pair<double, double> mediaLoop (Deck& deck)
{
    auto* media = deck.getCurrentMedia();
    const double rate = media->getSampleRate();
    return { static_cast<double> (media->getLoopStartSample()) * 1000.0 / rate,
             static_cast<double> (media->getLoopLengthSample()) * 1000.0 / rate };
}

/** Hands out a distance once, then nothing: one drag step of a loop end. */
struct OneStep
{
    double distance = 0.0;
    static double take (void* self, int)
    {
        auto& step = *static_cast<OneStep*> (self);
        return std::exchange (step.distance, 0.0);
    }
};

struct DeckSeeking : ::testing::Test
{
    DeckSeeking()
    {
        // Twelve seconds at a low rate (the deck plays it at its own rate all the same).
        track = decktest::writeWav (temp.folder.getChildFile ("long.wav"), 12.0, [] (juce::int64) { return 0.5f; }, 4000.0);
    }

    void load (OfflineDeck& d)
    {
        d.load (decktest::openInMemory (track));
        d.set (Deck::pitchModeParam, 0.0f);
        d.render();
    }

    /** Playing on a 120 BPM grid from 0, about 300 ms in: 200 ms before the beat at 500. */
    void playOnGrid (OfflineDeck& d)
    {
        load (d);
        d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 12000.0, 0.0));
        d.deck.setStartImmediately();
        d.play();
        while (d.deck.getPosition() < 300.0)
            d.render();
    }

    decktest::TempFolder temp;
    juce::File track;
};

TEST_F (DeckSeeking, ASeekDropsTheMovesQueuedBeforeItButNotThoseAfter)
{
    OfflineDeck d;
    load (d);
    d.deck.pushMove (300.0, false, false);
    d.deck.seek (1000.0);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 1000.0, 0.05);

    d.deck.seek (2000.0);
    d.deck.pushMove (100.0, false, false);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 2100.0, 0.05);

    // A deferred seek lands one render later.
    d.deck.seek (3000.0, false, true);
    d.render();
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 3000.0, 0.05);
}

TEST_F (DeckSeeking, MovesInsideTheLoopWrapOrCarryTheLoopAlong)
{
    // Loop 10 000 .. 11 000 ms, position 10 800 ms.
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, int>> moves; // ms, flags: 1 in loop, 2 wrap
        double position, loopStart;
    };
    const Case cases[] = {
        { "two wrapping moves of 500 go round once", { { 500.0, 2 }, { 500.0, 2 } }, 10800.0, 10000.0 },
        { "wrapping backwards", { { -1300.0, 2 } }, 10500.0, 10000.0 },
        { "a plain move leaves the loop", { { 500.0, 0 } }, 11300.0, 10000.0 },
        { "the loop travels with the position", { { 500.0, 1 } }, 10800.0, 10500.0 },
        { "a loop that would leave the track stays, and the deck in it", { { 1100.0, 1 } }, 10800.0, 10000.0 },
        { "so does one carried back before the start", { { -10500.0, 1 } }, 10800.0, 10000.0 },
        { "a move past the track end is skipped", { { 5000.0, 2 } }, 10800.0, 10000.0 },
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        load (d);
        auto* media = d.deck.getCurrentMedia();
        media->setLoopRegion (10000.0, 1000.0);
        media->enableLoop();
        d.deck.seek (10800.0);
        d.render();
        SignalCount signals;
        d.deck.addListener (&signals);

        for (const auto& [ms, flags] : c.moves)
        {
            d.deck.pushMove (ms, (flags & 1) != 0, (flags & 2) != 0);
            d.render();
        }
        EXPECT_NEAR (d.deck.getPosition(), c.position, 0.05) << c.what;
        EXPECT_NEAR (mediaLoop (d.deck).first, c.loopStart, 0.05) << c.what;
        EXPECT_NEAR (mediaLoop (d.deck).second, 1000.0, 0.05) << c.what;
        EXPECT_EQ (signals.counts[Deck::loopChangedParam] > 0, c.loopStart != 10000.0) << c.what;
        d.deck.removeListener (&signals);
    }
}

TEST_F (DeckSeeking, AJumpOnTheBeatWaitsForTheDecksOwnGridAndLandsInPhase)
{
    OfflineDeck d;
    playOnGrid (d);

    d.deck.jumpTo (4000.0, 3, false);
    d.render();
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 1.0f) << "waits for the beat at 500 ms";
    EXPECT_LT (d.deck.getPosition(), 500.0);
    while (d.get (Deck::waitQuantizeParam) == 1.0f && d.deck.getPosition() < 600.0)
        d.render();
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 0.0f);
    // On the beat: the deck plays from 4000 just as far as it is past 500 ms.
    const double pastTheBeat = std::fmod (d.deck.getPosition(), 500.0);
    EXPECT_GT (d.deck.getPosition(), 4000.0);
    EXPECT_LT (d.deck.getPosition(), 4000.0 + d.block * 1000.0 / 44100.0 + 1.0);
    EXPECT_NEAR (std::min (pastTheBeat, 500.0 - pastTheBeat), (d.deck.getPosition() - 4000.0), 1.0);

    // Kind 8: at once.
    d.deck.jumpTo (6000.0, 8, false);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 6000.0 + d.block * 1000.0 / 44100.0, 0.5);

    // A pause before the beat makes the jump at once, and the deck stays paused.
    while (std::fmod (d.deck.getPosition(), 500.0) < 100.0 || std::fmod (d.deck.getPosition(), 500.0) > 300.0)
        d.render();
    d.deck.jumpTo (8000.0, 3, false);
    d.render();
    ASSERT_EQ (d.get (Deck::waitQuantizeParam), 1.0f);
    d.deck.setStopImmediately();
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 8000.0, 0.5);
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 0.0f);
}

TEST_F (DeckSeeking, TheDecksBeatClockStandsStillWhilePausedAndCountsInRealTimeWhilePlaying)
{
    OfflineDeck d;
    load (d);
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 12000.0, 0.0));
    d.deck.seek (1100.0);
    d.render();
    auto* clock = d.deck.getBeatClock();
    EXPECT_FALSE (clock->isRunning());
    EXPECT_EQ (clock->getNextGridDistance (3, 0.0), 0.0);
    EXPECT_EQ (clock->getPreviousGridDistance (3, 0.0), 0.0);
    EXPECT_NEAR (d.deck.getTrackTimeToBeat (1, 3), 400.0, 0.05) << "track time needs no speed";
    EXPECT_NEAR (d.deck.getTrackTimeToBeat (-1, 3), -100.0, 0.05);
    EXPECT_NEAR (d.deck.getBeatUnitLength (5), 2000.0, 1.0e-9) << "a bar at 120 BPM";

    d.deck.setStartImmediately();
    d.play();
    d.render();
    const double at = d.deck.getPosition();
    EXPECT_TRUE (clock->isRunning());
    EXPECT_NEAR (clock->getNextGridDistance (3, 0.0), 1500.0 - at, 0.05);
    EXPECT_NEAR (clock->getPreviousGridDistance (3, 0.0), 1000.0 - at, 0.05);
    EXPECT_NEAR (clock->getBpm (false), 120.0, 1.0e-9);
}

TEST_F (DeckSeeking, TheLoopCommandEngagesJumpsKeepsThePhaseAndReleases)
{
    OfflineDeck d;
    load (d);
    velqa::LoopCommand command;
    command.start = 500.0;
    command.length = 250.0;
    command.activate = true;
    command.jump = true;
    command.jumpPosition = 600.0;
    d.deck.setLoopCommand (command);
    d.render();
    EXPECT_TRUE (d.deck.getCurrentMedia()->isLooping());
    EXPECT_EQ (d.get (Deck::loopingModeParam), 1.0f);
    EXPECT_NEAR (d.deck.getPosition(), 600.0, 0.05);

    // Past a new loop's end: back in, as far past its start as the deck was past its end.
    d.deck.seek (2400.0);
    d.render();
    command = {};
    command.start = 2000.0;
    command.length = 250.0;
    command.activate = true;
    command.keepPhase = true;
    command.phaseLength = 250.0;
    d.deck.setLoopCommand (command);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 2150.0, 0.05);
    EXPECT_NEAR (mediaLoop (d.deck).first, 2000.0, 0.05);

    command.activate = false;
    command.keepPhase = false;
    d.deck.setLoopCommand (command);
    d.render();
    EXPECT_FALSE (d.deck.getCurrentMedia()->isLooping());
    EXPECT_EQ (d.get (Deck::loopingModeParam), 0.0f);
    EXPECT_NEAR (d.deck.getPosition(), 2150.0, 0.05) << "a release does not jump";
}

TEST_F (DeckSeeking, AQuantizedLoopCommandWaitsForTheBeatOfItsJump)
{
    OfflineDeck d;
    playOnGrid (d);

    velqa::LoopCommand command;
    command.start = 3000.0;
    command.length = 1000.0;
    command.activate = true;
    command.jump = true;
    command.jumpPosition = 3010.0; // the nearest beat is 3000
    command.resolution = 3;
    d.deck.setLoopCommand (command);
    d.render();
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 1.0f);
    EXPECT_FALSE (d.deck.getCurrentMedia()->isLooping());
    while (d.get (Deck::waitQuantizeParam) == 1.0f && d.deck.getPosition() < 600.0)
        d.render();
    EXPECT_TRUE (d.deck.getCurrentMedia()->isLooping());
    EXPECT_GE (d.deck.getPosition(), 3000.0);
    EXPECT_LT (d.deck.getPosition(), 3000.0 + d.block * 1000.0 / 44100.0 + 1.0);
}

TEST_F (DeckSeeking, AdjustingALoopEndKeepsTheMinimumLengthAndTheOtherEnd)
{
    struct Case
    {
        int mode;
        double distance, start, length;
        bool reversed;
    };
    const Case cases[] = {
        { 1, 95.0, 1090.0, 10.0, false },   // the in point stops 10 ms before the out point
        { 1, -50.0, 950.0, 150.0, false },
        { 2, -95.0, 1000.0, 10.0, false },  // the out point stops 10 ms after the in point
        { 2, 40.0, 1000.0, 140.0, false },
        { 1, -95.0, 1000.0, 10.0, true },   // in reverse the in point is the end
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        load (d);
        auto* media = d.deck.getCurrentMedia();
        media->setLoopRegion (1000.0, 100.0);
        media->enableLoop();
        d.deck.seek (1050.0);
        if (c.reversed)
            d.set (Deck::reverseModeParam, 1.0f);
        d.render();

        SignalCount signals;
        d.deck.addListener (&signals);
        OneStep step { c.distance };
        d.deck.setLoopAdjustSource (&OneStep::take, &step, 0);
        d.set (Deck::loopInIsCuePointParam, 1.0f);
        d.set (Deck::loopAdjustModeParam, c.mode / 2.0f);
        d.render();
        d.render();
        const double inPoint = c.reversed ? c.start + c.length : c.start;
        EXPECT_NEAR (d.get (Deck::cuePointParam), inPoint / 12000.0, 1.0e-6) << "the cue point follows the in point";
        EXPECT_NEAR (mediaLoop (d.deck).first, c.start, 0.05) << c.mode << " " << c.distance;
        EXPECT_NEAR (mediaLoop (d.deck).second, c.length, 0.05) << c.mode << " " << c.distance;
        EXPECT_EQ (signals.counts[Deck::loopAdjustingParam], 1);
        EXPECT_EQ (signals.counts[Deck::loopChangedParam], 1);
        const double position = d.deck.getPosition();
        EXPECT_GE (position, c.start - 0.05) << "the position is wrapped into the loop";
        EXPECT_LE (position, c.start + c.length + 0.05);
        d.deck.removeListener (&signals);
    }

    // Starting to adjust while playing outside the loop does not start.
    OfflineDeck d;
    load (d);
    auto* media = d.deck.getCurrentMedia();
    media->setLoopRegion (5000.0, 100.0);
    media->enableLoop();
    d.deck.setStartImmediately();
    d.play();
    d.render();
    d.set (Deck::loopAdjustModeParam, 0.5f);
    EXPECT_EQ (d.deck.getLoopAdjustMode(), 0);
}

} // namespace

namespace
{
TEST_F (DeckSeeking, AQuantizedReverseWaitsForTheBeatAndAskingBackDropsIt)
{
    OfflineDeck d;
    playOnGrid (d);

    d.deck.setReverseQuantized (true, 3);
    d.render();
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 1.0f);
    EXPECT_EQ (d.get (Deck::reverseModeParam), 0.0f);
    d.deck.setReverseQuantized (false, 3);
    d.render();
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 0.0f) << "asked back before the beat";
    while (d.deck.getPosition() < 700.0)
        d.render();
    EXPECT_EQ (d.get (Deck::reverseModeParam), 0.0f);

    d.deck.setReverseQuantized (true, 3);
    while (d.get (Deck::reverseModeParam) == 0.0f && d.deck.getPosition() < 1100.0)
        d.render();
    EXPECT_EQ (d.get (Deck::reverseModeParam), 1.0f);
    EXPECT_NEAR (d.deck.getPosition(), 1000.0, d.block * 1000.0 / 44100.0 + 1.0) << "turned on the beat at 1000 ms";

    // Paused: at once.
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    d.deck.setReverseQuantized (false, 3);
    d.render();
    EXPECT_EQ (d.get (Deck::reverseModeParam), 0.0f);
}
} // namespace

namespace
{
TEST_F (DeckSeeking, RecordsFromTheMessageThreadReachARunningAudioThreadWhole)
{
    OfflineDeck d;
    load (d);
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 12000.0, 0.0));
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, torn { 0 };
    std::thread audio ([&] {
        while (! stop.load())
        {
            d.render();
            // Every loop command sent has length = (start - 1000) / 10 + 100.
            auto* media = d.deck.getCurrentMedia();
            if (media->getLoopLengthSample() > 0)
            {
                const auto [start, length] = mediaLoop (d.deck);
                if (std::abs ((start - 1000.0) / 10.0 + 100.0 - length) > 0.1)
                    ++torn;
            }
            ++blocks;
        }
    });

    const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;
    for (int k = 0; juce::Time::getMillisecondCounterHiRes() < until || blocks.load() < 50; ++k)
    {
        velqa::LoopCommand command;
        command.start = 1000.0 + (k % 50) * 10.0;
        command.length = 100.0 + (k % 50);
        command.activate = (k % 3) != 0;
        command.jump = (k % 5) == 0;
        command.jumpPosition = command.start + 5.0;
        command.resolution = (k % 7) == 0 ? 3 : velqa::LoopCommand::notQuantized;
        d.deck.setLoopCommand (command);
        d.deck.seek (500.0 + k % 1000, false, (k % 2) == 0);
        d.deck.pushMove (10.0, false, (k % 3) == 0); // an in-loop move would shift the loop
        d.deck.jumpTo (2000.0 + k % 100, (k % 2) == 0 ? 3 : 8, false);
        d.deck.setReverseQuantized ((k % 4) == 1, 3);
        d.deck.seekQuantized (3000.0, (k % 2) == 0 ? 3 : 8, nullptr);
        d.set (Deck::playbackStateParam, (k % 2) == 0 ? 0.0f : 0.5f);
        d.set (Deck::cueStateParam, (k % 3) == 0 ? 0.5f : 0.0f);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    stop.store (true);
    audio.join();
    EXPECT_EQ (torn.load(), 0);

    // Still in command after the storm (the first block takes the last requests sent).
    d.render();
    d.deck.resetDeck (false, false, false, false);
    d.render();
    EXPECT_EQ (d.get (Deck::reverseModeParam), 0.0f);
    d.deck.seek (4321.0);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 4321.0, 0.05);
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
}
} // namespace
