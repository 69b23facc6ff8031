// The deck's speed from fader, range, bend and reverse; the resultant pitch and the tempo it
// publishes with their change signals; and its sync to another beat clock: tempo, pitch range,
// half tempo, phase, and two decks kept together over a minute of offline rendering.
#include "DeckTesting.h"

#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;
using decktest::SignalCount;
using velqa::VelqaAudioProcessor;

/** A reference clock with a tempo and a phase of its own; it keeps still between blocks. */
class TempoClock final : public velqa::BeatClock
{
public:
    double getPreviousGridDistance (int, double) const ZINDO_REALTIME override { return -sinceMs; }
    double getNextGridDistance (int, double) const ZINDO_REALTIME override { return toNextMs; }
    double getNearestGridDistance (int, double) const ZINDO_REALTIME override { return sinceMs < toNextMs ? -sinceMs : toNextMs; }
    double getBpm (bool) const ZINDO_REALTIME override { return bpm; }
    bool isRunning() const ZINDO_REALTIME override { return running; }
    bool isSyncSource() const ZINDO_REALTIME override { return running && bpm > 0.0; }

    double bpm = 120.0;
    double sinceMs = 0.0, toNextMs = 500.0;
    bool running = true;
};

float rangeValue (int index)
{
    return VelqaAudioProcessor::choiceToValue (index, Deck::pitchRangeCount);
}

/** The fader value that gives a ratio in a range. */
double faderFor (double ratio, int range)
{
    const auto [low, high] = Deck::pitchLimitsForRange (range);
    return 1.0 - (ratio - low) / (high - low);
}

/** a - b brought into half a period either side of 0. */
double phaseDifference (double a, double b, double period)
{
    const double d = a - b;
    return d - period * std::round (d / period);
}

struct DeckPitchAndSync : ::testing::Test
{
    DeckPitchAndSync()
    {
        // Low-rate tracks: the deck plays them at its own rate all the same.
        track = decktest::writeWav (temp.folder.getChildFile ("steady.wav"), 80.0, [] (juce::int64) { return 0.5f; }, 4000.0);
    }

    /** The track loaded, resampled (so that speeds are exact), with a straight grid at a tempo
        (none for 0). */
    void load (OfflineDeck& d, double bpm)
    {
        d.load (decktest::openInMemory (track));
        d.set (Deck::pitchModeParam, 0.0f);
        if (bpm > 0.0)
        {
            // Bars and phrases counted from the first beat.
            auto grid = std::make_unique<tracks::StraightBeatGrid> (bpm, 0.0, 80000.0, 0.0);
            grid->setMasterDownBeat (0.0);
            d.deck.setBeatGrid (std::move (grid));
        }
        d.render();
    }

    void playFrom (OfflineDeck& d, double ms)
    {
        d.deck.seek (ms);
        d.deck.setStartImmediately();
        d.play();
        d.render();
    }

    double blockMs (const OfflineDeck& d) const { return d.block * 1000.0 / d.sampleRate; }

    decktest::TempFolder temp;
    juce::File track;
};

TEST_F (DeckPitchAndSync, FaderRangeBendAndReverseGiveTheSpeedTheChainPlays)
{
    struct Case
    {
        const char* name;
        int range;
        double fader;
        float bend; // "Pitch Bend"
        bool reverse;
        double speed, resultant, unbentResultant;
    };
    const Case cases[] = {
        { "+-8 %, fader at the top", 2, 0.0, 0.5f, false, 1.08, 0.0, 0.0 },
        { "+-8 %, fader at the bottom", 2, 1.0, 0.5f, false, 0.92, 1.0, 1.0 },
        { "+-8 %, fader in the middle", 2, 0.5, 0.5f, false, 1.00, 0.5, 0.5 },
        { "bent up by 0.04 from the middle", 2, 0.5, 0.52f, false, 1.04, 0.25, 0.5 },
        { "bent down by 0.04 from the middle", 2, 0.5, 0.48f, false, 0.96, 0.75, 0.5 },
        { "a full bend down stops the deck", 0, 0.5, 0.0f, false, 0.0, 1.0, 0.5 },
        { "reverse plays the same speed backwards", 2, 0.25, 0.5f, true, -1.04, 0.25, 0.25 },
        { "a fader beyond its end is not clamped", 2, -0.5, 0.5f, false, 1.16, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        OfflineDeck d;
        load (d, 120.0);
        d.set (Deck::pitchRangeParam, rangeValue (c.range));
        d.deck.setPitchValue (c.fader);
        d.set (Deck::pitchBendParam, c.bend);
        d.set (Deck::reverseModeParam, c.reverse ? 1.0f : 0.0f);
        d.render();

        EXPECT_NEAR (d.deck.getPitchSpeed(), c.speed, 1.0e-6) << c.name;
        EXPECT_NEAR (d.deck.getWarpingSource().getTargetSpeed(), c.speed, 1.0e-6) << c.name << ": what the chain is told";
        EXPECT_NEAR (d.deck.getResultantPitch(), c.resultant, 1.0e-6) << c.name;
        EXPECT_NEAR (d.deck.getUnbentResultantPitch(), c.unbentResultant, 1.0e-6) << c.name;
        EXPECT_NEAR (d.deck.getPublishedTempo (false), 120.0 * std::abs (c.speed), 1.0e-4) << c.name;
    }
}

TEST_F (DeckPitchAndSync, ResultantPitchIsSignalledWhenThePitchOrTheSpeedChanges)
{
    OfflineDeck d;
    load (d, 120.0);
    SignalCount signals;
    d.deck.addListener (&signals);
    auto count = [&] { return signals.counts[Deck::resultantPitchParam]; };

    d.render();
    EXPECT_EQ (count(), 0) << "a steady pitch is not signalled";

    d.deck.setPitchValue (0.4);
    d.render();
    EXPECT_EQ (count(), 1);
    d.render();
    EXPECT_EQ (count(), 1);

    d.set (Deck::bendStateParam, 0.5f); // bend faster
    d.render();
    EXPECT_EQ (count(), 2) << "the bent pitch moved";
    d.set (Deck::bendStateParam, 0.0f);
    d.render();
    EXPECT_EQ (count(), 3);

    d.set (Deck::reverseModeParam, 1.0f);
    d.render();
    EXPECT_EQ (count(), 3) << "the same speed backwards leaves the pitch where it was";

    // Fader up and bend down by as much: the same speed, but the unbent pitch moved.
    d.set (Deck::reverseModeParam, 0.0f);
    d.set (Deck::pitchRangeParam, rangeValue (2));
    d.deck.setPitchValue (0.5);
    d.render();
    const int settled = count();
    d.deck.setPitchValue (0.25);
    d.set (Deck::bendStateParam, 1.0f); // bend slower by 0.04
    d.render();
    EXPECT_NEAR (d.deck.getPitchSpeed(), 1.0, 1.0e-6);
    EXPECT_EQ (count(), settled + 1);
    d.deck.removeListener (&signals);
}

TEST_F (DeckPitchAndSync, TheJogBendsWhileTouchedAndEndsItsBendWhenLetGo)
{
    OfflineDeck d;
    load (d, 120.0);
    d.deck.bendFromJog (true, 0.8); // 0.8 / 20 = 0.04
    EXPECT_TRUE (d.deck.isJogBending());
    EXPECT_NEAR (d.deck.getBend(), 0.04, 1.0e-6);
    EXPECT_EQ (d.get (Deck::bendStateParam), 0.5f) << "bending faster";
    d.deck.bendFromJog (true, -100.0);
    EXPECT_NEAR (d.deck.getBend(), -1.0, 1.0e-6) << "clamped to a full bend";
    d.deck.bendFromJog (true, 0.0);
    EXPECT_EQ (d.get (Deck::pitchBendParam), 0.5f) << "a jog held still bends nothing";
    d.deck.bendFromJog (true, 0.4);
    d.deck.bendFromJog (false, 0.0);
    EXPECT_FALSE (d.deck.isJogBending());
    EXPECT_EQ (d.get (Deck::bendStateParam), 0.0f);
    EXPECT_EQ (d.get (Deck::pitchBendParam), 0.5f);

    d.set (Deck::pitchBendParam, 0.6f);
    d.deck.bendFromJog (false, 0.0);
    EXPECT_EQ (d.get (Deck::pitchBendParam), 0.6f) << "a bend the jog did not start is not its to end";
}

TEST_F (DeckPitchAndSync, TheTempoIsTheGridsTimesTheSpeedAndOnlyARoundedChangeIsSignalled)
{
    OfflineDeck d;
    d.render();
    EXPECT_EQ (d.deck.getPublishedTempo (false), 0.0) << "no track, no tempo";

    // Without beats, the track's own tempo.
    auto media = decktest::openInMemory (track);
    media->setTempo (128.0f);
    d.load (std::move (media));
    EXPECT_DOUBLE_EQ (d.deck.getPublishedTempo (false), 128.0);

    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 80000.0, 0.0));
    d.set (Deck::pitchRangeParam, rangeValue (2));
    d.deck.setPitchValue (0.0);
    d.set (Deck::pitchBendParam, 0.52f);
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f) << "paused: the tempo is published all the same";
    EXPECT_DOUBLE_EQ (d.deck.getPublishedTempo (true), 129.6);
    EXPECT_NEAR (d.deck.getPublishedTempo (false), 134.4, 1.0e-5) << "bent by 0.04 (in single precision)";
    EXPECT_DOUBLE_EQ (d.deck.getBeatClock()->getBpm (false), 129.6) << "the clock's grid tempo is unbent";
    EXPECT_DOUBLE_EQ (d.deck.getBeatClock()->getBpm (true), d.deck.getPublishedTempo (false));
    d.set (Deck::pitchBendParam, 0.5f);

    SignalCount signals;
    d.deck.addListener (&signals);
    d.deck.setPitchValue (0.5);
    d.render();
    EXPECT_DOUBLE_EQ (d.deck.getPublishedTempo (true), 120.0);
    const int before = signals.counts[Deck::bpmParam];
    EXPECT_GE (before, 1);

    d.deck.setPitchValue (faderFor (1.0 + 3.0e-8, 2)); // 0.0000036 BPM faster
    d.render();
    EXPECT_EQ (signals.counts[Deck::bpmParam], before) << "below 0.000005 BPM the published tempo stays";
    EXPECT_DOUBLE_EQ (d.deck.getPublishedTempo (true), 120.0);

    d.deck.setPitchValue (faderFor (1.0 + 1.0e-7, 2)); // 0.000012 BPM faster
    d.render();
    EXPECT_EQ (signals.counts[Deck::bpmParam], before + 1);
    EXPECT_DOUBLE_EQ (d.deck.getPublishedTempo (true), 120.00001);
    d.deck.removeListener (&signals);
}

TEST_F (DeckPitchAndSync, SyncMatchesTheTempoInTheFirstRangeThatHoldsItOrAtHalfTempo)
{
    struct Case
    {
        const char* name;
        double own, reference;
        int range;
        bool restricted;
        int expectedRange;
        double ratio;
        bool halfTempo;
    };
    const Case cases[] = {
        { "70 to 140 BPM: only +-100 % holds 2.0", 70.0, 140.0, 2, false, 6, 2.0, false },
        { "within the range the range stays", 120.0, 126.0, 2, false, 2, 1.05, false },
        { "a wider range when needed", 120.0, 150.0, 2, false, 5, 1.25, false },
        { "beyond every range: half tempo", 60.0, 150.0, 2, false, 5, 1.25, true },
        { "restrictions skip the ranges CDJs lack", 120.0, 130.0, 1, true, 3, 130.0 / 120.0, false },
        { "slower", 140.0, 70.0, 0, false, 6, 0.5, false },
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        load (d, c.own);
        if (c.restricted)
            d.set (Deck::pioneerRestrictionsParam, 1.0f);
        d.set (Deck::pitchRangeParam, rangeValue (c.range));
        TempoClock reference;
        reference.bpm = c.reference;

        EXPECT_FALSE (d.deck.getBeatClock()->syncTo (&reference, true, 3, true, false)) << c.name << ": tempo only moves nothing";
        EXPECT_EQ (d.deck.getPitchRangeIndex(), c.expectedRange) << c.name;
        EXPECT_NEAR (d.deck.getUnbentRatio(), c.ratio, 1.0e-12) << c.name;
        d.render();
        EXPECT_NEAR (d.deck.getPublishedTempo (true) * (c.halfTempo ? 2.0 : 1.0), c.reference, 1.0e-4) << c.name;
    }
}

TEST_F (DeckPitchAndSync, SyncChangesNoPitchWithoutARunningReferenceOrATempoOnEitherSide)
{
    struct Case
    {
        const char* name;
        double own, reference;
        bool running;
    };
    const Case cases[] = {
        { "a reference standing still", 120.0, 140.0, false },
        { "a deck without a tempo", 0.0, 140.0, true },
        { "a reference without a tempo", 120.0, 0.0, true },
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        load (d, c.own);
        d.set (Deck::pitchRangeParam, rangeValue (2));
        d.deck.setPitchValue (0.3);
        TempoClock reference;
        reference.bpm = c.reference;
        reference.running = c.running;
        d.deck.getBeatClock()->syncTo (&reference, true, 3, true, false);
        EXPECT_EQ (d.deck.getPitchRangeIndex(), 2) << c.name;
        EXPECT_EQ (d.deck.getPitchValue(), 0.3) << c.name;
    }
}

TEST_F (DeckPitchAndSync, AFullSyncMovesTheDeckIntoTheReferencesPhaseTheShortWay)
{
    struct Case
    {
        const char* name;
        int unit;
        double from, since, toNext, landing;
        double leadOutMs;
    };
    // At 120 BPM a beat is 500 ms and a bar 2000 ms; the reference keeps its phase still. The
    // track is 80 s long.
    const Case cases[] = {
        { "a beat: 300 ms into the deck's, 100 into the reference's", 3, 1300.0, 100.0, 400.0, 1100.0, 0.0 },
        { "a beat: forward by 100 ms", 3, 1300.0, 400.0, 100.0, 1400.0, 0.0 },
        { "a beat: back rather than 300 ms on", 3, 1100.0, 400.0, 100.0, 900.0, 0.0 },
        { "a reference right on its beat", 3, 1300.0, 0.0, 0.0, 1500.0, 0.0 },
        { "a bar: 200 ms past the middle, the next bar is nearer", 5, 1200.0, 100.0, 1900.0, 2100.0, 0.0 },
        { "sixteen beats", 6, 7000.0, 1000.0, 7000.0, 9000.0, 0.0 },
        { "never before the track's start: a whole beat later", 3, 100.0, 400.0, 100.0, 400.0, 0.0 },
        { "never past the track's end: a whole beat earlier", 3, 79900.0, 100.0, 400.0, 79600.0, 0.0 },
        { "the lead out is part of the track", 3, 79900.0, 100.0, 400.0, 80100.0, 600.0 },
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        load (d, 120.0);
        d.set (Deck::leadOutParam, static_cast<float> (c.leadOutMs / 60000.0));
        playFrom (d, c.from);
        TempoClock reference;
        reference.sinceMs = c.since;
        reference.toNextMs = c.toNext;

        EXPECT_TRUE (d.deck.getBeatClock()->syncTo (&reference, false, c.unit, true, true)) << c.name;
        d.render();
        // The deck moved by the offset, then played one block at speed 1.
        EXPECT_NEAR (d.deck.getPosition() - blockMs (d), c.landing, 0.05) << c.name;
    }
}

TEST_F (DeckPitchAndSync, AtHalfTempoABeatOfTheDeckMeetsEveryOtherBeatOfTheReference)
{
    // 60 BPM to 150: 2.5 is in no range, so 1.25; the reference's 400 ms beat is 500 ms of
    // this deck's track, half of its beat.
    OfflineDeck d;
    load (d, 60.0);
    playFrom (d, 1300.0);
    TempoClock reference;
    reference.bpm = 150.0;
    reference.sinceMs = 100.0;
    reference.toNextMs = 300.0;
    EXPECT_TRUE (d.deck.getBeatClock()->syncTo (&reference, false, 3, true, true));
    EXPECT_NEAR (d.deck.getUnbentRatio(), 1.25, 1.0e-12);
    d.render();
    EXPECT_NEAR (d.deck.getPosition() - blockMs (d) * 1.25, 1300.0 - 300.0 + 0.25 * 500.0, 0.3);
}

TEST_F (DeckPitchAndSync, AFullSyncOfADeckInPhaseAlreadyOrWithoutBeatsMovesNothing)
{
    {
        // Paused on a beat, the reference on one of its own: it starts where it is.
        OfflineDeck d;
        load (d, 120.0);
        d.deck.seek (1000.0);
        d.render();
        TempoClock reference;
        reference.sinceMs = reference.toNextMs = 0.0;
        EXPECT_FALSE (d.deck.getBeatClock()->syncTo (&reference, false, 3, true, true));
        d.render();
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
        EXPECT_NEAR (d.deck.getPosition() - blockMs (d), 1000.0, 0.25);
    }
    {
        // The track's own tempo gives the ratio; without beats there is no phase to meet.
        OfflineDeck d;
        auto media = decktest::openInMemory (track);
        media->setTempo (100.0f);
        d.load (std::move (media));
        d.set (Deck::pitchModeParam, 0.0f);
        playFrom (d, 1300.0);
        const double before = d.deck.getPosition();
        TempoClock reference;
        reference.sinceMs = 100.0;
        reference.toNextMs = 400.0;
        EXPECT_FALSE (d.deck.getBeatClock()->syncTo (&reference, false, 3, true, true));
        EXPECT_NEAR (d.deck.getUnbentRatio(), 1.2, 1.0e-12);
        d.render();
        EXPECT_NEAR (d.deck.getPosition() - before, blockMs (d) * 1.2, 0.3) << "played on, no jump";
    }
}

TEST_F (DeckPitchAndSync, AFullSyncStartsAPausedDeckInPhaseUnlessItIsSyncedAlready)
{
    OfflineDeck d;
    load (d, 120.0);
    d.deck.seek (1300.0);
    d.render();
    TempoClock reference;
    reference.bpm = 126.0;
    reference.sinceMs = 100.0;
    reference.toNextMs = 376.19;

    d.deck.setSyncEnabled (true);
    d.deck.getBeatClock()->syncTo (&reference, false, 3, true, true);
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f) << "a deck synced already is left paused";

    d.deck.setSyncEnabled (false);
    EXPECT_TRUE (d.deck.getBeatClock()->syncTo (&reference, false, 3, true, true));
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    // 100 / 476.19 of a beat of the deck's 500 ms track time, one block at 1.05 on.
    const double phase = 100.0 / 476.19;
    EXPECT_NEAR (d.deck.getPosition() - blockMs (d) * 1.05, 1000.0 + phase * 500.0, 0.25);
}

TEST_F (DeckPitchAndSync, AFullSyncStartsAStutteringDeckFromWhereTheStutterBegan)
{
    OfflineDeck d;
    load (d, 120.0);
    d.deck.seek (1300.0);
    d.render();
    ASSERT_TRUE (d.deck.startStutter (false));
    for (int i = 0; i < 10; ++i)
        d.render();
    ASSERT_TRUE (d.deck.isStuttering());

    TempoClock reference;
    reference.bpm = 126.0;
    reference.sinceMs = 100.0;
    reference.toNextMs = 376.19;
    EXPECT_TRUE (d.deck.getBeatClock()->syncTo (&reference, false, 3, true, true));
    d.render();
    EXPECT_FALSE (d.deck.isStuttering());
    EXPECT_FALSE (d.deck.getCurrentMedia()->isStutterOn());
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    // In the reference's phase, reckoned from where the stutter began, and playing on.
    const double phase = 100.0 / 476.19;
    EXPECT_NEAR (d.deck.getPosition() - blockMs (d) * 1.05, 1000.0 + phase * 500.0, 0.25);
    const double before = d.deck.getPosition();
    for (int i = 0; i < 20; ++i)
        d.render();
    EXPECT_NEAR (d.deck.getPosition() - before, 20 * blockMs (d) * 1.05, 0.25);
}

TEST_F (DeckPitchAndSync, WhileSyncIsOnEveryBlockFollowsTheTempoAndLeavesThePhase)
{
    OfflineDeck d;
    load (d, 120.0);
    playFrom (d, 1300.0);
    d.set (Deck::pitchRangeParam, rangeValue (2));
    TempoClock reference;
    reference.bpm = 126.0;
    reference.sinceMs = 250.0;
    reference.toNextMs = 226.19;
    d.deck.setSyncClock (&reference);

    d.render();
    EXPECT_NEAR (d.deck.getUnbentRatio(), 1.0, 1.0e-12) << "sync off: the clock alone does nothing";

    d.deck.setSyncEnabled (true);
    double before = d.deck.getPosition();
    d.render();
    EXPECT_NEAR (d.deck.getUnbentRatio(), 1.05, 1.0e-12);
    d.render();
    EXPECT_LT (std::abs (d.deck.getPosition() - before - 2.0 * blockMs (d) * 1.025), 2.0 * blockMs (d) * 0.03)
        << "no phase jump: the deck only sped up";

    reference.bpm = 117.0;
    d.render();
    EXPECT_NEAR (d.deck.getUnbentRatio(), 0.975, 1.0e-12);

    d.deck.setSyncEnabled (false);
    reference.bpm = 121.0;
    d.render();
    EXPECT_NEAR (d.deck.getUnbentRatio(), 0.975, 1.0e-12);

    // The master clock the session hands over serves when no sync clock is set.
    d.deck.setSyncClock (nullptr);
    d.deck.setMasterClock (&reference);
    d.deck.setSyncEnabled (true);
    d.render();
    EXPECT_NEAR (d.deck.getUnbentRatio(), 121.0 / 120.0, 1.0e-12);
    d.deck.setMasterClock (d.deck.getBeatClock());
    reference.bpm = 125.0;
    d.render();
    EXPECT_NEAR (d.deck.getUnbentRatio(), 121.0 / 120.0, 1.0e-12) << "a deck does not follow its own clock";
}

TEST_F (DeckPitchAndSync, TwoSyncedDecksAreStillInPhaseAMinuteLater)
{
    for (int mode : { 0, 1 })
    {
        OfflineDeck a, b;
        load (a, 140.0);
        load (b, 120.0);
        a.set (Deck::pitchModeParam, Deck::choiceToValue (mode, 3));
        b.set (Deck::pitchModeParam, Deck::choiceToValue (mode, 3));
        playFrom (a, 0.0);
        playFrom (b, 3210.0);
        for (int i = 0; i < 20; ++i)
        {
            a.render();
            b.render();
        }

        auto* reference = a.deck.getBeatClock();
        auto* follower = b.deck.getBeatClock();
        const double beat = 60000.0 / 140.0;
        ASSERT_GT (std::abs (phaseDifference (follower->getPreviousGridDistance (3, 0.0), reference->getPreviousGridDistance (3, 0.0), beat)), 5.0)
            << "mode " << mode << ": out of phase to begin with";

        EXPECT_TRUE (follower->syncTo (reference, false, 3, true, true));
        b.deck.setSyncEnabled (true);
        b.deck.setSyncClock (reference);
        const int blocks = static_cast<int> (std::ceil (60.0 * a.sampleRate / a.block));
        for (int i = 0; i < blocks; ++i)
        {
            a.render();
            b.render();
            if (i == 0 || i == blocks - 1)
                EXPECT_LT (std::abs (phaseDifference (follower->getPreviousGridDistance (3, 0.0), reference->getPreviousGridDistance (3, 0.0), beat)), 1.0)
                    << "mode " << mode << ", block " << i;
        }
        EXPECT_NEAR (b.deck.getUnbentRatio(), 140.0 / 120.0, 1.0e-9) << "mode " << mode;
        EXPECT_NEAR (a.deck.getPosition(), (21 + blocks) * blockMs (a), 15.0) << "mode " << mode << ": a minute played";
    }
}

TEST_F (DeckPitchAndSync, PitchCommandsFromTheMessageThreadMeetASyncingAudioThread)
{
    OfflineDeck a, b;
    load (a, 140.0);
    load (b, 120.0);
    playFrom (a, 0.0);
    playFrom (b, 1000.0);
    b.deck.setSyncClock (a.deck.getBeatClock());
    b.deck.setSyncEnabled (true);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // The audio thread paced, and at most 2,500 blocks: deck A, at up to twice its speed, then
    // plays under a minute of its 80 s track, which must not end under it (a reference that
    // stops leaves the follower nothing to follow). Unpaced, a fast machine rendered past it.
    std::thread audio ([&] {
        while (! stop.load())
        {
            if (blocks.load() < 2500)
            {
                a.render();
                b.render();
                ++blocks;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    double seen = 0.0;
    const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;
    for (int k = 0; juce::Time::getMillisecondCounterHiRes() < until || blocks.load() < 50; ++k)
    {
        a.deck.setPitchValue ((k % 11) / 10.0);
        a.set (Deck::pitchBendParam, (k % 3) == 0 ? 0.5f : 0.51f);
        a.set (Deck::pitchStateParam, Deck::choiceToValue (1 + k % 6, 8));
        b.set (Deck::pitchRangeParam, rangeValue (k % 7));
        b.deck.setKeyShift (k % 5 - 2);
        seen += b.deck.getPublishedTempo (false) + b.deck.getResultantPitch() + b.deck.getBeatClock()->getBpm (true);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    stop.store (true);
    audio.join();
    EXPECT_GT (seen, 0.0);

    // Settled: the follower plays the reference's tempo.
    a.set (Deck::pitchStateParam, 1.0f); // reset: fader in the middle
    a.set (Deck::pitchBendParam, 0.5f);
    for (int i = 0; i < 2; ++i)
    {
        a.render();
        b.render();
    }
    ASSERT_TRUE (a.deck.getBeatClock()->isRunning()) << "deck A's track ended under the test";
    EXPECT_NEAR (a.deck.getPublishedTempo (false), 140.0, 1.0e-9);
    EXPECT_NEAR (b.deck.getPublishedTempo (false), 140.0, 1.0e-4);
}

} // namespace
