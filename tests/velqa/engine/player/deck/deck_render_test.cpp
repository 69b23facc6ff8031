// Offline renders with known answers: a minute of a 440 Hz tone played by a deck driven block
// by block, its pitch measured from the output's zero crossings.
#include "DeckTesting.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;

class DeckRenders : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new decktest::TempFolder();
        tone = decktest::writeTone (folder->folder.getChildFile ("a440.wav"), 60.0, 440.0);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    /** A deck with the tone loaded, at a pitch range, fader and pitch mode, playing. */
    static void start (OfflineDeck& d, int range, double fader, int mode)
    {
        d.load (decktest::openInMemory (tone));
        d.set (Deck::pitchRangeParam, velqa::VelqaAudioProcessor::choiceToValue (range, Deck::pitchRangeCount));
        d.deck.setPitchValue (fader);
        d.set (Deck::pitchModeParam, velqa::VelqaAudioProcessor::choiceToValue (mode, Deck::pitchModeCount));
        d.play();
    }

    static inline decktest::TempFolder* folder = nullptr;
    static inline juce::File tone;
};

TEST_F (DeckRenders, PitchRangeFaderAndPitchModeGiveTheKnownFrequencies)
{
    struct Case
    {
        const char* name;
        int range;
        double fader;
        int mode;
        int keyShift;
        double speed, hz, tolerance;
        float keylock, keyExact;
    };
    const Case cases[] = {
        { "+-8 % at the fast end, resampled", 2, 0.0, 0, 0, 1.08, 475.2, 0.5, 0.0f, 0.0f },
        { "+-8 % at the fast end, key lock", 2, 0.0, 1, 0, 1.08, 440.0, 1.0, 1.0f, 1.0f },
        { "+-100 % at a quarter, hybrid resamples by 4/3", 6, 0.25, 2, 0, 1.5, 586.67, 1.0, 0.0f, 0.0f },
        { "two semitones up under key lock", 0, 0.5, 1, 2, 1.0, 493.88, 1.0, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        OfflineDeck d;
        d.deck.setKeyShift (c.keyShift);
        start (d, c.range, c.fader, c.mode);
        EXPECT_DOUBLE_EQ (d.deck.getUnbentRatio(), c.speed) << c.name;

        d.renderSamples (22050); // past the start fade and the stretcher's start
        const auto played = d.renderSamples (2 * 44100);
        EXPECT_NEAR (decktest::zeroCrossingFrequency (played, 44100.0), c.hz, c.tolerance) << c.name;
        EXPECT_NEAR (d.deck.getAbsoluteSpeed(), c.speed, 1e-5) << c.name;
        EXPECT_EQ (d.get (Deck::keylockParam), c.keylock) << c.name;
        EXPECT_EQ (d.get (Deck::keyExactParam), c.keyExact) << c.name;
        bool exact = false;
        EXPECT_EQ (d.deck.getKeyShift (exact), c.keyShift) << c.name;
        EXPECT_TRUE (exact) << c.name;
    }
}

TEST_F (DeckRenders, TenSecondsPlayedAtEightPercentUpReachTenPointEightSeconds)
{
    for (int mode : { 0, 1 })
    {
        OfflineDeck d;
        start (d, 2, 0.0, mode);
        const int blocks = 10 * 44100 / d.block;
        for (int i = 0; i < blocks; ++i)
            d.render();
        const double played = blocks * d.block * 1000.0 / 44100.0;
        const double blockMs = d.block * 1000.0 / 44100.0 * 1.08;
        EXPECT_NEAR (d.deck.getPosition(), played * 1.08, blockMs) << "pitch mode " << mode;
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    }
}

/** The lowest point of a 0.5 tone's envelope, in dB below 0.5, away from the ends. */
struct Dip
{
    double db = 0.0, seconds = 0.0;
};
Dip deepestDip (const std::vector<float>& played)
{
    const auto envelope = zindo::test::hilbertEnvelope (played);
    std::size_t lowest = 2000;
    for (std::size_t i = 2000; i + 2000 < envelope.size(); ++i)
        if (envelope[i] < envelope[lowest])
            lowest = i;
    return { zindo::test::gainToDb (envelope[lowest] / 0.5), static_cast<double> (lowest) / 44100.0 };
}

TEST_F (DeckRenders, KeyLockedPitchMovesThroughZeroLeaveTheToneSLevelAlone)
{
    // Key lock is the default pitch mode; the moves are those of a DJ's fader and of sync
    // taking a deck off 0 % and back, held half a second each.
    OfflineDeck d;
    start (d, 2, 0.5, 1);
    d.renderSamples (22050);

    const double speeds[] = { 1.0, 1.001, 1.0, 0.999, 1.0, 1.06, 1.0, 0.94, 1.0, 1.001, 0.999, 1.0 };
    std::vector<float> played;
    for (double speed : speeds)
    {
        d.deck.setPitchValue (0.5 - (speed - 1.0) / 0.16);
        const auto part = d.renderSamples (22050);
        played.insert (played.end(), part.begin(), part.end());
    }

    const auto dip = deepestDip (played);
    EXPECT_GT (dip.db, -1.0) << "the envelope dips at " << dip.seconds << " s";
}

TEST_F (DeckRenders, KeyLockAtTheTracksOwnSpeedSeeksExactlyAndKeepsTheTimeWhenThePitchLeaves)
{
    // At 0 % key lock plays the track as it is; a seek there lands on its sample, and a pitch
    // taken away from 0 % right after it moves on from there at the new speed.
    OfflineDeck d;
    start (d, 2, 0.5, 1);
    d.renderSamples (22050);
    const double blockMs = d.block * 1000.0 / 44100.0;

    d.deck.seek (20000.0);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 20000.0 + blockMs, 0.5);
    EXPECT_EQ (d.get (Deck::keylockParam), 1.0f);
    EXPECT_EQ (d.get (Deck::keyExactParam), 1.0f);

    d.deck.setPitchValue (0.125); // +6 %
    const int blocks = 44100 / d.block;
    const double from = d.deck.getPosition();
    std::vector<float> played;
    for (int i = 0; i < blocks; ++i)
    {
        d.render();
        played.insert (played.end(), d.buffer.getReadPointer (0), d.buffer.getReadPointer (0) + d.block);
    }
    // The speed change ramps over the deck's 50 ms at most: about 1.5 ms short of the full 6 %.
    EXPECT_NEAR (d.deck.getPosition() - from, blocks * blockMs * 1.06, 2.0 + blockMs);
    EXPECT_NEAR (decktest::zeroCrossingFrequency (played, 44100.0), 440.0, 1.0) << "the key stays";
    EXPECT_EQ (d.get (Deck::keyExactParam), 1.0f);
}

/** The largest step between samples of a 0.5 tone over what was played, beyond a sine's own. */
double stepBeyondTheSine (const std::vector<float>& played)
{
    return zindo::test::largestStep (played).size - zindo::test::sineStepLimit (0.5, 440.0, 44100.0);
}

TEST_F (DeckRenders, JumpsPathChangesAndTurnsAreCrossFadedWithoutAClick)
{
    // Each case plays a quarter of a second, then does one thing that moves the play position
    // or the path the sound takes, and plays on.
    struct Case
    {
        const char* name;
        int mode;
        double fader;
        std::function<void (OfflineDeck&)> action;
        /** Done 2048 samples after the action, when there is one. */
        std::function<void (OfflineDeck&)> later = {};
    };
    const Case cases[] = {
        { "a seek, resampled", 0, 0.5, [] (OfflineDeck& d) { d.deck.seek (20001.3); } },
        { "a seek under key lock", 1, 0.5, [] (OfflineDeck& d) { d.deck.seek (20001.3); } },
        { "a second seek soon after the first", 1, 0.5, [] (OfflineDeck& d) { d.deck.seek (20001.3); },
          [] (OfflineDeck& d) { d.deck.seek (30002.9); } },
        { "a jump back to the cue point", 1, 0.5,
          [] (OfflineDeck& d) {
              d.set (Deck::cuePointParam, 0.1f);
              d.set (Deck::cueStateParam, 0.5f);
              d.set (Deck::playbackStateParam, 0.0f);
              d.set (Deck::cueStateParam, 0.0f);
          } },
        { "key lock switched on at +6 %", 0, 0.125,
          [] (OfflineDeck& d) { d.set (Deck::pitchModeParam, velqa::VelqaAudioProcessor::choiceToValue (1, Deck::pitchModeCount)); } },
        { "key lock switched off at +6 %", 1, 0.125,
          [] (OfflineDeck& d) { d.set (Deck::pitchModeParam, velqa::VelqaAudioProcessor::choiceToValue (0, Deck::pitchModeCount)); } },
        { "the pitch leaving 0 % under key lock", 1, 0.5, [] (OfflineDeck& d) { d.deck.setPitchValue (0.5 - 0.001 / 0.16); } },
        { "the pitch coming back to 0 % under key lock", 1, 0.125, [] (OfflineDeck& d) { d.deck.setPitchValue (0.5); } },
        { "a seek at the track's own speed under key lock, then the pitch ramps away", 1, 0.5,
          [] (OfflineDeck& d) { d.deck.seek (20001.3); }, [] (OfflineDeck& d) { d.deck.setPitchValue (0.125); } },
        { "reverse under key lock", 1, 0.5, [] (OfflineDeck& d) { d.set (Deck::reverseModeParam, 1.0f); } },
        { "reverse, resampled", 0, 0.5, [] (OfflineDeck& d) { d.set (Deck::reverseModeParam, 1.0f); } },
    };

    for (const auto& c : cases)
    {
        OfflineDeck d;
        start (d, 2, c.fader, c.mode);
        d.renderSamples (11025);
        auto played = d.renderSamples (2048);
        c.action (d);
        for (int part = 0; part < 4; ++part)
        {
            if (part == 1 && c.later)
                c.later (d);
            const auto after = d.renderSamples (2048);
            played.insert (played.end(), after.begin(), after.end());
        }
        EXPECT_LE (stepBeyondTheSine (played), 0.0) << c.name << ": at sample "
                                                    << zindo::test::largestStep (played).at << " of " << played.size();
    }
}

TEST_F (DeckRenders, AFourBeatLoopPlaysSeamlesslyPassAfterPass)
{
    // Four beats at 120 BPM over the tone: 880 whole periods, so that a seamless wrap leaves
    // the tone exactly as it was.
    for (const int mode : { 0, 1 })
    {
        OfflineDeck d;
        start (d, 2, 0.5, mode);
        d.renderSamples (4410);
        velqa::LoopCommand loop;
        loop.start = 1000.0;
        loop.length = 2000.0;
        loop.activate = true;
        loop.jump = true;
        loop.jumpPosition = 1000.0;
        d.deck.setLoopCommand (loop);
        d.renderSamples (22050);
        const auto played = d.renderSamples (4 * 88200);
        ASSERT_TRUE (d.deck.getCurrentMedia()->isLooping());

        const auto dip = deepestDip (played);
        EXPECT_GT (dip.db, -1.0) << "pitch mode " << mode << ": the envelope dips at " << dip.seconds << " s";
        EXPECT_LE (stepBeyondTheSine (played), 0.0) << "pitch mode " << mode;
    }
}

} // namespace
