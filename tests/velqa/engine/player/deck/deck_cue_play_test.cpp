// How a deck plays, pauses and cues: the cue preview, the cue point set "here", the
// turntable-style brake and start, a quantized start overtaken by a pause, and a deck reset.
#include "DeckTesting.h"

#include <gtest/gtest.h>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;
using decktest::FixedClock;

bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples()) < 1.0e-6f;
}

struct DeckCueAndPlay : ::testing::Test
{
    DeckCueAndPlay()
    {
        steady = decktest::writeWav (temp.folder.getChildFile ("steady.wav"), 2.0, [] (juce::int64) { return 0.5f; });
    }

    /** A deck playing at normal speed without a stretcher in the way. */
    void loadSteady (OfflineDeck& d)
    {
        d.load (decktest::openInMemory (steady));
        d.set (Deck::pitchModeParam, 0.0f);
        d.render();
    }

    decktest::TempFolder temp;
    juce::File steady;
};

TEST_F (DeckCueAndPlay, HoldingTheCueWhilePausedPreviewsFromTheCuePointAndLettingGoReturnsThere)
{
    OfflineDeck d;
    loadSteady (d);
    d.set (Deck::cuePointParam, 0.25f); // 500 ms of 2 s
    d.deck.seek (500.0);
    d.render();
    ASSERT_NEAR (d.deck.getPosition(), 500.0, 0.05);

    d.set (Deck::cueStateParam, 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        d.render();
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f) << "the preview reads paused";
        EXPECT_EQ (d.get (Deck::cueStateParam), 0.5f);
    }
    EXPECT_NEAR (d.buffer.getSample (0, 100), 0.5f, 0.01f) << "and is heard";
    EXPECT_NEAR (d.deck.getPosition(), 500.0 + 4 * d.block * 1000.0 / 44100.0, 0.5);

    d.set (Deck::cueStateParam, 0.0f);
    d.render();
    d.render();
    EXPECT_TRUE (isSilent (d.buffer));
    EXPECT_NEAR (d.deck.getPosition(), 500.0, 0.05) << "back at the cue point";
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f);

    // Without a track the cue only changes its published state: nothing plays.
    d.deck.setMedia (nullptr);
    d.render();
    d.set (Deck::cueStateParam, 0.5f);
    d.render();
    EXPECT_TRUE (isSilent (d.buffer));
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
}

TEST_F (DeckCueAndPlay, ACuePointSetHereIsTheFractionOfTheTrackPlayed)
{
    // Two minutes at a low rate: the deck plays it at its own rate all the same.
    const auto longTrack = decktest::writeWav (temp.folder.getChildFile ("long.wav"), 120.0, [] (juce::int64) { return 0.25f; }, 2000.0);
    OfflineDeck d;
    d.load (decktest::openInMemory (longTrack));
    ASSERT_NEAR (d.deck.getTrackLength(), 120000.0, 1.0);
    d.deck.seek (30000.0);
    d.render();

    d.set (Deck::cuePointParam, -1.0f);
    d.render();
    EXPECT_FLOAT_EQ (d.get (Deck::cuePointParam), 0.25f);

    // An armed cue is cleared by a new cue point.
    d.set (Deck::cueStateParam, 1.0f);
    d.render();
    ASSERT_EQ (d.get (Deck::cueStateParam), 1.0f);
    d.set (Deck::cuePointParam, 0.5f);
    d.render();
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f);
    EXPECT_FLOAT_EQ (d.get (Deck::cuePointParam), 0.5f);

    // With arming switched off (the loop controller does), an armed cue clears and a pause
    // arms nothing.
    d.set (Deck::cueStateParam, 1.0f);
    d.render();
    d.deck.setCueArmingAllowed (false);
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f);
    d.deck.setStartImmediately();
    d.play();
    d.render();
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f);
    d.deck.setCueArmingAllowed (true);
    d.set (Deck::cueStateParam, 1.0f);
    d.render();
    EXPECT_EQ (d.get (Deck::cueStateParam), 1.0f);
}

TEST_F (DeckCueAndPlay, TheBrakeStopsTheDeckInItsTimeAndTheStartRampReachesFullSpeedInItsOwn)
{
    OfflineDeck d; // 44.1 kHz, 512-sample blocks
    loadSteady (d);
    d.deck.setBrakeTime (500.0);
    d.deck.setStartTime (500.0);
    EXPECT_EQ (d.deck.getBrakeRampLength(), 44100);
    EXPECT_EQ (d.deck.getStartRampLength(), 44100);

    d.deck.setStartImmediately();
    d.play();
    for (int i = 0; i < 4; ++i)
        d.render();
    const double before = d.deck.getPosition();

    // Normal speed falls by 2 over 44100 samples: standstill after 22050, in the 44th block.
    d.set (Deck::playbackStateParam, 0.5f);
    double lastRamp = 1.0;
    for (int i = 0; i < 43; ++i)
    {
        d.render();
        EXPECT_TRUE (d.deck.getTransport().isPlaying()) << "block " << i;
        EXPECT_LT (d.deck.getRampSpeed(), lastRamp);
        lastRamp = d.deck.getRampSpeed();
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f) << "paused from the command on";
    }
    d.render();
    EXPECT_FALSE (d.deck.getTransport().isPlaying()) << "standing still after 22050 samples";
    EXPECT_EQ (d.get (Deck::cueStateParam), 1.0f) << "a stopped deck arms its cue";
    // Half the distance of playing on at full speed for the same time.
    const double braked = d.deck.getPosition() - before;
    EXPECT_NEAR (braked, 250.0, 15.0);
    d.render();
    EXPECT_TRUE (isSilent (d.buffer));

    // The start ramp: from standstill to full speed in 500 ms, again half the distance.
    const double stoppedAt = d.deck.getPosition();
    d.play();
    for (int i = 0; i < 44; ++i)
    {
        d.render();
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << "playing from the command on";
    }
    EXPECT_EQ (d.deck.getRampSpeed(), 1.0);
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f);
    EXPECT_NEAR (d.deck.getPosition() - stoppedAt, 250.0 + (44 * 512 - 22050) * 1000.0 / 44100.0, 15.0);

    // Playing again halfway through a brake: at once without a start ramp, from the brake's
    // speed with one.
    for (const double startMs : { 0.0, 500.0 })
    {
        d.deck.setStartTime (startMs);
        d.deck.seek (0.0); // room on the track for what follows
        d.render();
        d.set (Deck::playbackStateParam, 0.5f);
        for (int i = 0; i < 22; ++i)
            d.render();
        const double halfway = d.deck.getRampSpeed();
        EXPECT_NEAR (halfway, 0.5, 0.05);
        d.play();
        d.render();
        if (startMs == 0.0)
            EXPECT_EQ (d.deck.getRampSpeed(), 1.0);
        else
            EXPECT_NEAR (d.deck.getRampSpeed(), halfway + 512.0 / 44100.0, 0.02) << "up from where the brake was";
        for (int i = 0; i < 60; ++i)
            d.render();
        EXPECT_TRUE (d.deck.getTransport().isPlaying()) << startMs;
        EXPECT_EQ (d.deck.getRampSpeed(), 1.0) << startMs;
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << startMs;
        const double at = d.deck.getPosition();
        d.render();
        EXPECT_NEAR (d.deck.getPosition() - at, 512 * 1000.0 / 44100.0, 0.1) << "full speed again";
    }

    // An immediate stop ignores the brake.
    d.deck.setStopImmediately();
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    d.render();
    EXPECT_TRUE (isSilent (d.buffer));
}

TEST_F (DeckCueAndPlay, PausingWhileAQuantizedStartWaitsJumpsAtTheNextBlockAndStaysPaused)
{
    OfflineDeck d;
    loadSteady (d);
    FixedClock reference (200.0, 300.0);
    d.deck.seekQuantized (1250.0, 3, &reference);
    d.render();
    ASSERT_EQ (d.get (Deck::waitQuantizeParam), 1.0f);
    ASSERT_NEAR (d.deck.getPosition(), 0.0 + 2 * 0.0, 20.0);

    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 1250.0, 0.05) << "jumped";
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f) << "and did not start";
    EXPECT_EQ (d.get (Deck::waitQuantizeParam), 0.0f);
    for (int i = 0; i < 40; ++i)
        d.render();
    EXPECT_TRUE (isSilent (d.buffer));
    EXPECT_NEAR (d.deck.getPosition(), 1250.0, 0.05);
}

TEST_F (DeckCueAndPlay, AResetPausesReleasesTheLoopAndClearsWhatItWasAskedTo)
{
    OfflineDeck d;
    loadSteady (d);
    d.set (Deck::cuePointParam, 0.5f);
    d.set (Deck::reverseModeParam, 1.0f);
    d.deck.setPitchValue (0.2);
    velqa::LoopCommand loop;
    loop.start = 100.0;
    loop.length = 200.0;
    loop.activate = true;
    d.deck.setLoopCommand (loop);
    d.deck.setStartImmediately();
    d.play();
    d.render();
    ASSERT_EQ (d.get (Deck::loopingModeParam), 1.0f);
    ASSERT_TRUE (d.deck.getCurrentMedia()->isLooping());

    d.deck.setDefaultExternalMode (2);
    d.deck.resetDeck (true, true, true, false);
    EXPECT_EQ (d.get (Deck::reverseModeParam), 0.0f);
    EXPECT_EQ (d.deck.getPitchValue(), 0.5);
    EXPECT_EQ (d.get (Deck::cuePointParam), 0.0f);
    EXPECT_FLOAT_EQ (d.get (Deck::externalControlModeParam), 2.0f / 3.0f);
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f) << "a reset does not arm the cue";
    EXPECT_EQ (d.get (Deck::loopingModeParam), 0.0f);
    EXPECT_FALSE (d.deck.getCurrentMedia()->isLooping());
}

} // namespace

namespace
{
TEST_F (DeckCueAndPlay, ADeckTakingOverAnothersStatePlaysFromItsPositionWithItsPitchAndKey)
{
    OfflineDeck a, b;
    loadSteady (a);
    loadSteady (b);
    a.set (Deck::pitchRangeParam, 2.0f / 6.0f);
    a.deck.setPitchValue (0.25);
    a.deck.setKeyShift (3);
    a.set (Deck::vinylModeParam, 1.0f);
    a.deck.seek (700.0);
    a.deck.setStartImmediately();
    a.play();
    a.render();
    a.render();

    b.deck.copyStateFrom (a.deck);
    EXPECT_EQ (b.get (Deck::playbackStateParam), 0.0f);
    EXPECT_EQ (b.get (Deck::pitchRangeParam), 2.0f / 6.0f);
    EXPECT_EQ (b.deck.getPitchValue(), 0.25);
    bool exact = false;
    EXPECT_EQ (b.deck.getKeyShift (exact), 3);
    EXPECT_EQ (b.get (Deck::pitchModeParam), 0.0f);
    EXPECT_EQ (b.get (Deck::vinylModeParam), 1.0f);
    const double from = a.deck.getPosition();
    b.render();
    EXPECT_NEAR (b.deck.getPosition(), from + b.block * 1000.0 / 44100.0 * 1.04, 0.5) << "4 % faster from there";

    // A paused deck hands over its pause.
    a.set (Deck::playbackStateParam, 0.5f);
    a.render();
    b.deck.copyStateFrom (a.deck);
    b.render();
    EXPECT_EQ (b.get (Deck::playbackStateParam), 0.5f);
    EXPECT_FALSE (b.deck.getTransport().isPlaying());
}
} // namespace

namespace
{
TEST_F (DeckCueAndPlay, CuePlayOnAPlayingOrPausedDeckPlaysOnFromTheCuePoint)
{
    for (const bool playingBefore : { true, false })
    {
        OfflineDeck d;
        loadSteady (d);
        d.set (Deck::cuePointParam, 0.25f); // 500 ms of 2 s
        d.deck.seek (1000.0);
        if (playingBefore)
            d.play();
        for (int i = 0; i < 8; ++i)
            d.render();

        // The commands of a cue-play press, as the deck controller sends them in a row.
        d.set (Deck::cueStateParam, 0.5f);
        d.set (Deck::playbackStateParam, 0.0f);
        d.set (Deck::cueStateParam, 0.0f);
        for (int i = 0; i < 4; ++i)
            d.render();

        const char* what = playingBefore ? "playing before" : "paused before";
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << what;
        EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f) << what;
        EXPECT_FALSE (isSilent (d.buffer)) << what;
        EXPECT_NEAR (d.deck.getPosition(), 500.0 + 4 * d.block * 1000.0 / 44100.0, 1.0) << what;
    }
}
} // namespace
