// A deck following a timecode signal: fed synthetic segment lists block by block, as the
// session hands them over once the decoder has run. The modes and their transitions, the
// automatic switch to relative mode, the end of the control medium and what the deck publishes.
#include "DeckTesting.h"

#include "velqa/engine/player/ExternalSpeedStabiliser.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;

constexpr double blockMs = 512 * 1000.0 / 44100.0;

/** A record playing at a speed from a position, one segment per block. */
struct Record
{
    double speed = 1.0;
    double positionMs = 0.0;
    int state = 1;
    bool interrupted = false;

    velqa::ExternalControlSegment next (int samples)
    {
        velqa::ExternalControlSegment segment;
        segment.speed = speed;
        segment.secondSpeed = speed;
        segment.positionMs = positionMs;
        segment.state = state;
        segment.sampleCount = samples;
        segment.interrupted = interrupted;
        positionMs += speed * samples * 1000.0 / 44100.0;
        return segment;
    }
};

struct DeckExternalControl : ::testing::Test
{
    DeckExternalControl()
    {
        track = decktest::writeWav (temp.folder.getChildFile ("timecode.wav"), 30.0, [] (juce::int64) { return 0.5f; }, 4000.0);
        d.load (decktest::openInMemory (track));
        d.set (Deck::pitchModeParam, 0.0f);
        d.set (Deck::pitchRangeParam, 2.0f / 6.0f); // +-8 %
        d.render();
    }
    ~DeckExternalControl() override { velqa::setAutomaticModeSwitching (false); }

    /** One block under the record's control. */
    void follow (int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
        {
            const auto segment = record.next (d.block);
            d.deck.setExternalControlSegments (&segment, 1, true);
            d.render();
        }
    }

    int mode() { return d.deck.getExternalControlMode(); }
    /** The fader value for a ratio in the deck's current range. */
    double faderFor (double ratio)
    {
        const auto [low, high] = d.deck.getPitchLimits();
        return 1.0 - (ratio - low) / (high - low);
    }
    void askMode (int m) { d.set (Deck::externalControlModeParam, static_cast<float> (m) / 3.0f); }

    decktest::TempFolder temp;
    juce::File track;
    OfflineDeck d;
    Record record;
};

TEST_F (DeckExternalControl, TransitionCodesNameEachChangeOfMode)
{
    const int expected[4][4] = { { 0, 2, 1, 0 }, { 9, 0, 10, 0 }, { 3, 4, 0, 7 }, { 5, 6, 8, 0 } };
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
            EXPECT_EQ (Deck::externalTransitionCode (from, to), expected[from][to]) << from << " -> " << to;
    EXPECT_EQ (Deck::externalTransitionCode (4, 1), 0);
}

TEST_F (DeckExternalControl, ControlStartsRelativeAndTheDecksOwnRatioScalesTheSignal)
{
    askMode (0);
    d.deck.setPitchValue (0.0); // 1.08
    record.positionMs = 2000.0;
    follow();
    EXPECT_EQ (d.get (Deck::externallyControlledParam), 1.0f);
    EXPECT_EQ (mode(), 1) << "every start of external control is relative";

    follow (3);
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << "the record plays the deck";
    const double from = d.deck.getPosition();
    follow (40);
    EXPECT_NEAR ((d.deck.getPosition() - from) / (40 * blockMs), 1.08, 0.01);

    // The record stops: so does the deck.
    record.speed = 0.0;
    record.state = 6;
    follow (3);
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    EXPECT_FALSE (d.deck.getTransport().isPlaying());

    // Control ends: the deck is its own again, "Externally Controlled" says so.
    d.deck.setExternalControlSegments (nullptr, 0, false);
    d.render();
    EXPECT_EQ (d.get (Deck::externallyControlledParam), 0.0f);
}

TEST_F (DeckExternalControl, MovingThePitchFaderInAbsoluteModeSwitchesToRelativeWhenAllowed)
{
    velqa::setAutomaticModeSwitching (true);
    follow();
    askMode (0);
    EXPECT_EQ (mode(), 1) << "the mode is taken by the next block";
    follow();
    ASSERT_EQ (mode(), 0);
    EXPECT_NEAR (d.deck.getPosition(), record.positionMs, 2 * blockMs) << "absolute: the deck is where the record is";

    d.deck.setPitchValue (0.3);
    EXPECT_EQ (mode(), 0);
    follow();
    EXPECT_EQ (mode(), 1);

    // With the switch off, absolute mode refuses reverse outright.
    velqa::setAutomaticModeSwitching (false);
    askMode (0);
    follow();
    ASSERT_EQ (mode(), 0);
    d.set (Deck::reverseModeParam, 1.0f);
    EXPECT_EQ (d.get (Deck::reverseModeParam), 0.0f);
    d.deck.setPitchValue (0.2);
    follow (2);
    EXPECT_EQ (mode(), 0) << "and the fader switches nothing";
}

TEST_F (DeckExternalControl, InAbsoluteModeTheRecordIsTheTrack)
{
    d.set (Deck::leadInParam, 1000.0f / 60000.0f);
    record.positionMs = 3000.0;
    follow();
    askMode (0);
    follow (3);
    ASSERT_EQ (mode(), 0);
    const auto trackTime = [&] { return record.positionMs - d.deck.getLeadInMs(); };
    EXPECT_NEAR (d.deck.getPosition(), trackTime(), blockMs) << "the signal less the lead-in";
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);

    // A needle drop: the deck is where the needle went.
    record.positionMs += 5000.0;
    follow();
    EXPECT_NEAR (d.deck.getPosition(), trackTime(), blockMs);
    follow (20);
    EXPECT_NEAR (d.deck.getPosition(), trackTime(), blockMs) << "and stays with it";

    // The record held still: the deck is paused by it, and plays on with it.
    record.speed = 0.0;
    follow (10); // the speed eases down over 50 ms
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    const double held = d.deck.getPosition();
    follow (5);
    EXPECT_NEAR (d.deck.getPosition(), held, 0.5);
    record.speed = 1.0;
    follow (3);
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);

    // A needle dropped past the track's end: the deck goes to the end and stops there.
    record.positionMs = 40000.0;
    follow (3);
    EXPECT_NEAR (d.deck.getPosition(), d.deck.getTrackLength(), blockMs);
    EXPECT_FALSE (d.deck.getTransport().isPlaying());
    const double end = d.deck.getPosition();
    follow (3);
    EXPECT_DOUBLE_EQ (d.deck.getPosition(), end);
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
}

TEST_F (DeckExternalControl, FromInternalModeTheDeckKeepsItsSpeedOnTheRecordAndStopsAtTheTracksEnd)
{
    record.speed = 1.04;
    follow (3);
    record.state = 4;
    follow();
    ASSERT_EQ (mode(), 2);

    // Back to relative on a record turning slower: the deck's pitch makes up the difference.
    record.state = 1;
    record.speed = 0.96;
    askMode (1);
    follow (2);
    EXPECT_EQ (mode(), 1);
    EXPECT_FALSE (d.deck.hasSignalLeftMedium()) << "the record plays again";
    EXPECT_NEAR (d.deck.getUnbentRatio() * 0.96, 1.04, 0.002);
    const double from = d.deck.getPosition();
    follow (20);
    EXPECT_NEAR ((d.deck.getPosition() - from) / (20 * blockMs), 1.04, 0.01);

    // Playing on its own into the track's end: internal and paused.
    record.state = 4;
    follow();
    ASSERT_EQ (mode(), 2);
    d.deck.seek (29900.0);
    follow (static_cast<int> (300.0 / blockMs));
    EXPECT_EQ (mode(), 3);
    EXPECT_FALSE (d.deck.getTransport().isPlaying());
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
}

TEST_F (DeckExternalControl, GoingAbsoluteResetsThePitchReverseAndLoop)
{
    follow (3);
    d.deck.setPitchValue (0.2);
    d.set (Deck::reverseModeParam, 1.0f);
    velqa::LoopCommand loop;
    loop.start = record.positionMs - 200.0;
    loop.length = 1000.0;
    loop.activate = true;
    d.deck.setLoopCommand (loop);
    follow();
    ASSERT_EQ (d.get (Deck::loopingModeParam), 1.0f);

    askMode (0);
    follow();
    EXPECT_EQ (mode(), 0);
    EXPECT_DOUBLE_EQ (d.deck.getPitchValue(), 0.5);
    EXPECT_EQ (d.get (Deck::reverseModeParam), 0.0f);
    EXPECT_EQ (d.get (Deck::loopingModeParam), 0.0f);
    EXPECT_FALSE (d.deck.getCurrentMedia()->isLooping());
}

TEST_F (DeckExternalControl, PastTheEndOfTheMediumTheDeckPlaysOnByItselfAndComesBackWhenTheRecordStops)
{
    record.speed = 1.04;
    follow (10);
    ASSERT_EQ (mode(), 1);
    record.state = 4;
    follow();
    EXPECT_EQ (mode(), 2);
    EXPECT_TRUE (d.deck.hasSignalLeftMedium());
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << "still playing";
    EXPECT_NEAR (d.deck.getUnbentRatio(), 1.04, 0.001) << "on its own pitch, at the record's speed";

    // Whatever the record does now, the deck goes its own way.
    record.speed = 0.5;
    const double from = d.deck.getPosition();
    follow (20);
    EXPECT_NEAR ((d.deck.getPosition() - from) / (20 * blockMs), 1.04, 0.01);

    // The record put to rest: back to the default mode at the deck's normal ratio.
    record.speed = 0.0;
    record.state = 3;
    follow();
    EXPECT_EQ (mode(), 1);
    EXPECT_DOUBLE_EQ (d.deck.getUnbentRatio(), 1.0);

    // Leaving the medium from a standstill: nothing to play on at, the deck is paused on its own.
    follow (2);
    record.state = 4;
    follow (2);
    EXPECT_EQ (mode(), 3);
    EXPECT_FALSE (d.deck.getTransport().isPlaying());
}

TEST_F (DeckExternalControl, AfterAnInterruptionTheDeckReturnsOnceTheSignalIsCleanForASecond)
{
    follow (3);
    askMode (2);
    follow();
    ASSERT_EQ (mode(), 2);

    record.interrupted = true;
    follow (5);
    record.interrupted = false;
    follow (static_cast<int> (900.0 / blockMs));
    EXPECT_EQ (mode(), 2) << "not yet a second";
    follow (static_cast<int> (200.0 / blockMs));
    EXPECT_EQ (mode(), 1);
}

TEST_F (DeckExternalControl, StutterUnderTheRecordOnlyWhereTheDeckStandsOrIsPausedOnItsOwn)
{
    follow (5);
    ASSERT_TRUE (d.deck.getTransport().isPlaying());
    EXPECT_FALSE (d.deck.startStutter (false)) << "the record moves the deck";

    // Internal and paused: the stutter plays the transport, and stopping it stops the deck.
    askMode (2);
    follow();
    askMode (3);
    follow (2);
    ASSERT_EQ (mode(), 3);
    ASSERT_FALSE (d.deck.getTransport().isPlaying());
    const double at = d.deck.getPosition();
    EXPECT_TRUE (d.deck.startStutter (false));
    follow (10);
    EXPECT_TRUE (d.deck.getCurrentMedia()->isStutterOn());
    EXPECT_TRUE (d.deck.getTransport().isPlaying());
    EXPECT_GT (d.buffer.getMagnitude (0, 0, d.block), 0.1f);
    EXPECT_DOUBLE_EQ (d.deck.getPosition(), at);

    d.deck.stopStutter();
    follow (2);
    EXPECT_FALSE (d.deck.getCurrentMedia()->isStutterOn());
    EXPECT_FALSE (d.deck.getTransport().isPlaying());
    EXPECT_NEAR (d.deck.getPosition(), at, 0.05);
}

TEST_F (DeckExternalControl, RelativeModeIsOutOfSyncFromAThousandthOffTheNormalRatio)
{
    struct Case
    {
        double ratio;
        bool reverse;
        float expected;
    };
    const Case cases[] = { { 1.0, false, 0.0f }, { 1.0004, false, 0.0f }, { 1.0006, false, 1.0f }, { 0.9994, false, 1.0f },
                           { 1.0, true, 1.0f } };
    follow (2);
    for (const auto& c : cases)
    {
        const auto [low, high] = d.deck.getPitchLimits();
        d.deck.setPitchValue (1.0 - (c.ratio - low) / (high - low));
        d.set (Deck::reverseModeParam, c.reverse ? 1.0f : 0.0f);
        follow();
        EXPECT_EQ (d.get (Deck::relativeModeOutOfSyncParam), c.expected) << c.ratio << (c.reverse ? " reversed" : "");
    }
}

TEST_F (DeckExternalControl, TheSpeedIsSteadiedWhileItStaysWithinOnePercent)
{
    velqa::ExternalSpeedStabiliser stabiliser;
    double last = 0.0;
    for (int i = 0; i < 200; ++i)
        last = stabiliser.stabilise (i % 2 == 0 ? 1.004 : 0.996);
    EXPECT_DOUBLE_EQ (last, 1.0) << "the jitter averages out";
    EXPECT_DOUBLE_EQ (stabiliser.stabilise (0.5), 0.5) << "a real change comes through at once";
    EXPECT_DOUBLE_EQ (stabiliser.stabilise (0.50049), 0.5);
    EXPECT_DOUBLE_EQ (stabiliser.stabilise (-0.33333), -0.333);
}

TEST_F (DeckExternalControl, TheMessageThreadsRequestsMeetARunningAudioThread)
{
    struct Jog
    {
        static bool read (void*, Deck::JogRecord&) { return false; }
    };
    velqa::setAutomaticModeSwitching (true);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        Record signal;
        while (! stop.load())
        {
            const auto segment = signal.next (d.block);
            d.deck.setExternalControlSegments (&segment, (blocks.load() / 50) % 2 == 0 ? 1 : 0, (blocks.load() / 100) % 2 == 0);
            d.render();
            ++blocks;
        }
    });

    const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;
    for (int k = 0; juce::Time::getMillisecondCounterHiRes() < until || blocks.load() < 300; ++k)
    {
        askMode (k % 4);
        d.deck.setPitchValue (0.4 + (k % 3) * 0.1);
        d.deck.requestSlipExit();
        d.deck.jumpTo (1000.0 + k % 500, 8, (k % 2) == 0);
        d.deck.startStutter ((k % 2) == 0);
        d.deck.stopStutter();
        d.deck.setJogInput ((k % 2) == 0 ? &Jog::read : nullptr, nullptr);
        d.set (Deck::reverseModeParam, (k % 5) == 0 ? 1.0f : 0.0f);
        d.set (Deck::playbackStateParam, (k % 3) == 0 ? 0.0f : 0.5f);
        if (d.deck.beginHold())
            d.deck.endHold();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    stop.store (true);
    audio.join();

    // Still in command afterwards.
    d.deck.setExternalControlSegments (nullptr, 0, false);
    d.render();
    EXPECT_EQ (d.get (Deck::externallyControlledParam), 0.0f);
    d.deck.resetDeck (false, false, false, false);
    d.render();
    d.deck.seek (4321.0);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 4321.0, 0.05);
}

} // namespace

TEST_F (DeckExternalControl, UnderTheRecordTheTempoIsTheRecordsSpeedSteadiedOverTheLastSeconds)
{
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 30000.0, 0.0));
    record.positionMs = 2000.0;
    // A decoder's speed jitters from block to block; the tempo shown does not.
    auto jittery = [this] (int blocks) {
        double low = 1.0e9, high = 0.0;
        for (int i = 0; i < blocks; ++i)
        {
            record.speed = i % 2 == 0 ? 1.03 : 1.07;
            follow();
            low = std::min (low, d.deck.getPublishedTempo (false));
            high = std::max (high, d.deck.getPublishedTempo (false));
        }
        return std::make_pair (low, high);
    };
    jittery (4);
    ASSERT_EQ (mode(), 1);
    const auto [low, high] = jittery (100);
    EXPECT_NEAR (low, 126.0, 0.5);
    EXPECT_NEAR (high, 126.0, 0.5);

    // Relative: the deck's own ratio, bend included, scales the record's speed at once.
    d.deck.setPitchValue (faderFor (1.02));
    follow();
    EXPECT_NEAR (d.deck.getPublishedTempo (false), 120.0 * 1.05 * 1.02, 0.5);
    EXPECT_NEAR (d.deck.getPublishedTempo (true), 120.0 * 1.05 * 1.02, 0.5);
    d.set (Deck::pitchBendParam, 0.51f); // +0.02
    follow();
    EXPECT_NEAR (d.deck.getPublishedTempo (false), 120.0 * 1.05 * 1.04, 0.5);
    EXPECT_NEAR (d.deck.getPublishedTempo (true), 120.0 * 1.05 * 1.02, 0.5) << "the unbent tempo leaves the bend out";
    record.speed = 1.05;
    const double before = d.deck.getPosition();
    follow (20);
    EXPECT_NEAR ((d.deck.getPosition() - before) / (20 * blockMs), 1.05 * 1.04, 0.01) << "the bend plays too";
    d.set (Deck::pitchBendParam, 0.5f);
    d.deck.setPitchValue (0.5);

    // A scratch of the record leaves the tempo as it was.
    for (int i = 0; i < 5; ++i)
    {
        auto segment = record.next (d.block);
        segment.speed = 3.0;
        segment.scratching = true;
        d.deck.setExternalControlSegments (&segment, 1, true);
        d.render();
    }
    EXPECT_NEAR (d.deck.getPublishedTempo (false), 126.0, 0.5);

    // The record stops: the tempo comes down with it over the smoother's window, not at once.
    record.speed = 0.0;
    record.state = 6;
    follow (3);
    EXPECT_GT (d.deck.getPublishedTempo (false), 100.0);
    follow (static_cast<int> (1900.0 / blockMs));
    EXPECT_EQ (d.deck.getPublishedTempo (false), 0.0);
}

TEST_F (DeckExternalControl, InAbsoluteModeThePitchShowsNeutralAndTheTempoIsTheRecords)
{
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 30000.0, 0.0));
    record.speed = 0.95;
    record.positionMs = 2000.0;
    follow();
    askMode (0);
    follow (4);
    ASSERT_EQ (mode(), 0);
    // Without the automatic switch the fader moves, but the record keeps the speed.
    decktest::SignalCount signals;
    d.deck.addListener (&signals);
    d.deck.setPitchValue (faderFor (1.06));
    follow (3);
    d.deck.removeListener (&signals);
    EXPECT_EQ (mode(), 0);
    EXPECT_EQ (d.deck.getResultantPitch(), 0.5);
    EXPECT_EQ (d.deck.getUnbentResultantPitch(), 0.5);
    EXPECT_GE (signals.counts[Deck::resultantPitchParam], 3) << "told each block while the fader is off centre";
    EXPECT_NEAR (d.deck.getPublishedTempo (false), 114.0, 0.01);
    EXPECT_NEAR (d.deck.getPublishedTempo (true), 114.0, 0.01);
}

TEST_F (DeckExternalControl, SyncUnderTheRecordReckonsWithTheRecordsSpeed)
{
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 30000.0, 0.0));
    record.speed = 1.05;
    record.positionMs = 2000.0;
    follow (4);
    ASSERT_EQ (mode(), 1);
    EXPECT_NEAR (d.deck.getPublishedTempo (false), 126.0, 0.01);

    // A 120 BPM reference: the record already plays the track at 126, so the deck's own
    // ratio comes down to 1 / 1.05, not to 1.
    decktest::FixedClock reference (100.0, 400.0);
    d.deck.getBeatClock()->syncTo (&reference, true, 3, true, false);
    EXPECT_NEAR (d.deck.getUnbentRatio(), 1.0 / 1.05, 1.0e-6);
    follow (2);
    EXPECT_NEAR (d.deck.getPublishedTempo (false), 120.0, 0.01);

    // A record standing still gives the deck no tempo to match: the pitch stays.
    record.speed = 0.0;
    record.state = 6;
    follow (2);
    d.deck.getBeatClock()->syncTo (&reference, true, 3, true, false);
    EXPECT_NEAR (d.deck.getUnbentRatio(), 1.0 / 1.05, 1.0e-6);
}

TEST_F (DeckExternalControl, AQuantizedJumpUnderTheRecordEndsALoopAdjustmentOutsideTheLoop)
{
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 30000.0, 0.0));
    // Asked for while the deck stood: nothing to be outside of yet.
    d.deck.setLoopAdjustMode (1);
    ASSERT_EQ (d.deck.getLoopAdjustMode(), 1);
    d.deck.seek (2100.0);
    follow (4);
    ASSERT_EQ (d.get (Deck::playbackStateParam), 0.0f);

    d.deck.jumpTo (6000.0, 3, false);
    follow();
    ASSERT_EQ (d.get (Deck::waitQuantizeParam), 1.0f) << "the jump waits for its beat";
    for (int i = 0; i < 60 && d.get (Deck::waitQuantizeParam) == 1.0f; ++i)
        follow();
    EXPECT_GT (d.deck.getPosition(), 6000.0);
    EXPECT_EQ (d.deck.getLoopAdjustMode(), 0) << "the deck now plays outside any loop: the jog no longer moves its ends";
}
